// Processor time of other processes, read from /proc: the service program's, and that of a
// database server running as processes of its own beside it (PostgreSQL: a postmaster and one
// backend per connection), found by the TCP port it listens on.
#pragma once

#include <cstdint>

namespace bench {

// Processor seconds (user and system) the process has used; system receives the system part.
double ProcessSeconds(int pid, double* system = nullptr);

// The process listening on the loopback or any-address TCP port, or 0 when none is found (or its
// descriptors cannot be read).
int ListeningProcess(std::uint16_t port);

// Processor seconds the process and all its children have used: its own, those of the children it
// has already reaped, and those of the children still running. Differences over a window count
// the backends that began or ended in it as well.
double ProcessTreeSeconds(int pid);

}  // namespace bench
