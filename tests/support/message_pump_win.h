// Running the calling thread's window messages while a Windows test waits for something to
// happen: until a condition holds (with a limit), or for a span in which something must not.
#pragma once

#include <chrono>
#include <functional>

namespace wintest {

// Dispatches the messages already queued for this thread; waits for none.
void PumpPending();

// Runs this thread's messages until done() holds or the limit passes; true when it held.
// done() is also asked at least every 10 ms, for what another thread changes without a message.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Runs this thread's messages for the whole span: to see that something does not happen in it.
void PumpFor(std::chrono::milliseconds span);

}  // namespace wintest
