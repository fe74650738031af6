// Waiting in a Windows test for something to happen, with a limit: on a thread with windows while
// running its messages (until a condition holds, or for a span in which something must not), and
// on a thread without windows while only asking again.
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

// Asks done() every 10 ms, running no messages, until it holds or the limit passes; true when it
// held. For a thread with no windows of its own waiting for what another thread or process does
// (a driver thread while the test's thread runs a modal loop).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace wintest
