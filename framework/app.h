// The application object of a program that lives its whole life in one modal main dialog:
// it prepares common controls (and OLE when asked), runs the dialog, and hands back its code.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace fw {

class Dialog;

struct AppOptions {
    // OleInitialize for the life of Run (drag and drop, the clipboard's OLE side, OleLoadPicture).
    bool ole = false;
};

class App {
public:
    explicit App(AppOptions options = {}) noexcept : m_options(options) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Initialises, runs mainDialog modally and returns its EndDialog code as the exit code;
    // -1 when the dialog or the initialisation failed.
    int Run(Dialog& mainDialog);

    // The module of this code (the exe, or the DLL a copy of the framework is linked into).
    static HINSTANCE Instance() noexcept;
    // The command line after the program name, as CP949 text.
    static std::string CommandLine();
    // The arguments after the program name, split by the usual Windows rules.
    static std::vector<std::string> Arguments();

    // Registers the common control classes the programs use; safe to call more than once.
    static bool InitCommonControls() noexcept;

    // Runs this thread's messages until WM_QUIT; returns the quit code (-1 when GetMessage fails).
    // For programs whose main window is not a dialog.
    static int RunMessages() noexcept;

private:
    AppOptions m_options;
};

}  // namespace fw
