# The browser watcher: its matching and filling steps as portable code (autologin_browser, also
# built natively for the tests, the fuzzer and the benchmarks), and its COM side in the component.
add_library(autologin_browser STATIC browser_rules.cpp browser_fill.cpp browser_lookup.cpp)
target_include_directories(autologin_browser PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(autologin_browser PUBLIC autologin_store)

if(WIN32)
  target_sources(autologin_win PRIVATE browser_watcher_win.cpp browser_event_sink_win.cpp browser_page_win.cpp)
  target_link_libraries(autologin_win PUBLIC autologin_browser oleaut32 uuid)
endif()

# The component's pipe to the browser host: its messages (portable, shared with the host program)
# and, on Windows, its per-user name and the component's server.
add_library(autologin_browser_pipe STATIC browser_pipe_message.cpp)
target_include_directories(autologin_browser_pipe PUBLIC ${CMAKE_SOURCE_DIR})
if(WIN32)
  target_sources(autologin_browser_pipe PRIVATE browser_pipe_name_win.cpp)
  target_link_libraries(autologin_browser_pipe PUBLIC advapi32)
  target_sources(autologin_win PRIVATE browser_pipe_server_win.cpp)
  target_link_libraries(autologin_win PUBLIC autologin_browser_pipe)
endif()
