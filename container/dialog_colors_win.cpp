// One brush for every container dialog, made on first use and kept for the process.
#include "container/dialog_colors.h"

INT_PTR ContainerDialogColors(UINT message, WPARAM wParam) noexcept
{
    if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORBTN) return 0;
    static HBRUSH background = CreateSolidBrush(RGB(240, 239, 239));
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, RGB(45, 45, 45));
    SetBkColor(dc, RGB(240, 239, 239));
    return reinterpret_cast<INT_PTR>(background);
}
