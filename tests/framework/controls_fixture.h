// A modeless dialog with one control of each kind, for the control wrapper tests. It accepts
// tree label edits that are not blank and counts the button's clicks.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "framework/dialog.h"
#include "test_resource.h"

class ControlsDialog : public fw::Dialog {
public:
    ControlsDialog() : fw::Dialog(IDD_TEST_CONTROLS) {}
    int clicks = 0;
    int labelEdits = 0;

protected:
    bool OnCommand(int id, int code, HWND) override
    {
        if (id == IDC_TEST_BUTTON && code == BN_CLICKED) ++clicks;
        return id == IDC_TEST_BUTTON;
    }
    INT_PTR DialogProc(UINT message, WPARAM, LPARAM lParam) override
    {
        if (message != WM_NOTIFY) return FALSE;
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code != TVN_ENDLABELEDITA) return FALSE;
        ++labelEdits;
        const auto* edit = reinterpret_cast<const NMTVDISPINFOA*>(lParam);
        return SetResult(edit->item.pszText && edit->item.pszText[0] != ' ' ? TRUE : FALSE);
    }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dialog.Create(nullptr)); }
    HWND Item(int id) const { return dialog.GetItem(id); }
    ControlsDialog dialog;
};
