// Application start-up around the main dialog.
#include "framework/app.h"

#include <commctrl.h>
#include <ole2.h>

#include "framework/command_line.h"
#include "framework/dialog.h"
#include "framework/window.h"

namespace fw {

namespace {

class OleScope {
public:
    // m_ok is true when OLE is not wanted or OleInitialize succeeded, and m_owned only when this
    // scope initialised it, so the destructor undoes only its own call. m_owned reads m_ok, so
    // m_ok must stay declared first.
    explicit OleScope(bool wanted) noexcept : m_ok(!wanted || SUCCEEDED(OleInitialize(nullptr))), m_owned(wanted && m_ok) {}
    ~OleScope()
    {
        if (m_owned) OleUninitialize();
    }
    OleScope(const OleScope&) = delete;
    OleScope& operator=(const OleScope&) = delete;
    bool ok() const noexcept { return m_ok; }

private:
    bool m_ok;
    bool m_owned;
};

}  // namespace

HINSTANCE App::Instance() noexcept { return Window::ModuleInstance(); }

int App::RunMessages() noexcept
{
    MSG msg;
    BOOL got;
    while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // GetMessage returns 0 on WM_QUIT, whose wParam is the quit code, and -1 on failure; both end
    // the loop.
    return got == 0 ? static_cast<int>(msg.wParam) : -1;
}

std::string App::CommandLine()
{
    const char* line = GetCommandLineA();
    return std::string(ArgumentText(line ? line : ""));
}

std::vector<std::string> App::Arguments()
{
    const char* line = GetCommandLineA();
    std::vector<std::string> all = SplitCommandLine(line ? line : "");
    if (!all.empty()) all.erase(all.begin());
    return all;
}

bool App::InitCommonControls() noexcept
{
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES |
                ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES;
    return InitCommonControlsEx(&icc) != FALSE;
}

int App::Run(Dialog& mainDialog)
{
    if (!InitCommonControls()) return -1;
    // OLE is initialised after the common controls and stays up until ole is destroyed after
    // DoModal returns. Either failure gives -1 without showing the dialog.
    OleScope ole(m_options.ole);
    if (!ole.ok()) return -1;
    return static_cast<int>(mainDialog.DoModal(nullptr));
}

}  // namespace fw
