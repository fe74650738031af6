# The browser watcher: its matching and filling steps as portable code (autologin_browser, also
# built natively for the tests, the fuzzer and the benchmarks), and its COM side in the component.
add_library(autologin_browser STATIC browser_rules.cpp browser_fill.cpp browser_lookup.cpp)
target_include_directories(autologin_browser PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(autologin_browser PUBLIC autologin_store)

if(WIN32)
  target_sources(autologin_win PRIVATE browser_watcher_win.cpp browser_event_sink_win.cpp browser_page_win.cpp)
  target_link_libraries(autologin_win PUBLIC autologin_browser oleaut32 uuid)
endif()
