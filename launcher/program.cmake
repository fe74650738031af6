# Kelvara.exe and the library of its parts, which the tests build into a copy that asks a test's
# login server. The socket window is the client programs' own, compiled in again without the
# protocol library's bus; the utility operations come from the utility library's static copy.
get_target_property(_launcher_socket_sources clientsocket SOURCES)
list(FILTER _launcher_socket_sources EXCLUDE REGEX "(client_socket|local_socket_bridge)_win\\.cpp$")
set(_launcher_socket_files "")
foreach(_source ${_launcher_socket_sources})
  cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${CMAKE_SOURCE_DIR}/container/clientsocket)
  list(APPEND _launcher_socket_files ${_source})
endforeach()

add_library(launcher_core STATIC
  ${_launcher_socket_files}
  launcher_socket_win.cpp
  ftp_fetch_win.cpp
  patch_transfer_win.cpp
  install_removal_win.cpp
  patcher_dlg_win.cpp
  patcher_view_win.cpp
  launcher_app_win.cpp)
target_include_directories(launcher_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(launcher_core PUBLIC launcher_bus launcher_rules ksmp_frame zoutil_static
                      fw_win wininet msimg32 shell32 ws2_32)

add_executable(Kelvara WIN32 launcher_main_win.cpp launcher.rc)
target_link_libraries(Kelvara PRIVATE launcher_core deployment_constants)
kelvara_deliverable(Kelvara)
