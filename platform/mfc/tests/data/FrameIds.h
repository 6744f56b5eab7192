// Resource ids of the frame, document and control bar tests.
#pragma once

#define IDR_MAINFRAME 300
#define IDR_NOTETYPE 301
#define IDD_NOTEBAR 302
#define ID_NOTE_APPEND 0x8300
#define ID_NOTE_BOLD 0x8301
#define ID_NOTE_ROUTE 0x8302
#define ID_NOTE_NOWHERE 0x8303
#define ID_INDICATOR_WORDS 0x8310
#define IDC_NOTEBAR_EDIT 1001
