// Resource ids of the controls' test dialogs.
#pragma once

#define IDD_RICH_BUTTONS 100
#define IDD_RESIZE 101
#define IDI_TEST_ICON 110
#define IDC_RICH_OK 1001
#define IDC_RICH_ICON 1002
#define IDC_RICH_DISABLED 1003
#define IDC_RESIZE_MOVE 1010
#define IDC_RESIZE_SIZE 1011
#define IDC_RESIZE_FIXED 1012
#define IDC_PICTURE 1020
