# The user-interface controls, the picture control and the network statistics of the utility
# library. The GIF block walker is portable (tests, fuzzing); the rest is Win32.
# The library's classes are exported from ZoUtil.dll (ZOUTIL_BUILD while compiling them):
# the DLL has to link these archives whole (ZOUTIL_CONTROL_LIBS).
add_library(zoutil_gif STATIC gif_frames.cpp)
target_include_directories(zoutil_gif PUBLIC ${CMAKE_SOURCE_DIR})
set_target_properties(zoutil_gif PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The walker is not exported: it reaches ZoUtil.dll as a dependency of the picture control.
set(ZOUTIL_CONTROL_LIBS "")

if(WIN32)
  add_library(zoutil_controls STATIC my_tool_tip_ctrl_win.cpp resize_dlg_win.cpp rich_button_win.cpp)
  target_compile_definitions(zoutil_controls PRIVATE ZOUTIL_BUILD)
  target_link_libraries(zoutil_controls PUBLIC fw_win)

  add_library(zoutil_picture STATIC picture_ex_win.cpp picture_ex_anim_win.cpp)
  target_compile_definitions(zoutil_picture PRIVATE ZOUTIL_BUILD)
  target_link_libraries(zoutil_picture PUBLIC zoutil_gif fw_win oleaut32 ole32 uuid)

  add_library(zoutil_netstat STATIC net_stat_win.cpp tcp_table_agent_win.cpp)
  target_compile_definitions(zoutil_netstat PRIVATE ZOUTIL_BUILD)
  target_link_libraries(zoutil_netstat PUBLIC fw_win snmpapi iphlpapi ws2_32)

  list(APPEND ZOUTIL_CONTROL_LIBS zoutil_controls zoutil_picture zoutil_netstat)
endif()
