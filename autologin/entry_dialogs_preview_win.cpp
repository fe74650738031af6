// EntryDialogsPreview.exe add|change|group|newgroup: one of the site and group dialogs over a
// store of demo sites kept in this process, filled in as a user would have it, for a look at it
// on screen. A development aid, not a deliverable: nothing is sent anywhere.
#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "autologin/autologin_commands.h"
#include "autologin/entry_dialogs.h"
#include "autologin/entry_dialogs_resource.h"
#include "framework/app.h"
#include "framework/control.h"

namespace {

// The data manager's commands on a store of its own, without a server.
class PreviewStore : public CKSMPCommandHandler {
public:
    PreviewStore()
    {
        SetHandlerName("ATLN_DATA_MGR");
        m_store.AddGroup("Default", 1);
        m_store.AddGroup("포털", 2);
        m_store.AddGroup("쇼핑", 3);
        m_store.AddEntry("포털", "http://www.naver.com", {"demo_user", "naver-pass", "네이버", 0}, "www.naver.com", 4);
        m_store.AddEntry("쇼핑", "http://www.gmarket.co.kr", {"shopper", "shop-pass", "G마켓", 0}, "www.gmarket.co.kr", 5);
    }
    int OnExecute(CKSMPParser* message) override
    {
        std::vector<CKSMPParser> outgoing;
        return autologin::ExecuteStoreCommand(m_store, m_session, *message, outgoing) ? 1 : 0;
    }

private:
    CAutoLoginStore m_store;
    autologin::ServerSession m_session;
};

// The component window's part: a new group goes to the store.
class PreviewComponent : public CKSMPCommandHandler {
public:
    PreviewComponent() { SetHandlerName("KELVARA_COMP"); }
    int OnExecute(CKSMPParser* message) override
    {
        if (message->GetCommand() != "add_new_group") return 0;
        CKSMPParser add("KELVARA_COMP", "atln_data_mgr", "add_group");
        add.SetString("group_name", message->GetString("group_name"));
        Execute(&add, 1);
        return 1;
    }
};

// Types a site of a known domain into the add dialog once it is up: the login comes with it.
void CALLBACK FillAddDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindWindowA("#32770", "추가하기");
    if (!dialog) return;
    KillTimer(nullptr, timer);
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_ENTRY_URL)), TRUE);
    fw::SetWindowString(GetDlgItem(dialog, IDC_ENTRY_URL), "http://www.naver.com/mail");
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_ENTRY_DESC)), TRUE);
    fw::SetWindowString(GetDlgItem(dialog, IDC_ENTRY_DESC), "네이버 메일");
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    fw::App::InitCommonControls();
    PreviewStore store;
    PreviewComponent component;
    const char* which = commandLine ? commandLine : "";
    if (std::strcmp(which, "change") == 0) {
        CModifyURLDlg("http://www.naver.com").DoModal(nullptr);
    } else if (std::strcmp(which, "group") == 0) {
        CModifyGroupDlg("쇼핑").DoModal(nullptr);
    } else if (std::strcmp(which, "newgroup") == 0) {
        CGetGroupNameDlg().DoModal(nullptr);
    } else {
        SetTimer(nullptr, 0, 50, &FillAddDialog);
        CAddURLDlg("포털").DoModal(nullptr);
    }
    return 0;
}
