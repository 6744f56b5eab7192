#pragma once

#include <afxstr.h>

// Property identifiers: the decimal texts of the main program's string-table entries that label
// a property or a property page. Compared exactly, as strings.

/// The page of a descriptor that is carried but not shown.
extern const CString PROP_TAB_HIDDEN;

extern const CString PROP_TAB_GENERAL;              // 146
extern const CString PROP_NAME;                     // 149
extern const CString PROP_COLOR;                    // 152
extern const CString PROP_PATH;                     // 273, an attached object's file
extern const CString PROP_FONT;                     // 180
extern const CString PROP_INCLUDE_IN_EXPORT;        // 416
extern const CString PROP_INCLUDE_BRANCH_IN_EXPORT; // 370
extern const CString PROP_BOUNDARY_FILL_COLOR;      // 178
extern const CString PROP_BOUNDARY_COLOR;           // 160
extern const CString PROP_BOUNDARY_DASH_STYLE;      // 681
extern const CString PROP_BOUNDARY_LINE_WIDTH;      // 682
extern const CString PROP_BOUNDARY_ROUNDNESS;       // 683
extern const CString PROP_BRANCH_COLOR;             // 158
extern const CString PROP_PAGE_COLOR;               // 260
extern const CString PROP_TEXT_COLOR;               // 259
extern const CString PROP_GRADIENT_HORIZONTAL;      // 714
extern const CString PROP_TAB_BRANCHES;             // 257
extern const CString PROP_BRANCH_BG_COLOR;          // 256
extern const CString PROP_BRANCH_BG_COLOR_1;        // 712
extern const CString PROP_VERTICAL_BRANCH_GAP;      // 210
extern const CString PROP_HORIZONTAL_BRANCH_GAP;    // 212
extern const CString PROP_SHOW_BRANCH_CONNECTIONS;  // 216
extern const CString PROP_MIN_BRANCH_LENGTH;        // 221
extern const CString PROP_MIN_BRANCH_HEIGHT;        // 222
extern const CString PROP_TAB_PICTURE;              // 269
extern const CString PROP_PICTURE_PATH;             // 268, a node's picture
extern const CString PROP_PICTURE_WIDTH;            // 267
extern const CString PROP_PICTURE_HEIGHT;           // 266
extern const CString PROP_OPACITY;                  // 521
extern const CString PROP_MAINTAIN_ASPECT_RATIO;    // 417
extern const CString PROP_BOUNDARY;                 // 161
extern const CString PROP_BRANCH_TYPE;              // 272
extern const CString PROP_BASE_TYPE;                // 253
extern const CString PROP_BG_COLOR;                 // 154
extern const CString PROP_TAB_TEXT;                 // 262
extern const CString PROP_ALIGNMENT;                // 261
extern const CString PROP_TEXT_BG_COLOR;            // 179
extern const CString PROP_FONT_FACE;                // 156
extern const CString PROP_FONT_SIZE;                // 153
extern const CString PROP_FONT_STYLE;               // 155
extern const CString PROP_BOLD;                     // 159
extern const CString PROP_ITALIC;                   // 163
extern const CString PROP_LINE_WIDTH;               // 122
extern const CString PROP_LINK_PATH;                // 191
/// No label: the type name of the link class to attach ("CFileLink", "CUrlLink", "CMailLink")
/// or "None".
extern const CString PROP_LINK_TYPE;           // 77001
extern const CString PROP_LINE_COLOR;          // 329
extern const CString PROP_HOVER_COLOR;         // 522
extern const CString PROP_WORD_WRAP;           // 542
extern const CString PROP_BORDER_ROUNDNESS;    // 715
extern const CString PROP_BORDER_COLOR;        // 717
extern const CString PROP_LAYOUT;              // 189
extern const CString PROP_ALIGN_LEFT;          // 263
extern const CString PROP_ALIGN_CENTER;        // 264
extern const CString PROP_ALIGN_RIGHT;         // 265
extern const CString PROP_EMAIL_ADDRESS;       // 195
extern const CString PROP_FRAME_COLOR;         // 328
extern const CString PROP_FRAME_WIDTH;         // 327
extern const CString PROP_URL;                 // 194
extern const CString PROP_OPEN_IN_NEW_WINDOW;  // 193
extern const CString PROP_KEYWORDS;            // 483
extern const CString PROP_PICTURE_NAME;        // 523
extern const CString PROP_SHOW_RESOURCES;      // 661
extern const CString PROP_SHOW_TASK_NAME;      // 688
extern const CString PROP_TASK_FILL_COLOR;     // 662
extern const CString PROP_TASK_BORDER_COLOR;   // 663
extern const CString PROP_SHOW_TASK_INFO_MAP;  // 686, the whole map
extern const CString PROP_SHOW_TASK_INFO_NODE; // 690, one node
