// fw::Window: the object sees its window's messages from WM_NCCREATE to WM_NCDESTROY, and
// exceptions stop at the window procedure.
#include "framework/window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/support/message_pump_win.h"

namespace {

// A message of the application's own range that makes the recorder throw.
constexpr UINT kThrow = WM_APP + 1;

class Recorder : public fw::Window {
public:
    std::vector<UINT> seen;
    bool finalCalled = false;
    // hwndInFinal starts non-null, so the test can tell that OnFinalMessage really saw a null
    // handle.
    HWND hwndInFinal = reinterpret_cast<HWND>(1);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(message);
        if (message == kThrow) throw std::runtime_error("from a handler");
        // Every other message goes to Default, so creation and destruction proceed as usual.
        return Default(message, wParam, lParam);
    }
    void OnFinalMessage() noexcept override
    {
        finalCalled = true;
        hwndInFinal = Hwnd();
    }
};

TEST(WindowBinding, SeesNcCreateFirstAndNcDestroyLast)
{
    Recorder w;
    ASSERT_TRUE(w.Create(0, "시험 창", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100));
    ASSERT_TRUE(w.IsAlive());
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(w.seen.front(), static_cast<UINT>(WM_NCCREATE));
    // A second Create on an object whose window is still alive must fail.
    EXPECT_FALSE(w.Create(0, "again", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10)) << "one window per object";

    const HWND hwnd = w.Hwnd();
    w.Destroy();
    EXPECT_EQ(w.seen.back(), static_cast<UINT>(WM_NCDESTROY));
    EXPECT_EQ(w.Hwnd(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(w.finalCalled);
    EXPECT_EQ(w.hwndInFinal, nullptr) << "unbound before OnFinalMessage";
}

TEST(WindowBinding, ExceptionInWindowProcDoesNotEscape)
{
    Recorder w;
    ASSERT_TRUE(w.CreateMessageOnly());
    // SendMessageA calls the procedure directly. The exception must stop there and leave the
    // window alive.
    SendMessageA(w.Hwnd(), kThrow, 0, 0);
    EXPECT_EQ(w.seen.back(), kThrow);
    EXPECT_TRUE(w.IsAlive());
    // Posted messages take the dispatch path through the message loop.
    w.seen.clear();
    PostMessageA(w.Hwnd(), kThrow, 0, 0);
    // PumpPending dispatches the queued message before the checks run.
    wintest::PumpPending();
    EXPECT_EQ(w.seen, std::vector<UINT>{kThrow});
    EXPECT_TRUE(w.IsAlive());
}

TEST(WindowBinding, DestructorDestroysTheWindow)
{
    HWND hwnd = nullptr;
    {
        Recorder w;
        ASSERT_TRUE(w.CreateMessageOnly("temp"));
        hwnd = w.Hwnd();
    }
    // Leaving the scope runs the destructor, which destroys the window.
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
