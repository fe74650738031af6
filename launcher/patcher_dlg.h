// CPatcherDlg: the launcher's window. It checks the installed client, asks the login server
// ("CLIENT" on the launcher's bus), downloads or patches when told to, shows one status line and
// a progress bar, and starts the container.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/dialog.h"
#include "framework/handle.h"
#include "launcher/launcher_app.h"
#include "launcher/launcher_bus.h"
#include "launcher/launcher_socket.h"
#include "launcher/patch_transfer.h"

namespace launcher {

class CPatcherDlg : public fw::Dialog, public CLauncherCommandHandler, public TransferView {
public:
    CPatcherDlg(const LauncherSettings& settings, LauncherMutexes& mutexes);
    ~CPatcherDlg() override;

    int OnExecute(CKSMPParser* message) override;

    // TransferView.
    void SetStatus(const std::string& text) override;
    void EnableButton(bool enable) override;
    void ShowProgress(std::uint64_t done, std::uint64_t total) override;
    void StartContainer() override;
    void RunSetup(const std::string& path) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Posted so that the check and the transfers run from the dialog's own loop, never inside
    // the socket window's event.
    static constexpr UINT kRunCheckMessage = WM_APP + 1;
    static constexpr UINT kRunAnswerMessage = WM_APP + 2;

    void RunCheck();
    void OnAnswer(CKSMPParser& answer);
    void RunAnswer();
    void OnConnectionClosed(int closeType, int closeError);
    void ShapeButton();
    void Paint(HDC target);

    LauncherSettings m_settings;
    LauncherMutexes& m_mutexes;
    std::unique_ptr<CLauncherSocket> m_socket;
    LauncherFolders m_folders;
    std::string m_containerPath;
    bool m_installed = false;
    std::string m_installedVersion;
    std::string m_failureText;
    std::string m_status;
    bool m_transferring = false;

    // The answer waiting for kRunAnswerMessage.
    std::string m_answerCode;
    PatchServer m_server;

    fw::UniqueBitmap m_background;
    fw::UniqueBitmap m_progress;
    fw::UniqueBitmap m_button;
    fw::UniqueBitmap m_buttonDown;
    fw::UniqueFont m_font;
    std::uint64_t m_total = 0;
    std::uint64_t m_done = 0;
};

}  // namespace launcher
