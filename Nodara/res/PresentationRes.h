#pragma once

// Texts of the Pravex presentation export. Numbers shared with other rooms (364 "Picture",
// 381 "Saving file...", 395 "Export settings saved", 397 "File already exists...") are
// defined there with the same texts.

#define IDS_PX8_FILTER 233
#define IDS_PX8_PAGE 350
#define IDS_PX8_TEXT 360
#define IDS_PX8_BUTTON 361
#define IDS_PX8_VIDEO 362
#define IDS_PX8_PICTURE 364
#define IDS_PX8_RECTANGLE 366
#define IDS_PX8_HOME 373
#define IDS_PX8_BACK 374
#define IDS_PX8_FLASH 367
#define IDS_PX8_FAILED 375
#define IDS_PX8_COMPLETE 376
#define IDS_PX8_COPYING_FILES 378
#define IDS_PX8_LOADING_TEMPLATE 379
#define IDS_PX8_CREATING_PAGES 380
#define IDS_PX8_SAVING 381
#define IDS_PX8_FINISHED 382
#define IDS_PX8_EXPORTING_PAGES 383
#define IDS_PX8_OPEN_ORIGINAL 517
#define IDS_PX8_DOCUMENT_MISMATCH 519
