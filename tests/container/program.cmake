# Tests of the container program: the option and command-line rules everywhere; under Wine the
# dialogs in-process and the program itself as real processes.
kelvara_add_test(container_logic_test SOURCES option_logic_test.cpp LIBS container_logic)

if(WIN32)
  kelvara_add_test(option_dialog_test SOURCES option_dialog_test_win.cpp ${CMAKE_SOURCE_DIR}/container/container.rc
                   LIBS container_ui kelvara_test_win)
  # Records the command line it was started with, standing in for the program at a restart.
  add_executable(command_line_probe WIN32 command_line_probe_win.cpp)
  target_link_libraries(command_line_probe PRIVATE fw_text)
  # One at a time, and never beside another test of the programs' named mutexes and the
  # running-instance record, which every process of the prefix shares.
  add_executable(container_process_test container_process_test_win.cpp container_process.cpp)
  target_link_libraries(container_process_test PRIVATE container_ui kelvara_test_win GTest::gtest GTest::gtest_main)
  gtest_discover_tests(container_process_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 120 RESOURCE_LOCK kelvara_instance_mutexes)
  add_dependencies(container_process_test KelvaraContainer command_line_probe)
endif()
