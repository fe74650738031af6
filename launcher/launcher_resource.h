// Resource identifiers of the launcher.
#pragma once

#define IDI_LAUNCHER 128
#define IDD_PATCHER 129
#define IDB_PATCHER_BACKGROUND 132
#define IDB_PATCHER_PROGRESS 134
#define IDB_PATCHER_BUTTON_DOWN 141
#define IDB_PATCHER_BUTTON 143
// A hidden copy of the status line, for screen readers and the tests.
#define IDC_PATCHER_STATUS 1000
