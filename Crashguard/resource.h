#pragma once

// The reporter's own resources.
#define IDS_GENERATING_REPORT 101
#define IDD_CRASHGUARD 310
#define IDC_CRASH_REPORT 1072
#define IDC_PREPARE_REPORT 1322
