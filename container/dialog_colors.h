// The container's dialog colours: background RGB 240,239,239, text RGB 45,45,45.
#pragma once

#include <windows.h>

// For WM_CTLCOLORDLG and WM_CTLCOLORSTATIC: the brush to return, or 0 for other messages.
INT_PTR ContainerDialogColors(UINT message, WPARAM wParam) noexcept;
