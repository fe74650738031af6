// Resource ids of the framework demo.
#pragma once

#define IDD_DEMO 100
#define IDC_DEMO_TITLE 1001
#define IDC_DEMO_NAME 1002
#define IDC_DEMO_REMEMBER 1003
#define IDC_DEMO_SERVER 1004
#define IDC_DEMO_TREE 1005
#define IDC_DEMO_ADD 1006
#define IDC_DEMO_STATUS 1007
#define IDC_DEMO_NAME_LABEL 1008
#define IDC_DEMO_SERVER_LABEL 1009
