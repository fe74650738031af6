# Fuzz target of the encoded INI reader.
kelvara_add_fuzzer(ini_encoder_fuzz util_ini)
target_compile_definitions(ini_encoder_fuzz PRIVATE ZOUTIL_STATIC)
