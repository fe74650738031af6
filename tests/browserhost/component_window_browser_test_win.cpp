// The component window of KelvaraComp.dll answers the browser host from its own data manager
// while it is open, and nothing more once it is gone (signing out, a forced log-off).
#include <gtest/gtest.h>

#include "tests/autologin/component_window_fixture_win.h"
#include "tests/browserhost/host_process_win.h"

namespace {

using ComponentWindowBrowserTest = comptest::ComponentWindowTest;

TEST_F(ComponentWindowBrowserTest, AnswersTheBrowserHostUntilTheWindowCloses)
{
    ASSERT_NE(Open(), nullptr);
    hosttest::HostProcess host;
    ASSERT_TRUE(host.Started());
    const std::string request = R"({"id":1,"origin":"http://www.naver.com"})";
    EXPECT_EQ(host.Ask(request), R"({"id":1,"status":"found","userid":"demo_user","passwd":"naver-pass"})");
    Close();
    EXPECT_EQ(host.Ask(request), R"({"id":1,"status":"not signed in"})");
    EXPECT_EQ(host.Close(), 0u);
}

}  // namespace
