# The launcher as a process under Wine, against the stand-in service and its FTP server
# (tests/support), and against the client socket tests' scripted peer for answers the service
# never gives. The tests share the programs' named mutexes and registry values, so they run one
# at a time and never beside the container's process tests.
add_executable(launcher_under_test WIN32 launcher_under_test_win.cpp ${CMAKE_SOURCE_DIR}/launcher/launcher.rc)
target_link_libraries(launcher_under_test PRIVATE launcher_core)

add_library(launcher_test_support STATIC launcher_process_win.cpp)
target_link_libraries(launcher_test_support PUBLIC zoutil_static fw_win kelvara_test_service kelvara_test_win)
add_dependencies(launcher_test_support launcher_under_test command_line_probe)

add_library(launcher_service_support STATIC launcher_test_fixture_win.cpp)
target_link_libraries(launcher_service_support PUBLIC launcher_test_support GTest::gtest)

add_executable(launcher_process_test launcher_check_test_win.cpp launcher_patch_test_win.cpp)
target_link_libraries(launcher_process_test PRIVATE launcher_service_support GTest::gtest_main)
gtest_discover_tests(launcher_process_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES TIMEOUT 180 RESOURCE_LOCK kelvara_session
                                FIXTURES_REQUIRED stand_in_service)

# The progress test reads the patcher's bar from the screen, which every test's windows share (and
# drags draw on outside any window): it runs alone. kelvara_session is the one lock of what every
# process of the prefix shares (named mutexes, running-instance record, the user's pipe, the
# first-run value); gtest_discover_tests cannot pass a list of locks.
add_executable(launcher_progress_test launcher_progress_test_win.cpp)
target_link_libraries(launcher_progress_test PRIVATE launcher_service_support GTest::gtest_main)
gtest_discover_tests(launcher_progress_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE RESOURCE_LOCK kelvara_session
                                FIXTURES_REQUIRED stand_in_service)

add_executable(launcher_answer_test launcher_answer_test_win.cpp)
target_link_libraries(launcher_answer_test PRIVATE launcher_test_support socket_test_fixture GTest::gtest GTest::gtest_main)
add_dependencies(launcher_answer_test socket_peer)
gtest_discover_tests(launcher_answer_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES TIMEOUT 120 RESOURCE_LOCK kelvara_session)
