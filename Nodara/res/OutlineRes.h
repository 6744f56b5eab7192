#pragma once

// Resource ids of the outline view and its grid: the toolbar, column headings.

#define IDS_OUTLINE_BRANCH_NAME 458
#define IDC_OUTLINE_GRID 100
#define IDR_OUTLINE_TOOLBAR 931
#define ID_OUTLINE_NUMBERING_SCHEME 32894
#define IDB_OUTLINE_CELLS 930
#define IDS_OUTLINE_BRANCH_PICTURE 454
#define IDS_OUTLINE_COMMENT 455
#define IDS_OUTLINE_ATTACHED_OBJECTS 456
#define IDS_OUTLINE_ICONS 457
#define IDS_OUTLINE_PRIORITY 669
#define IDS_OUTLINE_COMPLETION 680
#define IDS_OUTLINE_PRIORITY_CHANGED 626
#define IDS_OUTLINE_COMPLETION_CHANGED 627
// Resting on a small column's cell: wParam the address of the cell's object id, lParam 1 shows
// at once.
#define WM_OUTLINE_HOVER_PICTURE 0x81B4
#define WM_OUTLINE_HOVER_COMMENT 0x81B5
#define WM_OUTLINE_HOVER_RESOURCES 0x81B6
