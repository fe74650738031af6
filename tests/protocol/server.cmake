# Tests of the socket base and the protocol socket on real loopback connections. The raw test
# peer uses the same thin platform layer as the library, compiled into the test program.
if(WIN32)
  set(SERVER_TEST_NET ${CMAKE_SOURCE_DIR}/protocol/net_socket_win.cpp)
  set(SERVER_TEST_NET_LIBS ws2_32)
else()
  set(SERVER_TEST_NET ${CMAKE_SOURCE_DIR}/protocol/net_socket_posix.cpp)
  find_package(Threads REQUIRED)
  set(SERVER_TEST_NET_LIBS Threads::Threads)
endif()

kelvara_add_test(server_sock_test
  SOURCES server/server_sock_test.cpp ${SERVER_TEST_NET}
  LIBS Zoksmp ksmp_frame ${SERVER_TEST_NET_LIBS})

kelvara_add_test(ksmp_socket_thread_test
  SOURCES server/ksmp_socket_thread_test.cpp ${SERVER_TEST_NET}
  LIBS Zoksmp ksmp_frame ${SERVER_TEST_NET_LIBS})

kelvara_add_test(server_stress_test
  SOURCES server/server_stress_test.cpp ${SERVER_TEST_NET}
  LIBS Zoksmp ksmp_frame ${SERVER_TEST_NET_LIBS})

kelvara_add_test(server_capacity_test
  SOURCES server/server_capacity_test.cpp ${SERVER_TEST_NET}
  LIBS Zoksmp ksmp_frame ${SERVER_TEST_NET_LIBS}
  PROPERTIES RUN_SERIAL TRUE)
# Under Wine a connection costs tens of milliseconds to open; the full table there outlasts the
# five-second first-data wait, so the Windows build tries fewer at once.
if(WIN32)
  target_compile_definitions(server_capacity_test PRIVATE SERVER_CAPACITY_PEERS=200)
endif()
