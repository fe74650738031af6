# Tests of the site and group dialogs under Wine, against a data manager signed in to the
# stand-in service and the browser double for the top-most page.
if(WIN32)
  kelvara_add_test(autologin_entry_dialogs_test
    SOURCES data_mgr_fixture_win.cpp entry_dialogs_test_win.cpp ${CMAKE_SOURCE_DIR}/autologin/res/entry_dialogs.rc
    LIBS autologin_win socket_test_fixture kelvara_test_service browser_double
    PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED stand_in_service)
endif()
