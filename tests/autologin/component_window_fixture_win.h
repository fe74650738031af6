// Test support for the component window: KelvaraComp.dll loaded as the container loads it, its
// window made by Create under a stand-in container window, a stand-in "CONTAINER_DLG", the
// stand-in service with the demo member, and the DLL's message boxes and shell calls answered
// and recorded through its import table.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/draw_messages.h"
#include "framework/message_box.h"
#include "protocol/ksmp_command_handler.h"
#include "tests/autologin/data_mgr_fixture_win.h"
#include "tests/support/import_hook_win.h"

namespace comptest {

// A window message the stand-in container window received.
struct HostMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One ShellExecuteA call of the component.
struct ShellCall {
    std::string verb;
    std::string file;
    std::string parameters;
    int show;
};

// "CONTAINER_DLG": keeps every message the component sends it.
class ContainerStandIn : public CKSMPCommandHandler {
public:
    ContainerStandIn() { SetHandlerName("CONTAINER_DLG"); }
    int OnExecute(CKSMPParser* message) override
    {
        received.push_back(*message);
        return 1;
    }
    std::vector<CKSMPParser> received;
    // The commands received (the bus lowers them), joined by " ".
    std::string Commands() const;
};

class ComponentWindowTest : public ::testing::Test, public CKSMPCommandHandler {
protected:
    void SetUp() override;
    void TearDown() override;
    int OnExecute(CKSMPParser*) override { return 0; }

    // Create, as the container calls it, with no message handled after it.
    HWND Create();
    // Create; then waits until the tree shows the member's groups.
    HWND Open();
    // Destroys the component window (as the container's end does) and pumps its last messages.
    void Close();
    // Sends a command to "KELVARA_COMP" on the bus; its result.
    int Command(const char* command, std::initializer_list<std::pair<const char*, std::string>> fields = {});

    HWND Tree() const { return GetDlgItem(panel, 22000); }
    // "group[entry,entry] group[...]" in the tree's order.
    std::string TreeText() const;
    HTREEITEM FindItem(const std::string& text) const;
    void Select(const std::string& text) const;
    // The text of the tree's selected item; empty when none is.
    std::string SelectedText() const;
    // Waits until the tree shows text (TreeText).
    bool WaitForTree(const std::string& text);
    // The centre of an item's text in the tree (its group opened first), in the tree's client area.
    POINT TextCentre(HTREEITEM item) const;
    // Drags an entry onto another item with the tree's own mouse handling.
    void Drag(HTREEITEM item, HTREEITEM target) const;
    // Ends the in-place edit the panel started with this text typed.
    bool FinishEdit(const std::string& text);
    // The client size of the component window.
    SIZE PanelSize() const;
    // Pumps until the service's copy of the member's logins (kelvara-admin list-logins, UTF-8)
    // satisfies holds.
    bool WaitForServer(const std::function<bool(const std::string&)>& holds);
    std::string ServerLogins();

    // The window messages of the stand-in container, and those of one kind.
    std::vector<HostMessage> HostMessages(UINT message) const;
    // "caption:text|" for every box shown, in order.
    std::string Boxes() const;

    sockettest::WinsockSession winsock;
    HMODULE module = nullptr;
    HWND host = nullptr;
    HWND panel = nullptr;
    std::unique_ptr<StandInService> service;
    std::unique_ptr<altest::SyncSession> sync;
    std::unique_ptr<altest::ClientLsinStub> lsin;
    std::unique_ptr<ContainerStandIn> container;

private:
    std::string m_user;
    std::string m_firstRun;
    bool m_hadFirstRun = false;
    std::unique_ptr<wintest::ImportHook> m_boxHook;
    std::unique_ptr<ScopedDrawMessageHandler> m_drawBoxes;
    std::unique_ptr<wintest::ImportHook> m_shellHook;
};

// Every box the component showed, and the answers it is to get (front first; when none is
// queued, Yes for a question and OK otherwise).
std::vector<fw::MessageRequest>& ShownBoxes();
std::vector<int>& QueuedAnswers();
// The watcher's notice that the shell's list of windows cannot be had (Wine has none), answered
// with OK and not among ShownBoxes: for each, the items the panel's tree showed then.
std::vector<int>& ShellNotices();
std::vector<ShellCall>& ShellCalls();

// Text of code page 949 as UTF-8, for comparing with kelvara-admin's output (its arguments are
// given as code page 949: Wine turns a command line into UTF-8 for a Linux program).
std::string Utf8(const std::string& cp949);

}  // namespace comptest
