#pragma once

// Texts and dialogs of the Pravex presentation export and import. Numbers shared with other rooms
// (206 "The file '%s' is in use...", 300 "Select Link Types", 317 "Export", 364 "Picture", 381
// "Saving file...", 395 "Export settings saved", 397 "File already exists...", and the "Options"
// dialog 755 of both quick exports) are defined there with the same texts.

#define IDS_PX8_FILE_IN_USE 206
#define IDS_PX8_FILTER 233
#define IDS_PX8_INVALID_FOLDER 244
#define IDS_PX8_LINK_TYPES 300
#define IDS_PX8_EXPORT_TAB 317
#define IDS_PX8_PAGE 350
#define IDS_PX8_TEXT 360
#define IDS_PX8_BUTTON 361
#define IDS_PX8_VIDEO 362
#define IDS_PX8_PICTURE 364
#define IDS_PX8_RECTANGLE 366
#define IDS_PX8_HOME 373
#define IDS_PX8_BACK 374
#define IDS_PX8_SELECT_OBJECTS 385

#define IDD_PX8_INCLUDE 799
#define IDD_PX8_TEMPLATE_PAGES 941

#define IDC_PX8_TEMPLATE_PAGES_HELP 3
#define IDC_PX8_TEMPLATE_PAGES 1042
#define IDC_PX8_TEXT_NOTES 1120
#define IDC_PX8_BRANCH_PICTURES 1121
#define IDC_PX8_FLOATING_PICTURES 1122
#define IDC_PX8_COMMENTS 1123
#define IDC_PX8_BRANCH_RELATIONS 1124
#define IDC_PX8_TEXT_DOCUMENTS 1125
#define IDC_PX8_BUTTONS 1126
#define IDC_PX8_HYPERLINKS 1127
#define IDC_PX8_FLASH 1128
#define IDC_PX8_SOUNDS 1137
#define IDC_PX8_PICTURES 1140
#define IDC_PX8_HOME 1141
#define IDC_PX8_VIDEOS 1142
#define IDC_PX8_FLOATING_COMMENTS 1143
#define IDC_PX8_BACK 1147

#define IDH_PX8_TEMPLATE_PAGES 19

// What an options page tells the dialog that shows it.
#define WM_PX8_PAGE_READY (WM_APP + 482)
#define WM_PX8_PAGE_TITLE (WM_APP + 483)
#define IDS_PX8_FLASH 367
#define IDS_PX8_FAILED 375
#define IDS_PX8_COMPLETE 376
#define IDS_PX8_COPYING_FILES 378
#define IDS_PX8_LOADING_TEMPLATE 379
#define IDS_PX8_CREATING_PAGES 380
#define IDS_PX8_SAVING 381
#define IDS_PX8_FINISHED 382
#define IDS_PX8_EXPORTING_PAGES 383
#define IDS_PX8_SETTINGS_SAVED 395
#define IDS_PX8_UPDATE_NEEDED 396
#define IDS_PX8_OVERWRITE 397
#define IDS_PX8_CREATING_BRANCHES 438
#define IDS_PX8_IMPORTING_CONTENTS 439
#define IDS_PX8_OPEN_ORIGINAL 517
#define IDS_PX8_DOCUMENT_MISMATCH 519
#define IDS_PX8_IMPORT_FAILED 528

// Help context of both export dialogs.
#define IDH_PX8_EXPORT 90

#define IDD_PX8_QUICK_EXPORT 789
#define IDC_PX8_QUICK_PATH 1089
#define IDC_PX8_QUICK_BROWSE 1087
#define IDC_PX8_SIZE_640 1244
#define IDC_PX8_SIZE_800 1245
#define IDC_PX8_SIZE_1024 1246
#define IDC_PX8_DESIGN_LAST 1247
#define IDC_PX8_DESIGN_PREDEFINED 1248
#define IDC_PX8_DESIGN_BLANK 1249
#define IDC_PX8_QUICK_OPTIONS 1237
#define IDC_PX8_QUICK_HELP 1227

// The quick export's options: the web export's dialog, tab 1148 and help 1227 in it.
#define IDD_PX8_QUICK_OPTIONS 755
#define IDC_PX8_QUICK_OPTIONS_TAB 1148

// The export wizard's destination page.
#define IDD_PX8_WIZ_DESTINATION 1283
#define IDC_PX8_WIZ_TAB 1148
#define IDC_PX8_WIZ_PATH 1306
#define IDC_PX8_WIZ_BROWSE 1010
#define IDC_PX8_WIZ_COPY_FILES 1310
