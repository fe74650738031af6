# Tests of the encoded INI reader.
kelvara_add_test(ini_encoder_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ini_encoder_test.cpp LIBS util_ini)
target_compile_definitions(ini_encoder_test PRIVATE ZOUTIL_STATIC)
