// The demo's one dialog: each framework control with Korean text.
#pragma once

#include "framework/dialog.h"
#include "framework/image_list.h"
#include "framework/tool_tip.h"

namespace demo {

class DemoDialog : public fw::Dialog {
public:
    // quitAfterMs > 0: the dialog closes itself after that long (scripted screenshots).
    explicit DemoDialog(int quitAfterMs) noexcept;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    void OnOK() override;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FillTree();
    void AddItem();
    INT_PTR OnNotify(const NMHDR& header);

    int m_quitAfterMs;
    int m_added = 0;
    fw::ImageList m_images;  // outlives the tree view, which only borrows it
    fw::ToolTip m_tips;
};

}  // namespace demo
