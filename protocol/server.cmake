# The server side of the protocol library: the socket base and the protocol socket, with the
# platform's sockets and threads underneath (one small file per platform).
target_sources(Zoksmp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/server_sock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_sock_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_sock_listen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/receive_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ksmp_socket_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ksmp_socket_receive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/net_address.cpp)
# The frame codec and the close texts are compiled in: Zoksmp is the one library the service links.
target_link_libraries(Zoksmp PRIVATE ksmp_frame)
if(WIN32)
  target_sources(Zoksmp PRIVATE ${CMAKE_CURRENT_LIST_DIR}/net_socket_win.cpp)
  target_link_libraries(Zoksmp PRIVATE ws2_32)
else()
  target_sources(Zoksmp PRIVATE ${CMAKE_CURRENT_LIST_DIR}/net_socket_posix.cpp)
  find_package(Threads REQUIRED)
  target_link_libraries(Zoksmp PUBLIC Threads::Threads)
endif()
