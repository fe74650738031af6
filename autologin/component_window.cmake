# The component window of KelvaraComp.dll: the ftp address and the grips' sizes as portable code
# (autologin_window_text, also built natively for the tests), the window, its resources and the
# Create export in the DLL.
add_library(autologin_window_text STATIC component_window_address.cpp component_window_layout.cpp)
target_include_directories(autologin_window_text PUBLIC ${CMAKE_SOURCE_DIR})

if(WIN32)
  target_sources(KelvaraComp PRIVATE
    component_window_win.cpp
    component_window_layout_win.cpp
    component_window_actions_win.cpp
    component_window_favorites_win.cpp
    component_window_shell_win.cpp
    res/component_window.rc)
  target_link_libraries(KelvaraComp PRIVATE autologin_window_text ZoDraw ZoUtil KelvaraCommon fw_win comctl32 shell32
                        ws2_32)
endif()

if(WIN32)
  # The site tree filled as the panel fills it, against a plain tree view (run under Wine:
  # bench/autologin/run_tree_fill_bench.sh).
  # The tree's pictures come from the component's resources, linked into the program.
  add_executable(tree_fill_bench ${CMAKE_SOURCE_DIR}/bench/autologin/tree_fill_bench_win.cpp ${KELVARA_COMPONENT_ART_RC})
  target_link_libraries(tree_fill_bench PRIVATE autologin_win comctl32)
endif()
