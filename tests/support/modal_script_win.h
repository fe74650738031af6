// Driving modal dialogs from the thread that runs them: a script of steps, each run by a timer
// of this thread once a dialog of this process with the step's caption is up. A step may open
// another modal dialog (its loop runs the later steps) or end its own. Whatever is still open
// when the steps are done, or after a step's dialog failed to come up, is cancelled and counts
// as a test failure.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace wintest {

class ModalScript {
public:
    using Act = std::function<void(HWND dialog)>;

    // Adds a step: act runs once the dialog captioned caption is visible.
    ModalScript& Then(const char* caption, Act act);
    // Runs open (which shows a dialog modally on this thread) with the steps; returns its result.
    INT_PTR Run(const std::function<INT_PTR()>& open, std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD);
    void Step();

    struct Entry {
        std::string caption;
        Act act;
    };
    std::vector<Entry> m_steps;
    std::size_t m_next = 0;
    DWORD m_waitingSince = 0;
    DWORD m_limit = 0;
    bool m_failed = false;
};

}  // namespace wintest
