# Tests of the socket base and the protocol socket on real loopback connections, against the
# raw test peer of tests/support.
kelvara_add_test(server_sock_test SOURCES server/server_sock_test.cpp LIBS Zoksmp kelvara_test_net)
kelvara_add_test(ksmp_socket_thread_test SOURCES server/ksmp_socket_thread_test.cpp LIBS Zoksmp kelvara_test_net)
kelvara_add_test(server_stress_test SOURCES server/server_stress_test.cpp LIBS Zoksmp kelvara_test_net)

kelvara_add_test(server_capacity_test
  SOURCES server/server_capacity_test.cpp
  LIBS Zoksmp kelvara_test_net
  PROPERTIES RUN_SERIAL TRUE)
# Under Wine a connection costs tens of milliseconds to open; the full table there outlasts the
# five-second first-data wait, so the Windows build tries fewer at once.
if(WIN32)
  target_compile_definitions(server_capacity_test PRIVATE SERVER_CAPACITY_PEERS=200)
endif()

# The receive buffer is the library's own, not exported: its source is built into its test.
kelvara_add_test(receive_buffer_test
  SOURCES server/receive_buffer_test.cpp ${CMAKE_SOURCE_DIR}/protocol/receive_buffer.cpp)
target_include_directories(receive_buffer_test PRIVATE ${CMAKE_SOURCE_DIR})
