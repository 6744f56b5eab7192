/*
 * Gives resource names integer IDs, with no value used twice.
 */
#pragma once

#define IDD_FIXED 201
#define IDD_SIZABLE 202
#define IDC_HELPBUTTON 1001
#define IDS_XML_FILTER 301
#define IDD_DOCK_A 203
#define IDD_DOCK_B 204
#define IDB_FONT_GLYPHS 401
