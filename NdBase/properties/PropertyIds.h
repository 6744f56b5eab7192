#pragma once

#include <afxstr.h>
#include <ndbase_export.h>

// Property identifiers: the decimal texts of the main program's string-table entries that label
// a property or a property page. Compared exactly, as strings.

/// The page of a descriptor that is carried but not shown.
extern NDBASE_EXPORT const CString PROP_TAB_HIDDEN;

extern NDBASE_EXPORT const CString PROP_TAB_GENERAL;              // 146
extern NDBASE_EXPORT const CString PROP_NAME;                     // 149
extern NDBASE_EXPORT const CString PROP_COLOR;                    // 152
extern NDBASE_EXPORT const CString PROP_PATH;                     // 273, an attached object's file
extern NDBASE_EXPORT const CString PROP_FONT;                     // 180
extern NDBASE_EXPORT const CString PROP_INCLUDE_IN_EXPORT;        // 416
extern NDBASE_EXPORT const CString PROP_INCLUDE_BRANCH_IN_EXPORT; // 370
extern NDBASE_EXPORT const CString PROP_BOUNDARY_FILL_COLOR;      // 178
extern NDBASE_EXPORT const CString PROP_BOUNDARY_COLOR;           // 160
extern NDBASE_EXPORT const CString PROP_BOUNDARY_DASH_STYLE;      // 681
extern NDBASE_EXPORT const CString PROP_BOUNDARY_LINE_WIDTH;      // 682
extern NDBASE_EXPORT const CString PROP_BOUNDARY_ROUNDNESS;       // 683
extern NDBASE_EXPORT const CString PROP_BRANCH_COLOR;             // 158
extern NDBASE_EXPORT const CString PROP_PAGE_COLOR;               // 260
extern NDBASE_EXPORT const CString PROP_TEXT_COLOR;               // 259
extern NDBASE_EXPORT const CString PROP_GRADIENT_HORIZONTAL;      // 714
extern NDBASE_EXPORT const CString PROP_TAB_BRANCHES;             // 257
extern NDBASE_EXPORT const CString PROP_BRANCH_BG_COLOR;          // 256
extern NDBASE_EXPORT const CString PROP_BRANCH_BG_COLOR_1;        // 712
extern NDBASE_EXPORT const CString PROP_VERTICAL_BRANCH_GAP;      // 210
extern NDBASE_EXPORT const CString PROP_HORIZONTAL_BRANCH_GAP;    // 212
extern NDBASE_EXPORT const CString PROP_SHOW_BRANCH_CONNECTIONS;  // 216
extern NDBASE_EXPORT const CString PROP_MIN_BRANCH_LENGTH;        // 221
extern NDBASE_EXPORT const CString PROP_MIN_BRANCH_HEIGHT;        // 222
extern NDBASE_EXPORT const CString PROP_TAB_PICTURE;              // 269
extern NDBASE_EXPORT const CString PROP_PICTURE_PATH;             // 268, a node's picture
extern NDBASE_EXPORT const CString PROP_PICTURE_WIDTH;            // 267
extern NDBASE_EXPORT const CString PROP_PICTURE_HEIGHT;           // 266
extern NDBASE_EXPORT const CString PROP_OPACITY;                  // 521
extern NDBASE_EXPORT const CString PROP_MAINTAIN_ASPECT_RATIO;    // 417
extern NDBASE_EXPORT const CString PROP_BOUNDARY;                 // 161
extern NDBASE_EXPORT const CString PROP_BRANCH_TYPE;              // 272
extern NDBASE_EXPORT const CString PROP_BASE_TYPE;                // 253
extern NDBASE_EXPORT const CString PROP_BG_COLOR;                 // 154
extern NDBASE_EXPORT const CString PROP_TAB_TEXT;                 // 262
extern NDBASE_EXPORT const CString PROP_ALIGNMENT;                // 261
extern NDBASE_EXPORT const CString PROP_TEXT_BG_COLOR;            // 179
extern NDBASE_EXPORT const CString PROP_FONT_FACE;                // 156
extern NDBASE_EXPORT const CString PROP_FONT_SIZE;                // 153
extern NDBASE_EXPORT const CString PROP_FONT_STYLE;               // 155
extern NDBASE_EXPORT const CString PROP_BOLD;                     // 159
extern NDBASE_EXPORT const CString PROP_ITALIC;                   // 163
extern NDBASE_EXPORT const CString PROP_LINE_WIDTH;               // 122
extern NDBASE_EXPORT const CString PROP_LINK_PATH;                // 191
/// No label: the type name of the link class to attach ("CFileLink", "CUrlLink", "CMailLink")
/// or "None".
extern NDBASE_EXPORT const CString PROP_LINK_TYPE;           // 77001
extern NDBASE_EXPORT const CString PROP_LINE_COLOR;          // 329
extern NDBASE_EXPORT const CString PROP_HOVER_COLOR;         // 522
extern NDBASE_EXPORT const CString PROP_WORD_WRAP;           // 542
extern NDBASE_EXPORT const CString PROP_BORDER_ROUNDNESS;    // 715
extern NDBASE_EXPORT const CString PROP_BORDER_COLOR;        // 717
extern NDBASE_EXPORT const CString PROP_LAYOUT;              // 189
extern NDBASE_EXPORT const CString PROP_ALIGN_LEFT;          // 263
extern NDBASE_EXPORT const CString PROP_ALIGN_CENTER;        // 264
extern NDBASE_EXPORT const CString PROP_ALIGN_RIGHT;         // 265
extern NDBASE_EXPORT const CString PROP_EMAIL_ADDRESS;       // 195
extern NDBASE_EXPORT const CString PROP_FRAME_COLOR;         // 328
extern NDBASE_EXPORT const CString PROP_FRAME_WIDTH;         // 327
extern NDBASE_EXPORT const CString PROP_URL;                 // 194
extern NDBASE_EXPORT const CString PROP_OPEN_IN_NEW_WINDOW;  // 193
extern NDBASE_EXPORT const CString PROP_KEYWORDS;            // 483
extern NDBASE_EXPORT const CString PROP_PICTURE_NAME;        // 523
extern NDBASE_EXPORT const CString PROP_SHOW_RESOURCES;      // 661
extern NDBASE_EXPORT const CString PROP_SHOW_TASK_NAME;      // 688
extern NDBASE_EXPORT const CString PROP_TASK_FILL_COLOR;     // 662
extern NDBASE_EXPORT const CString PROP_TASK_BORDER_COLOR;   // 663
extern NDBASE_EXPORT const CString PROP_SHOW_TASK_INFO_MAP;  // 686, the whole map
extern NDBASE_EXPORT const CString PROP_SHOW_TASK_INFO_NODE; // 690, one node
