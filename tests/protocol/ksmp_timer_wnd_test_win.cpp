// Delayed delivery through the timer window, from the message loop.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "protocol/ksmp_timer_wnd.h"
#include "tests/support/import_hook_win.h"
#include "tests/support/message_pump_win.h"

namespace {

using Clock = std::chrono::steady_clock;

// Target of every inner message. It records each delivery's n field and the time it came, then
// runs onDelivery, which a test may set to act from inside a delivery.
class Receiver : public CKSMPCommandHandler {
public:
    // Messages address it as timer_target and still arrive, so names match regardless of case.
    Receiver() { SetHandlerName("TIMER_TARGET"); }
    int OnExecute(CKSMPParser* message) override
    {
        deliveries.push_back(message->GetString("n"));
        at = Clock::now();
        if (onDelivery) onDelivery(message);
        return 1;
    }
    std::vector<std::string> deliveries;
    Clock::time_point at;
    std::function<void(CKSMPParser*)> onDelivery;
};

class TimerWnd : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(timers.Create()); }

    // Sends command to the timer window with TIMERID and DELAY, and embeds under KSMP the message
    // to deliver to Receiver later; n tells deliveries apart. Returns the timer window's answer.
    int Command(const char* command, const char* id, int delay = 0, const char* n = "")
    {
        CKSMPParser message("test", "KSMPTimer", command);
        message.SetString("TIMERID", id);
        message.SetInt("DELAY", delay);
        CKSMPParser inner("timer", "timer_target", "fire");
        inner.SetString("n", n);
        message.SetKSMPParser("KSMP", &inner);
        return caller.Execute(&message, 1);
    }

    // Runs the thread's message loop for a while, as a program's dialog would.
    static void Pump(int milliseconds) { wintest::PumpFor(std::chrono::milliseconds(milliseconds)); }

    class Caller : public CKSMPCommandHandler {
        int OnExecute(CKSMPParser*) override { return 0; }
    } caller;
    CKSMPTimerWnd timers;
    Receiver receiver;
};

// The system timers the timer window asks for, seen through Zoksmp's import of SetTimer.
std::vector<UINT> g_armedDelays;
// The real SetTimer, taken from the hook. RecordSetTimer forwards to it, so timers still fire
// while being counted.
UINT_PTR(WINAPI* g_systemSetTimer)(HWND, UINT_PTR, UINT, TIMERPROC) = nullptr;

UINT_PTR WINAPI RecordSetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    g_armedDelays.push_back(elapse);
    return g_systemSetTimer(window, id, elapse, procedure);
}

TEST_F(TimerWnd, DeliversOnceAfterTheDelay)
{
    wintest::ImportHook hook(GetModuleHandleA("Zoksmp.dll"), "user32.dll", "SetTimer",
                             reinterpret_cast<void*>(&RecordSetTimer));
    ASSERT_TRUE(hook);
    // Must be set before the first command, or RecordSetTimer would call through a null pointer.
    g_systemSetTimer = reinterpret_cast<decltype(g_systemSetTimer)>(hook.Original());
    g_armedDelays.clear();
    EXPECT_EQ(timers.GetHandlerName(0), "ksmptimer");
    const auto start = Clock::now();
    EXPECT_EQ(Command("SetTimer", "Later", 500, "one"), 1);
    EXPECT_EQ(g_armedDelays, std::vector<UINT>{500}) << "one system timer, with the delay asked for";
    // Later, LATER and later all name one timer.
    EXPECT_EQ(Command("IsTimerValid", "LATER"), 1);
    EXPECT_TRUE(receiver.deliveries.empty());  // never from inside the call

    Pump(1200);
    ASSERT_EQ(receiver.deliveries, std::vector<std::string>{"one"});
    // Not before the delay; how long after it the message loop gets to run is the machine's
    // load, not the timer window's (the delay it asks for is checked above).
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(receiver.at - start).count();
    // The 500 ms delay with 50 ms of slack; only the lower bound is checked.
    EXPECT_GE(waited, 450);
    EXPECT_EQ(Command("IsTimerValid", "later"), 0);
}

TEST_F(TimerWnd, DelTimerCancelsAndUnknownNamesAnswerZero)
{
    EXPECT_EQ(Command("SetTimer", "cancel_me", 100, "x"), 1);
    // A cancel answers 1 once; the second, for a name already gone, answers 0.
    EXPECT_EQ(Command("DelTimer", "CANCEL_ME"), 1);
    EXPECT_EQ(Command("DelTimer", "cancel_me"), 0);
    EXPECT_EQ(Command("IsTimerValid", "cancel_me"), 0);
    // An unknown command answers 1, not 0.
    EXPECT_EQ(Command("SomethingElse", "x"), 1);
    Pump(300);
    EXPECT_TRUE(receiver.deliveries.empty());
}

TEST_F(TimerWnd, HundredAndFirstTimerIsDropped)
{
    for (int i = 0; i < CKSMPTimerWnd::kSlotCount; ++i)
        ASSERT_EQ(Command("SetTimer", ("t" + std::to_string(i)).c_str(), 200, "kept"), 1);
    // With every slot taken, the command still answers 1 but stores nothing. Its 50 ms delay would
    // otherwise have delivered within the 700 ms pump.
    EXPECT_EQ(Command("SetTimer", "overflow", 50, "dropped"), 1);
    EXPECT_EQ(Command("IsTimerValid", "overflow"), 0);
    Pump(700);
    EXPECT_EQ(receiver.deliveries.size(), 100u);
    for (const std::string& n : receiver.deliveries) EXPECT_EQ(n, "kept");
}

TEST_F(TimerWnd, LongNamesAreCutAndStillFound)
{
    const std::string longName(80, 'n');
    EXPECT_EQ(Command("SetTimer", longName.c_str(), 5000), 1);
    EXPECT_EQ(Command("IsTimerValid", longName.c_str()), 1);
    // Names are kept to 63 characters, so the 80-character name and its 63-character prefix find
    // the same timer.
    EXPECT_EQ(Command("IsTimerValid", longName.substr(0, 63).c_str()), 1);
    EXPECT_EQ(Command("DelTimer", longName.c_str()), 1);
}

TEST_F(TimerWnd, ReceiverMayArmTheSameTimerAgainDuringDelivery)
{
    int rounds = 0;
    receiver.onDelivery = [&](CKSMPParser*) {
        // Rounds 1 and 2 re-arm from inside the delivery and round 3 does not, giving first,
        // again, again.
        if (++rounds < 3) Command("SetTimer", "repeat", 50, "again");
    };
    Command("SetTimer", "repeat", 50, "first");
    Pump(800);
    EXPECT_EQ(receiver.deliveries, (std::vector<std::string>{"first", "again", "again"}));
    EXPECT_EQ(Command("IsTimerValid", "repeat"), 0);
}

TEST_F(TimerWnd, FiredButCancelledTimerDeliversNothing)
{
    Command("SetTimer", "race", 30, "old");
    // Let the system timer fire but keep the posted delivery queued.
    Sleep(100);
    MSG msg;
    while (PeekMessageA(&msg, timers.Hwnd(), WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(Command("DelTimer", "race"), 1);
    Command("SetTimer", "race", 400, "new");  // takes the same slot again
    // 150 ms dispatches the stale queued delivery but stays under the new 400 ms delay, so nothing
    // may arrive yet.
    Pump(150);
    EXPECT_TRUE(receiver.deliveries.empty());
    Pump(600);
    // By 750 ms in total, the new timer has delivered once with its own payload.
    EXPECT_EQ(receiver.deliveries, std::vector<std::string>{"new"});
}

}  // namespace
