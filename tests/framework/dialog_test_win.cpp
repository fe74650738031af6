// fw::Dialog from the test program's own templates: modal codes, the earliest messages,
// exceptions, modeless lifetime, nesting.
#include "framework/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "test_resource.h"

namespace {

// Command ids that OnCommand acts on: one ends the dialog with 42, one throws, one runs a nested
// modal dialog.
constexpr int kEndWith42 = 3001;
constexpr int kThrow = 3002;
constexpr int kNested = 3003;

// Posts the given commands from OnInitDialog; the modal loop then delivers them in order.
class ScriptedDialog : public fw::Dialog {
public:
    // The template defaults to the plain one; MissingTemplateFails passes 9999 to have none.
    explicit ScriptedDialog(std::vector<int> commands, int templateId = IDD_TEST_PLAIN)
        : fw::Dialog(templateId), m_commands(std::move(commands)) {}

    int initCalls = 0;
    int commandCalls = 0;
    // DialogProc fills beforeInit only while initCalls is still 0.
    std::vector<UINT> beforeInit;  // messages that reached the object before WM_INITDIALOG
    INT_PTR nestedCode = 0;
    bool finalCalled = false;

protected:
    bool OnInitDialog() override
    {
        ++initCalls;
        EXPECT_NE(Hwnd(), nullptr);
        EXPECT_NE(GetItem(IDOK), nullptr);
        // The commands are posted, not sent, so they arrive only after OnInitDialog returns, in
        // the order given.
        for (int id : m_commands) PostMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        return true;
    }
    bool OnCommand(int id, int, HWND) override
    {
        ++commandCalls;
        // The exception must not leave the dialog procedure: the case {kThrow, kEndWith42} still
        // ends with 42 and counts two commands.
        if (id == kThrow) throw std::runtime_error("from OnCommand");
        if (id == kEndWith42) {
            EndDialog(42);
            return true;
        }
        // The inner dialog ends with 42 and the outer with 42 + 1 = 43, which shows that a modal
        // dialog started while another runs binds its own object.
        if (id == kNested) {
            ScriptedDialog inner({kEndWith42});
            nestedCode = inner.DoModal(Hwnd());
            EXPECT_EQ(inner.initCalls, 1);
            EndDialog(nestedCode + 1);
            return true;
        }
        // Other ids, IDOK and IDCANCEL among them, return false, so they go on to the default OnOK
        // and OnCancel, which end with their own ids.
        return false;
    }
    INT_PTR DialogProc(UINT message, WPARAM, LPARAM) override
    {
        // FALSE leaves every message to the default handling; this override only records what came
        // first.
        if (initCalls == 0) beforeInit.push_back(message);
        return FALSE;
    }
    void OnFinalMessage() noexcept override { finalCalled = true; }

private:
    std::vector<int> m_commands;
};

TEST(ModalDialog, ReturnsTheEndDialogCode)
{
    struct Case {
        std::vector<int> commands;
        INT_PTR code;
    } cases[] = {
        {{kEndWith42}, 42},
        {{IDOK}, IDOK},          // default OnOK
        {{IDCANCEL}, IDCANCEL},  // default OnCancel
        {{kThrow, kEndWith42}, 42},  // the exception stopped in the procedure; the dialog went on
    };
    // After DoModal returns, the object is unbound (Hwnd is null) and OnFinalMessage has run.
    for (const auto& c : cases) {
        ScriptedDialog dialog(c.commands);
        EXPECT_EQ(dialog.DoModal(nullptr), c.code);
        EXPECT_EQ(dialog.initCalls, 1);
        EXPECT_EQ(dialog.commandCalls, static_cast<int>(c.commands.size()));
        EXPECT_EQ(dialog.Hwnd(), nullptr);
        EXPECT_TRUE(dialog.finalCalled);
    }
}

TEST(ModalDialog, EarliestMessagesReachTheObject)
{
    ScriptedDialog dialog({IDOK});
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
    // DS_SETFONT: the dialog manager sends WM_SETFONT before WM_INITDIALOG.
    EXPECT_NE(std::find(dialog.beforeInit.begin(), dialog.beforeInit.end(), static_cast<UINT>(WM_SETFONT)),
              dialog.beforeInit.end());
}

TEST(ModalDialog, NestedModalDialogBindsItsOwnObject)
{
    ScriptedDialog outer({kNested});
    EXPECT_EQ(outer.DoModal(nullptr), 43);
    EXPECT_EQ(outer.nestedCode, 42);
}

TEST(ModalDialog, MissingTemplateFails)
{
    // No template 9999 exists: DoModal gives -1 without reaching OnInitDialog, and Create fails
    // too.
    ScriptedDialog dialog({}, 9999);
    EXPECT_EQ(dialog.DoModal(nullptr), -1);
    EXPECT_EQ(dialog.initCalls, 0);
    EXPECT_FALSE(dialog.Create(nullptr));
}

TEST(ModelessDialog, CancelDestroysItAndUnbinds)
{
    ScriptedDialog dialog({});
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_FALSE(dialog.IsModal());
    EXPECT_EQ(dialog.initCalls, 1);
    const HWND hwnd = dialog.Hwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    // An object bound to a window refuses a second Create.
    EXPECT_FALSE(dialog.Create(nullptr)) << "one window per object";
    // SendMessageA returns only after the command is handled, so the window is already destroyed
    // by the next check.
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(dialog.Hwnd(), nullptr);
    EXPECT_TRUE(dialog.finalCalled);
}

TEST(ModelessDialog, ObjectEndDestroysTheWindow)
{
    // Leaving the scope destroys the object, and its destructor destroys the modeless window it
    // still owns.
    HWND hwnd = nullptr;
    {
        ScriptedDialog dialog({});
        ASSERT_TRUE(dialog.Create(nullptr));
        hwnd = dialog.Hwnd();
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
