// Resource ids of the component window: its dialog template, menus, accelerators and strings.
#pragma once

#define IDD_KELVARA_COMP 22000
#define IDC_SITE_TREE 22000
#define IDC_STATUS_TEXT 22019

#define IDR_COMP_MENU 136
#define IDR_COMP_ACCEL 22025

#define IDS_SOCKET_INIT_FAILED 22050

// Pop-up 0: the main menu.
#define ID_COMP_ADD_ENTRY 32771
#define ID_COMP_MEMBER_INFO 32772
#define ID_COMP_SETTINGS 32773
#define ID_COMP_ABOUT 32774
#define ID_COMP_HOMEPAGE 32775
#define ID_COMP_OPEN 32776
#define ID_COMP_LOGOFF 32777
#define ID_COMP_EXIT 32778
// Pop-up 1: on a group.
#define ID_COMP_NEW_GROUP 32779
#define ID_COMP_RENAME_GROUP 32780
#define ID_COMP_DELETE_GROUP 32781
// Pop-up 2: on an entry.
#define ID_COMP_GO_SITE 32782
#define ID_COMP_OPEN_NEW_WINDOW 32783
#define ID_COMP_CHANGE_ENTRY 32784
#define ID_COMP_CHANGE_DESCRIPTION 32785
#define ID_COMP_DELETE_ENTRY 32786
