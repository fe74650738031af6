# The browser watcher's fill of a large page, natively; the whole path under Wine is
# browser_watcher_bench.exe of the win build (run_browser_bench.sh runs both).
add_executable(browser_fill_bench browser_fill_bench.cpp ${CMAKE_SOURCE_DIR}/tests/autologin/browser_double/html_page.cpp
               ${CMAKE_SOURCE_DIR}/tests/autologin/browser_double/store_on_bus.cpp)
target_include_directories(browser_fill_bench PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(browser_fill_bench PRIVATE KELVARA_BROWSER_PAGES="")
target_link_libraries(browser_fill_bench PRIVATE autologin_browser)
