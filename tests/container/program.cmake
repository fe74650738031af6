# Tests of the container program: the option and command-line rules everywhere; under Wine the
# dialogs in-process and the program itself as real processes.
kelvara_add_test(container_logic_test SOURCES option_logic_test.cpp sign_in_rules_test.cpp LIBS container_logic)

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
                       PROPERTIES TIMEOUT 120 RESOURCE_LOCK kelvara_session)
  add_dependencies(container_process_test KelvaraContainer command_line_probe)
endif()

if(WIN32)
  # The sign-in and registration dialogs against the stand-in service (tests/support).
  add_library(sign_in_test_support STATIC sign_in_fixture_win.cpp)
  target_link_libraries(sign_in_test_support PUBLIC container_ui socket_test_fixture kelvara_test_service)
  kelvara_add_test(sign_in_test
    SOURCES sign_in_test_win.cpp regist_test_win.cpp ${CMAKE_SOURCE_DIR}/container/container.rc
    LIBS sign_in_test_support iphlpapi
    PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED stand_in_service)
endif()

if(WIN32)
  # The program itself signing in: one at a time with the other tests of the programs' named
  # mutexes and running-instance record.
  add_executable(container_sign_in_test container_sign_in_test_win.cpp container_process.cpp)
  target_link_libraries(container_sign_in_test PRIVATE sign_in_test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(container_sign_in_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 120 RESOURCE_LOCK kelvara_session
                                  FIXTURES_REQUIRED stand_in_service)
  add_dependencies(container_sign_in_test KelvaraContainer test_component_a)
endif()

# The portable rules of the component list, the tray tip and the window edges.
kelvara_add_test(component_rules_test SOURCES component_list_test.cpp window_edges_test.cpp LIBS container_logic)

if(WIN32)
  # Component libraries for the hosting tests: name, window height, and how each misbehaves.
  foreach(component "a;150;" "b;100;" "c;80;" "refuses;0;TEST_COMPONENT_REFUSES" "noexport;0;TEST_COMPONENT_NO_EXPORT")
    list(GET component 0 comp_name)
    list(GET component 1 comp_height)
    list(GET component 2 comp_flag)
    add_library(test_component_${comp_name} SHARED test_component_win.cpp)
    set_target_properties(test_component_${comp_name} PROPERTIES PREFIX "")
    target_include_directories(test_component_${comp_name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(test_component_${comp_name} PRIVATE Zoksmp)
    target_compile_definitions(test_component_${comp_name} PRIVATE TEST_COMPONENT_NAME="${comp_name}"
                               TEST_COMPONENT_HEIGHT=${comp_height} ${comp_flag})
    list(APPEND TEST_COMPONENTS test_component_${comp_name})
  endforeach()

  # The main dialog in the test's own process, hosting the test components; the tray icon,
  # the menus and the commands. The dialog writes the running-instance record every process of
  # the prefix shares, and its windows move about the screen: never beside the tests of the
  # programs as processes, which read that record and capture their windows from the screen.
  kelvara_add_test(container_hosting_test
    SOURCES container_fixture_win.cpp component_hosting_test_win.cpp tray_menu_test_win.cpp
            ${CMAKE_SOURCE_DIR}/container/container.rc
    LIBS container_ui socket_test_fixture
    PROPERTIES RESOURCE_LOCK kelvara_session)
  add_dependencies(container_hosting_test ${TEST_COMPONENTS} KelvaraCommon)
endif()

if(WIN32)
  # The tray icon, its menus and the about box on screen (tests/container/tray_screenshots.sh); not installed.
  add_executable(TrayPreview WIN32 tray_preview_win.cpp ${CMAKE_SOURCE_DIR}/container/container.rc)
  target_link_libraries(TrayPreview PRIVATE container_ui kelvara_test_win)
  add_dependencies(TrayPreview test_component_a test_component_b)
endif()
