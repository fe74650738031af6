// CResizeDlg: a dialog base that moves and stretches registered controls by fixed percentages
// of the change in dialog size, and keeps the dialog from shrinking below its first size.
#pragma once

#include <windows.h>

#include <mutex>
#include <vector>

#include "framework/dialog.h"
#include "util/zoutil_api.h"

class ZOUTIL_API CResizeDlg : public fw::Dialog {
public:
    // Posted to itself after initialisation, when the dialog has its first real size.
    static constexpr UINT kPostInitMessage = WM_USER + 27000;

    explicit CResizeDlg(int templateId, HINSTANCE instance = nullptr) noexcept : fw::Dialog(templateId, instance) {}

    // Records the current client and window size as the base of every layout.
    void InitResize() noexcept;
    // The control follows x rate and y rate percent of the change in width and height.
    bool MoveXYRate(int controlId, int xRate, int yRate);
    bool MoveXYRate(HWND control, int xRate, int yRate);
    bool SizeXYRate(int controlId, int xRate, int yRate);
    bool SizeXYRate(HWND control, int xRate, int yRate);

protected:
    bool OnInitDialog() override;
    virtual BOOL OnPostInitDlg();
    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO& info) noexcept;
    virtual void DoDataExchange() {}
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum Kind { kMove = 0, kSize = 1 };
    struct Layout {
        HWND control;
        Kind kind;
        int baseX;  // left edge for a move, width for a size
        int baseY;  // top edge or height
        int xRate;
        int yRate;
    };
    bool Add(HWND control, Kind kind, int xRate, int yRate);

    int m_clientWidth = -1;
    int m_clientHeight = -1;
    int m_windowWidth = -1;  // also the minimum tracking size
    int m_windowHeight = -1;
    std::recursive_mutex m_resizing;
    std::vector<Layout> m_layouts;
};
