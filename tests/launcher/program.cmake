# The launcher as a process under Wine, against the stand-in service (native programs that Wine
# starts: built by service/start.sh --build-only into build/service) and its FTP server, and
# against the client socket tests' scripted peer for answers the service never gives. The tests
# share the programs' named mutexes and registry values, so they run one at a time and never
# beside the container's process tests.
add_executable(launcher_under_test WIN32 launcher_under_test_win.cpp ${CMAKE_SOURCE_DIR}/launcher/launcher.rc)
target_link_libraries(launcher_under_test PRIVATE launcher_core)

add_library(launcher_test_support STATIC native_command_win.cpp launcher_process_win.cpp)
target_link_libraries(launcher_test_support PUBLIC zoutil_static fw_win)
add_dependencies(launcher_test_support launcher_under_test command_line_probe)

add_library(launcher_service_support STATIC stand_in_service_win.cpp launcher_test_fixture_win.cpp)
target_link_libraries(launcher_service_support PUBLIC launcher_test_support GTest::gtest)
target_compile_definitions(launcher_service_support PUBLIC
  KELVARA_SERVICE_BIN_DIR="${CMAKE_SOURCE_DIR}/build/service/bin"
  KELVARA_LAUNCHER_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")

add_test(NAME launcher_native_service COMMAND ${CMAKE_SOURCE_DIR}/service/start.sh --build-only)
set_tests_properties(launcher_native_service PROPERTIES FIXTURES_SETUP launcher_native_service TIMEOUT 900)

add_executable(launcher_process_test launcher_check_test_win.cpp launcher_patch_test_win.cpp
               launcher_progress_test_win.cpp)
target_link_libraries(launcher_process_test PRIVATE launcher_service_support GTest::gtest_main)
gtest_discover_tests(launcher_process_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES TIMEOUT 180 RESOURCE_LOCK kelvara_instance_mutexes
                                FIXTURES_REQUIRED launcher_native_service)

add_executable(launcher_answer_test launcher_answer_test_win.cpp)
target_link_libraries(launcher_answer_test PRIVATE launcher_test_support socket_test_fixture GTest::gtest GTest::gtest_main)
add_dependencies(launcher_answer_test socket_peer)
gtest_discover_tests(launcher_answer_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                     PROPERTIES TIMEOUT 120 RESOURCE_LOCK kelvara_instance_mutexes)
