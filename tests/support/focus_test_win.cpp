// The focus read of the test support while another program holds the foreground: the read must
// give the control that had the focus, not the empty focus Wine leaves this thread meanwhile.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "tests/support/child_process_win.h"
#include "tests/support/focus_win.h"
#include "tests/support/message_pump_win.h"

namespace {

constexpr int kFirst = 100, kSecond = 101;

// A dialog template in memory: a dialog with two edit boxes.
class TwoEditsTemplate {
public:
    TwoEditsTemplate()
    {
        auto* dialog = Put<DLGTEMPLATE>();
        dialog->style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME;
        dialog->cdit = 2;
        dialog->cx = 160;
        dialog->cy = 60;
        Words({0, 0});              // no menu, the standard class
        Words({'f', 'o', 'c', 0});  // caption
        Edit(kFirst, 10);
        Edit(kSecond, 30);
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_bytes); }

private:
    template <typename T>
    T* Put()
    {
        m_used = (m_used + 3) & ~std::size_t{3};  // items start on a DWORD boundary
        T* at = reinterpret_cast<T*>(m_bytes + m_used);
        std::memset(at, 0, sizeof(T));
        m_used += sizeof(T);
        return at;
    }
    void Words(std::initializer_list<WORD> words)
    {
        for (WORD w : words) {
            std::memcpy(m_bytes + m_used, &w, sizeof w);
            m_used += sizeof w;
        }
    }
    void Edit(int id, short y)
    {
        auto* item = Put<DLGITEMTEMPLATE>();
        item->style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
        item->x = 10;
        item->y = y;
        item->cx = 140;
        item->cy = 12;
        item->id = static_cast<WORD>(id);
        Words({0xFFFF, 0x0081, 0, 0});  // the edit class, no text, no creation data
    }

    alignas(DWORD) unsigned char m_bytes[512]{};
    std::size_t m_used = 0;
};

INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(FocusWhileForeground, GivesTheDialogsFocusAfterAnotherProgramTookTheForeground)
{
    TwoEditsTemplate layout;
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), layout.get(), nullptr, &NoDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    SetForegroundWindow(dialog);
    HWND second = GetDlgItem(dialog, kSecond);
    SetFocus(second);
    ASSERT_EQ(GetFocus(), second);

    // Another program's window comes up and takes the foreground, as another test program's would.
    wintest::ChildProcess other("notepad.exe", wintest::TestBinFolder());
    ASSERT_NE(other.Id(), 0u);
    ASSERT_TRUE(wintest::PumpUntil([&] { return GetForegroundWindow() != dialog && GetForegroundWindow(); },
                                   std::chrono::seconds(20)));

    EXPECT_EQ(wintest::FocusWhileForeground(dialog), second);
    EXPECT_EQ(GetForegroundWindow(), dialog);
    DestroyWindow(dialog);
}

}  // namespace
