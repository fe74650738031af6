// The message box seam: handlers answer and record, scopes restore what was there before,
// and without a handler the real message box appears.
#include "framework/message_box.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/window_search_win.h"

namespace {

TEST(MessageBoxSeam, HandlerAnswersAndScopesRestore)
{
    std::vector<fw::MessageRequest> outerSeen, innerSeen;
    fw::ScopedMessageHandler outer([&](const fw::MessageRequest& r) {
        outerSeen.push_back(r);
        return IDYES;
    });
    EXPECT_EQ(fw::ShowMessage(nullptr, "계속할까요?", "켈바라", MB_YESNO | MB_ICONQUESTION), IDYES);
    {
        fw::ScopedMessageHandler inner([&](const fw::MessageRequest& r) {
            innerSeen.push_back(r);
            return IDNO;
        });
        EXPECT_EQ(fw::ShowMessage(reinterpret_cast<HWND>(0x1234), "안쪽", "제목", MB_YESNO), IDNO);
    }
    EXPECT_EQ(fw::ShowMessage(nullptr, "다시 바깥", "켈바라", MB_OK), IDYES);

    ASSERT_EQ(outerSeen.size(), 2u);
    EXPECT_EQ(outerSeen[0].text, "계속할까요?");
    EXPECT_EQ(outerSeen[0].caption, "켈바라");
    EXPECT_EQ(outerSeen[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(outerSeen[1].text, "다시 바깥");
    ASSERT_EQ(innerSeen.size(), 1u);
    EXPECT_EQ(innerSeen[0].owner, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(innerSeen[0].text, "안쪽");
}

TEST(MessageBoxSeam, WithoutAHandlerTheRealBoxIsShown)
{
    // Another thread finds the box by its caption and answers it.
    const char caption[] = "fw seam real box";
    std::thread answer([&] {
        if (HWND box = wintest::WaitForOwnWindow("#32770", caption))
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    });
    EXPECT_EQ(fw::ShowMessage(nullptr, "진짜 메시지 상자", caption, MB_YESNO), IDNO);
    answer.join();
}

}  // namespace
