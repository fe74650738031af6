# Tests of the component window: its portable rules everywhere; under Wine KelvaraComp.dll
# itself, loaded and created as the container does, against the stand-in service. They take turns:
# each sets the first-run registry value, which every process of the prefix shares. Their drags
# draw on the screen itself, so tests reading the screen take turns with them (kelvara_session).
kelvara_add_test(component_window_rules_test SOURCES component_window_rules_test.cpp LIBS autologin_window_text)

if(WIN32)
  kelvara_add_test(component_window_test
    SOURCES component_window_fixture_win.cpp component_window_test_win.cpp component_window_changes_test_win.cpp
            data_mgr_fixture_win.cpp
    LIBS autologin_win socket_test_fixture kelvara_test_service kelvara_test_win KelvaraCommon ZoDraw ZoUtil
    PROPERTIES TIMEOUT 240 FIXTURES_REQUIRED stand_in_service RESOURCE_LOCK kelvara_session)
  # Starts the component with one of its windows refused, as a child process of the tests.
  add_executable(component_start_probe component_start_probe_win.cpp)
  target_link_libraries(component_start_probe PRIVATE kelvara_test_win)
  add_dependencies(component_window_test KelvaraComp component_start_probe)
endif()

if(WIN32)
  # The panel in the container on screen (tests/autologin/component_screenshots.sh); not installed.
  add_executable(ComponentPreview WIN32 component_preview_win.cpp data_mgr_fixture_win.cpp
                 ${CMAKE_SOURCE_DIR}/container/container.rc)
  target_link_libraries(ComponentPreview PRIVATE container_ui autologin_win socket_test_fixture kelvara_test_service
                        kelvara_test_win GTest::gtest)
  add_dependencies(ComponentPreview KelvaraComp)
endif()

if(WIN32)
  # From "login_success" to the panel's tree against a plain program showing the same list
  # (bench/autologin/run_login_panel_bench.sh); not installed.
  add_executable(login_panel_bench ${CMAKE_SOURCE_DIR}/bench/autologin/login_panel_bench_win.cpp
                 data_mgr_fixture_win.cpp ${CMAKE_SOURCE_DIR}/container/container.rc)
  target_link_libraries(login_panel_bench PRIVATE container_ui autologin_win socket_test_fixture kelvara_test_service
                        kelvara_test_win kelvara_test_net GTest::gtest)
  add_dependencies(login_panel_bench KelvaraComp)
endif()
