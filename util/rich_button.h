// CRichButton: an owner-drawn push button with a flat rounded face, a shaded lower quarter, a
// hover highlight and an optional 16x16 icon left of its text. It takes over an existing
// button window (Attach); the parent passes WM_DRAWITEM on through ReflectDrawItem.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/button.h"
#include "framework/image_list.h"
#include "util/zoutil_api.h"

class ZOUTIL_API CRichButton : public fw::Button {
public:
    static constexpr UINT_PTR kHoverTimer = 1000;
    static constexpr UINT kHoverInterval = 100;

    CRichButton() noexcept = default;
    CRichButton(const CRichButton&) = delete;
    CRichButton& operator=(const CRichButton&) = delete;
    virtual ~CRichButton();

    // Loads icon id of instance (null: this module) into the button's 16x16 image list.
    bool SetButtonIcon(int iconId, HINSTANCE instance = nullptr);
    // Makes an existing button owner-drawn and routes its messages through this object.
    BOOL Attach(HWND button) noexcept;
    // Gives the window back its own procedure and style; the destructor does it too.
    void Detach() noexcept;

    virtual void DrawItem(const DRAWITEMSTRUCT& item);
    // For the parent's WM_DRAWITEM: draws when the item is a rich button; true if it was.
    static bool ReflectDrawItem(LPARAM drawItem) noexcept;

    bool IsHovered() const noexcept { return m_hover; }
    bool HasIcon() const noexcept { return m_hasIcon; }

protected:
    void OnMouseMove() noexcept;
    void OnTimer(UINT_PTR id) noexcept;

    static LRESULT CALLBACK RichWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT RichButtonProc(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

private:
    struct WndButton {
        HWND hwnd;
        CRichButton* button;
    };
    // Buttons by window, for the shared procedure; user-interface thread only.
    static std::vector<WndButton> m_arRichButton;
    static CRichButton* Find(HWND hwnd) noexcept;

    bool CursorInside() const noexcept;

    fw::ImageList m_imageList;
    bool m_hover = false;
    bool m_hasIcon = false;
    bool m_createdHere = true;
    WNDPROC m_oldProc = nullptr;
    LONG_PTR m_oldStyle = 0;
};
