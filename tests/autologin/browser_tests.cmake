# Tests of the browser watcher: its rules and the filling of HTML fixtures natively; the watcher
# itself under Wine against a browser double reached through COM activation.
if(WIN32)
  set(KELVARA_BROWSER_PAGES "Z:${CMAKE_CURRENT_SOURCE_DIR}/browser_pages")
else()
  set(KELVARA_BROWSER_PAGES "${CMAKE_CURRENT_SOURCE_DIR}/browser_pages")
endif()
add_library(browser_double STATIC browser_double/html_page.cpp browser_double/store_on_bus.cpp)
target_include_directories(browser_double PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(browser_double PRIVATE KELVARA_BROWSER_PAGES="${KELVARA_BROWSER_PAGES}")
target_link_libraries(browser_double PUBLIC autologin_browser)

kelvara_add_test(autologin_browser_test SOURCES browser_rules_test.cpp browser_fill_test.cpp browser_pipe_message_test.cpp login_fields_table_test.cpp
                 LIBS browser_double autologin_browser_pipe)

if(WIN32)
  target_sources(browser_double PRIVATE browser_double/com_nodes_win.cpp browser_double/com_elements_win.cpp
                 browser_double/com_documents_win.cpp browser_double/com_double_win.cpp)
  target_link_libraries(browser_double PUBLIC oleacc ole32 oleaut32 uuid)
  kelvara_add_test(autologin_browser_watcher_test SOURCES browser_watcher_test_win.cpp LIBS autologin_win browser_double)
endif()

if(WIN32)
  # The whole fill path under Wine (bench/autologin/run_browser_bench.sh runs it beside the native figure).
  add_executable(browser_watcher_bench ${CMAKE_SOURCE_DIR}/bench/autologin/browser_watcher_bench_win.cpp)
  target_link_libraries(browser_watcher_bench PRIVATE autologin_win browser_double)
endif()
