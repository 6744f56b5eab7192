#pragma once

// Resource ids of the shell: the progress dialog, the help and web commands and their texts.

#define IDD_PROGRESS 732
#define IDC_PROGRESS_TEXT 1243
#define IDC_PROGRESS_BAR 1027

#define ID_HELP_SHORTCUTS 794
#define ID_HELP_ONLINE_SUPPORT 816
#define ID_HELP_HOME_PAGE 820

#define IDS_WARNING 311
#define IDS_HOME_PAGE_ADDRESS 386
#define IDS_SUPPORT_ADDRESS 387
#define IDS_RESET_INTERFACE_WARNING 643
