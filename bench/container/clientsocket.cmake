# The native peer of the client socket throughput benchmark. The benchmark itself is a Windows
# program (clientsocket_bench.exe, built with the win preset); run_wine_bench.sh runs the two.
add_executable(socket_bench_peer ${CMAKE_CURRENT_LIST_DIR}/socket_bench_peer.cpp)
target_link_libraries(socket_bench_peer PRIVATE ksmp_frame)
