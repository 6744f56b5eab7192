// Ids of the resources that the test program and its language library carry.
#define IDS_HELLO 100
#define IDS_GREETING 101
#define IDS_ONLY_PROGRAM 102
#define IDS_EMPTY 103
#define IDR_ACCEL 200
#define IDR_DATA 201
#define IDD_PLAIN 300
#define IDC_NAME 1001
#define IDC_FIRST 1002
#define IDC_SECOND 1003
#define IDC_THIRD 1004
#define IDC_CHECK 1005
#define IDC_LABEL 1006
#define IDB_TINY 400
#define IDI_TWO 401
#define IDD_BROKEN 301
#define IDD_DAMAGED 302
