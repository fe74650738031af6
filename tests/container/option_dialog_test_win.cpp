// The settings dialog against a real option manager and real stores: what it shows, the
// translucency preview and Cancel, OK storing and applying, and a failed apply keeping it open.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "common/global_info.h"
#include "container/container_resource.h"
#include "container/option_dlg.h"
#include "container/option_manager.h"
#include "framework/message_box.h"
#include "tests/support/window_search_win.h"
#include "util/utility_lib.h"

namespace {

// Stands in for the main dialog: answers "apply_option" as told and owns the dialogs.
class FakeContainer : public CKSMPCommandHandler {
public:
    // Creates a visible popup window that owns the dialogs and then creates the option manager on
    // it, so translucency previews land on this window, where Alpha reads them. The handler name
    // is set before the manager is created.
    FakeContainer()
    {
        window = CreateWindowExA(0, "STATIC", "container", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        SetHandlerName("CONTAINER_DLG");
        manager.Create(window);
    }
    // The manager is destroyed before the window it was created on.
    ~FakeContainer() override
    {
        manager.Destroy();
        DestroyWindow(window);
    }
    // Every command this handler receives counts as an apply and is answered with the current
    // answer text. Tests set that text to "fail" to make applying fail.
    int OnExecute(CKSMPParser* message) override
    {
        ++applies;
        message->SetReturnString(answer.c_str());
        return 1;
    }
    // A window without WS_EX_LAYERED is fully opaque, so 255 is returned without asking for
    // layered attributes. Otherwise the alpha set by the dialog's preview is returned, for example
    // 70 % giving 70 * 255 / 100 = 178.
    BYTE Alpha() const
    {
        BYTE alpha = 255;
        DWORD flags = 0;
        if (!(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED)) return 255;
        GetLayeredWindowAttributes(window, nullptr, &alpha, &flags);
        return alpha;
    }

    HWND window = nullptr;
    COptionManager manager;
    std::string answer = "success";
    int applies = 0;
};

class OptionDialog : public ::testing::Test {
protected:
    // Each test gets a fresh, emptied folder named after this process. The environment variable
    // points at it before the container is built, so the manager created in the constructor
    // already sees it.
    void SetUp() override
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        m_user = std::string(base) + "kelvara_optdlg_" + std::to_string(GetCurrentProcessId());
        CUtilityLib::SHDeleteDirectoryAll(m_user);
        SetEnvironmentVariableA("KELVARA_USERDATA", m_user.c_str());
        container = std::make_unique<FakeContainer>();
    }
    // The container goes first, so the manager and its window are gone before the variable is
    // cleared and the folder is deleted.
    void TearDown() override
    {
        container.reset();
        SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
        CUtilityLib::SHDeleteDirectoryAll(m_user);
    }
    // Writes straight to the store, bypassing the manager; LoadOptions must follow before the
    // dialog can show the value.
    void Store(const char* section, const char* key, const char* value)
    {
        theGlobal.WritePrivateString(section, key, value, "USER_SETTING_OPTION_INFO");
    }
    // Sends load_option through the container's Execute. The ASSERT here only leaves this helper,
    // not the calling test.
    void LoadOptions()
    {
        CKSMPParser load("test", "OPTION_MANAGER", "load_option");
        load.SetString("config_type", "USER_SETTING_OPTION_INFO");
        container->Execute(&load);
        ASSERT_EQ(load.GetReturnString(), "success");
    }
    // Runs the dialog modally; act sees it once it is up, then must end it.
    INT_PTR Run(const std::function<void(HWND)>& act)
    {
        COptionDlg dialog;
        m_act = act;
        m_ticks = 0;
        // DoModal blocks in its own message loop, so a thread timer (no window) set beforehand is
        // how act gets to run inside it. The timer callback receives no test object, hence the
        // static pointer.
        s_self = this;
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, &OptionDialog::Tick);
        const INT_PTR code = dialog.DoModal(container->window);
        KillTimer(nullptr, timer);
        return code;
    }
    // Looks among this process's windows for the dialog until it is up, for at most 5 s.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        HWND dialog = wintest::FindOwnWindow("#32770", "환경설정");
        // Polls every 20 ms for up to 250 ticks, which is the 5 s limit.
        if (!dialog && ++s_self->m_ticks < 250) return;
        // The timer is killed before act runs, so act runs only once even when its SendMessage
        // calls let further timer messages through.
        KillTimer(nullptr, id);
        if (!dialog) {
            ADD_FAILURE() << "no dialog captioned 환경설정 came up";
            // Cancels whatever dialog of this process is up, so DoModal returns and the test fails
            // instead of hanging.
            if (HWND other = wintest::FindOwnWindow("#32770")) PostMessageA(other, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        s_self->m_act(dialog);
    }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    // BM_CLICK is sent, not posted, so the dialog has handled the click when this returns.
    static void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    // Reads the store directly, with an empty string when the key is absent, to check what the
    // dialog actually saved.
    std::string Stored(const char* section, const char* key)
    {
        std::string value;
        theGlobal.GetPrivateString(section, key, "", value, "USER_SETTING_OPTION_INFO");
        return value;
    }

    std::unique_ptr<FakeContainer> container;
    std::string m_user;
    std::function<void(HWND)> m_act;
    int m_ticks = 0;
    // Set by Run for Tick; only one dialog runs at a time.
    static OptionDialog* s_self;
};

OptionDialog* OptionDialog::s_self = nullptr;

TEST_F(OptionDialog, ShowsTheOptionsAndItsKoreanTexts)
{
    Store("Setting", "AlwaysOnTop", "1");
    Store("Setting", "AutoStart", "0");
    Store("KeepID", "AutoLogin", "0");
    Store("Setting", "TransparentUsage", "1");
    Store("Setting", "TransparentValue", "70");
    LoadOptions();
    // The stored "1"/"0" values must appear as the check states; cancelling returns IDCANCEL.
    const INT_PTR code = Run([](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, IDC_OPTION_ALWAYS_ON_TOP));
        EXPECT_FALSE(Checked(dialog, IDC_OPTION_AUTOSTART));
        EXPECT_FALSE(Checked(dialog, IDC_OPTION_AUTOLOGIN));
        // Automatic sign-in is only switched off here.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_OPTION_AUTOLOGIN)));
        EXPECT_TRUE(Checked(dialog, IDC_OPTION_TRANSPARENT));
        char text[128] = {};
        GetDlgItemTextA(dialog, IDC_OPTION_AUTOSTART, text, sizeof text);
        EXPECT_STREQ(text, "윈도우 시작시 프로그램 자동실행");
        GetDlgItemTextA(dialog, IDC_OPTION_OK, text, sizeof text);
        EXPECT_STREQ(text, "확인(O)");
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(code, IDCANCEL);
}

TEST_F(OptionDialog, PreviewAndCancelRestoreTheOpacity)
{
    Store("Setting", "TransparentUsage", "0");
    Store("Setting", "TransparentValue", "70");
    LoadOptions();
    // Checking translucency previews at once with the kept value 70, before anything is saved or
    // applied.
    Run([this](HWND dialog) {
        EXPECT_FALSE(Checked(dialog, IDC_OPTION_TRANSPARENT));
        Click(dialog, IDC_OPTION_TRANSPARENT);
        EXPECT_EQ(container->Alpha(), 70 * 255 / 100);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Translucency was off, so the window is opaque again (not at the kept value 70).
    EXPECT_EQ(container->Alpha(), 255);
    EXPECT_EQ(Stored("Setting", "TransparentUsage"), "0");
    // Cancel neither wrote the store nor sent an apply to the container.
    EXPECT_EQ(container->applies, 0);
}

TEST_F(OptionDialog, OkStoresAndApplies)
{
    // With AutoLogin stored as 1 the checkbox is enabled, unlike the disabled box when it is 0.
    Store("KeepID", "AutoLogin", "1");
    LoadOptions();
    const INT_PTR code = Run([](HWND dialog) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_OPTION_AUTOLOGIN)));
        // Each click toggles: AutoLogin 1 to 0, AlwaysOnTop (unset) to on, translucency to on.
        Click(dialog, IDC_OPTION_AUTOLOGIN);
        Click(dialog, IDC_OPTION_ALWAYS_ON_TOP);
        Click(dialog, IDC_OPTION_TRANSPARENT);
        Click(dialog, IDC_OPTION_OK);
    });
    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(container->applies, 1);
    EXPECT_EQ(Stored("KeepID", "AutoLogin"), "0");
    EXPECT_EQ(Stored("Setting", "AlwaysOnTop"), "1");
    EXPECT_EQ(Stored("Setting", "TransparentUsage"), "1");
    // No value was stored in this test, yet 70 is saved for the translucency level.
    EXPECT_EQ(Stored("Setting", "TransparentValue"), "70");
}

TEST_F(OptionDialog, FailedApplyKeepsTheDialogOpen)
{
    LoadOptions();
    // Set after loading, so only the apply triggered by OK is refused.
    container->answer = "fail";
    std::string shown;
    // Captures the message box the dialog would show instead of displaying it, and answers OK.
    fw::ScopedMessageHandler messages([&](const fw::MessageRequest& request) {
        shown = request.text + "|" + request.caption;
        return IDOK;
    });
    const INT_PTR code = Run([&](HWND dialog) {
        Click(dialog, IDC_OPTION_OK);
        // Because the apply failed, OK leaves the dialog open and it must be cancelled.
        EXPECT_TRUE(IsWindow(dialog));
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(code, IDCANCEL);
    EXPECT_EQ(shown, "환경설정 저장에 실패했습니다.|환경설정");
}

TEST_F(OptionDialog, ImportAsksFirst)
{
    LoadOptions();
    int asked = 0;
    // Counts only Yes/No questions captioned Kelvara and answers No, so no import goes ahead.
    fw::ScopedMessageHandler messages([&](const fw::MessageRequest& request) {
        if (request.caption == "Kelvara" && (request.flags & MB_YESNO)) ++asked;
        return IDNO;
    });
    Run([](HWND dialog) {
        Click(dialog, IDC_OPTION_IMPORT_FAVORITES);
        EXPECT_TRUE(IsWindow(dialog));
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(asked, 1);
}

}  // namespace
