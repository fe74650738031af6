// Resource and control numbers of the site and group dialogs of the component.
#pragma once

// Templates.
#define IDD_ADD_URL 22009
#define IDD_MODIFY_URL 22010
#define IDD_MODIFY_GROUP 22033
#define IDD_GET_GROUP_NAME 22049

// The pictures at the left of the two frames of the site dialogs.
#define IDB_SITE_FRAME 22017
#define IDB_LOGIN_FRAME 22018

// The site dialogs (add and change share their fields).
#define IDC_ENTRY_URL 22007
#define IDC_ENTRY_USERID 22008
#define IDC_ENTRY_PASSWORD 22009
#define IDC_ENTRY_DESC 22010
#define IDC_ENTRY_DOMAIN 22013
#define IDC_ENTRY_GROUP 22020
#define IDC_ADD_REGISTER 22011
#define IDC_ADD_NEW_GROUP 22012
#define IDC_MODIFY_OK 22012
#define IDC_MODIFY_NEW_GROUP 22016

// The group dialogs.
#define IDC_GROUP_NAME 22018
#define IDC_MODIFY_GROUP_OK 22012
#define IDC_NEW_GROUP_OK 22023

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
