// The main dialog in the test's own process, with private user stores and the test component
// libraries listed as installed; the sign-in is the sign-in dialog's "login_success". The
// fixture stands in for the auto-login component ("KELVARA_COMP") and receives the test
// components' favourites ("FAVORITE_SINK").
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "container/container_dlg.h"
#include "framework/message_box.h"

// One installed component: its library's test name ("a" is test_component_a.dll), its
// position ("TOP,0", "" ...) and whether it is shown by default.
struct TestComponent {
    std::string name;
    std::string position;
    bool shown = true;
};

class ContainerFixture : public ::testing::Test, public CKSMPCommandHandler {
protected:
    void SetUp() override;
    void TearDown() override;
    int OnExecute(CKSMPParser* message) override;

    // Lists the components in the installed-components store (a store of the user's folder,
    // read before the installation's copy).
    void Install(const std::vector<TestComponent>& components);
    // A store of the user's folder written as text.
    void WriteStore(const char* store, const std::string& text);
    std::string ReadStore(const char* store);
    // Creates the main dialog (after Install) and waits for the sign-in dialog.
    void Open();
    // "login_success" to the main dialog: its result.
    int SignIn();
    // Closes the main dialog by posting message to it; true once its window is gone.
    bool WaitClosed(int milliseconds = 5000);
    CKSMPParser Send(const char* command);

    static std::string File(const std::string& name) { return "test_component_" + name + ".dll"; }
    HWND Window() const { return dialog->Hwnd(); }
    SIZE ClientSize() const;

    std::unique_ptr<CContainerDlg> dialog;
    std::vector<fw::MessageRequest> boxes;  // message boxes shown, answered with OK
    std::vector<std::string> received;  // what reached the stand-ins: "<receiver>/<command>[/<component>]"

private:
    std::string m_user;
    std::unique_ptr<fw::ScopedMessageHandler> m_boxes;
};
