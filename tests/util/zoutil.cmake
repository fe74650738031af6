# Tests of CUtilityLib: the pure helpers everywhere, the rest under Wine.
if(WIN32)
  kelvara_add_test(utility_text_test SOURCES utility_text_test.cpp LIBS ZoUtil)
  kelvara_add_test(utility_lib_test SOURCES utility_lib_test_win.cpp LIBS ZoUtil imm32 kelvara_test_win)
else()
  kelvara_add_test(utility_text_test SOURCES utility_text_test.cpp LIBS zoutil_text)
endif()
