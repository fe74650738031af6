# The browser watcher's steps over arbitrary pages, read by the tests' HTML parser.
add_executable(browser_fill_fuzz browser_fill_fuzz.cpp ${CMAKE_SOURCE_DIR}/tests/autologin/browser_double/html_page.cpp)
target_include_directories(browser_fill_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(browser_fill_fuzz PRIVATE KELVARA_BROWSER_PAGES="")
target_link_libraries(browser_fill_fuzz PRIVATE autologin_browser)
target_link_options(browser_fill_fuzz PRIVATE -fsanitize=fuzzer)
