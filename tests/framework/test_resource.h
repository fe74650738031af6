// Resource ids of the framework's Windows tests.
#pragma once

#define IDD_TEST_PLAIN 200
#define IDD_TEST_CONTROLS 201
#define IDC_TEST_EDIT 2001
#define IDC_TEST_COMBO 2002
#define IDC_TEST_TREE 2003
#define IDC_TEST_CHECK 2004
#define IDC_TEST_BUTTON 2005
#define IDC_TEST_STATIC 2006
#define IDC_TEST_LIST 2007
