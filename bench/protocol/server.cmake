# Load of the server sockets on loopback (Linux sockets for the reference echo).
kelvara_add_bench(server_sock_bench Zoksmp ksmp_frame)
