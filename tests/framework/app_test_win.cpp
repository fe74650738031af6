// fw::App: runs the main dialog to its end code, with common controls ready, and reads the
// command line this test program was started with (ctest passes --gtest_filter=...).
#include "framework/app.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/dialog.h"
#include "test_resource.h"

namespace {

// The controls template holds a tree view: it only loads once the classes are registered.
class SelfEndingDialog : public fw::Dialog {
public:
    SelfEndingDialog() : fw::Dialog(IDD_TEST_CONTROLS) {}

protected:
    bool OnInitDialog() override
    {
        PostMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    }
    void OnOK() override { EndDialog(GetItem(IDC_TEST_TREE) ? 7 : 8); }
};

TEST(App, RunReturnsTheMainDialogsCode)
{
    for (bool ole : {false, true}) {
        fw::App app({.ole = ole});
        SelfEndingDialog dialog;
        EXPECT_EQ(app.Run(dialog), 7) << "ole " << ole;
    }
}

TEST(App, CommandLineAndArgumentsLeaveOutTheProgram)
{
    const auto args = fw::App::Arguments();
    const bool hasFilter = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a.rfind("--gtest_filter=", 0) == 0;
    });
    EXPECT_TRUE(hasFilter);
    const std::string line = fw::App::CommandLine();
    EXPECT_EQ(line.find("framework_win_test"), std::string::npos) << line;
    EXPECT_NE(line.find("--gtest_filter="), std::string::npos) << line;
    EXPECT_NE(fw::App::Instance(), nullptr);
    EXPECT_EQ(fw::App::Instance(), GetModuleHandleA(nullptr));
}

}  // namespace
