# Tests of the controls, the picture control and the network statistics. The Win32 parts are
# linked statically here (ZOUTIL_STATIC); fixtures in data/ (make_fixtures.sh remakes them).
set(UTIL_TEST_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)
if(WIN32)
  set(UTIL_TEST_DATA Z:${UTIL_TEST_DATA})  # Wine's drive for the host's root
endif()

kelvara_add_test(gif_frames_test SOURCES gif_frames_test.cpp LIBS zoutil_gif)
target_compile_definitions(gif_frames_test PRIVATE KELVARA_UTIL_DATA="${UTIL_TEST_DATA}")

if(WIN32)
  kelvara_add_test(util_controls_test
    SOURCES rich_button_test_win.cpp resize_dlg_test_win.cpp my_tool_tip_ctrl_test_win.cpp controls_test.rc
    LIBS zoutil_controls kelvara_test_win)
  target_compile_definitions(util_controls_test PRIVATE ZOUTIL_STATIC)
  target_include_directories(util_controls_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endif()

if(WIN32)
  kelvara_add_test(util_picture_test SOURCES picture_ex_test_win.cpp controls_test.rc LIBS zoutil_picture kelvara_test_win)
  target_compile_definitions(util_picture_test PRIVATE ZOUTIL_STATIC KELVARA_UTIL_DATA="${UTIL_TEST_DATA}")
  target_include_directories(util_picture_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endif()

if(WIN32)
  # The connection table is the whole machine's: no other test opens or ends connections meanwhile.
  kelvara_add_test(util_net_stat_test SOURCES net_stat_test_win.cpp LIBS zoutil_netstat kelvara_test_win
                   PROPERTIES RUN_SERIAL TRUE)
  target_compile_definitions(util_net_stat_test PRIVATE ZOUTIL_STATIC)
endif()
