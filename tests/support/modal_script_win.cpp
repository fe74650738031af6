// The modal dialog script of the Windows tests.
#include "tests/support/modal_script_win.h"

#include <gtest/gtest.h>

#include "tests/support/window_search_win.h"

namespace wintest {

namespace {

// The script whose dialog runs on this thread; scripts do not nest.
thread_local ModalScript* t_running = nullptr;

// Asks a dialog of this process to close; after a failure each tick asks again until none is left.
void CancelOwnDialog()
{
    if (HWND open = FindOwnWindow("#32770")) PostMessageA(open, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

ModalScript& ModalScript::Then(const char* caption, Act act)
{
    m_steps.push_back({caption, std::move(act)});
    return *this;
}

INT_PTR ModalScript::Run(const std::function<INT_PTR()>& open, std::chrono::milliseconds limit)
{
    m_next = 0;
    m_failed = false;
    m_limit = static_cast<DWORD>(limit.count());
    m_waitingSince = GetTickCount();
    ModalScript* outer = t_running;
    t_running = this;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &ModalScript::Tick);
    const INT_PTR result = open();
    KillTimer(nullptr, timer);
    t_running = outer;
    EXPECT_EQ(m_next, m_steps.size()) << "the dialog ended before the step on \"" << m_steps[m_next].caption << "\"";
    return result;
}

void CALLBACK ModalScript::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (t_running) t_running->Step();
}

void ModalScript::Step()
{
    if (m_failed) {
        CancelOwnDialog();
        return;
    }
    const bool late = GetTickCount() - m_waitingSince > m_limit;
    if (m_next == m_steps.size()) {
        // Every step has run: the dialogs should be gone by now.
        if (!late || !FindOwnWindow("#32770")) return;
        m_failed = true;
        ADD_FAILURE() << "a dialog stayed open after the last step";
        CancelOwnDialog();
        return;
    }
    HWND dialog = FindOwnWindow("#32770", m_steps[m_next].caption.c_str());
    if (!dialog) {
        if (!late) return;
        m_failed = true;
        ADD_FAILURE() << "no dialog captioned \"" << m_steps[m_next].caption << "\" came up";
        CancelOwnDialog();
        return;
    }
    // Advance first: the step may open a dialog whose loop runs the next steps.
    const Act act = m_steps[m_next++].act;
    act(dialog);
    m_waitingSince = GetTickCount();
}

}  // namespace wintest
