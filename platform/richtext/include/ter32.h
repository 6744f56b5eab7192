#pragma once

// The rich-text control "Ter32Class" ("ter32ex.dll"), reached by ordinal: each operation is the
// export "Ordinal<N>", declared here for the program that links the control's library.
//
// The first argument is the control's window (except for 33). A position is a line of the
// text's layout and a column in it; a column of -1 makes the line an absolute character position.
// In a line's text 21 ends a paragraph, 19 a table cell and 24 stands for a picture. Line and
// selected texts are UTF-16, one unit per column; other texts are UTF-8. A "repaint" argument
// repaints the control when nonzero.

#include <windows.h>

#pragma GCC visibility push(default)

#define TER_CLASS "Ter32Class"

#define TER_PARA_END 21
#define TER_CELL_END 19
#define TER_PICTURE 24

/// The notice that a hyperlink field was clicked: data points at a TerLinkNotice.
#define TER_NOTIFY_LINK 2726

/// Formats of 30 (chosen with 48).
#define TER_FORMAT_NATIVE 0
#define TER_FORMAT_TEXT 1
#define TER_FORMAT_RTF 3
#define TER_FORMAT_HTML 4

/// Queries of 497.
#define TER_INFO_LINES 1
#define TER_INFO_PICTURES 3
#define TER_INFO_SELECTED 19
#define TER_INFO_SEL_LINE 20
#define TER_INFO_SEL_COLUMN 21

/// Commands, sent as WM_COMMAND.
#define TER_CMD_DELETE 606
#define TER_CMD_CUT 628
#define TER_CMD_COPY 629
#define TER_CMD_PASTE 630
#define TER_CMD_JOIN_LINE 617
#define TER_CMD_UNDO 638
#define TER_CMD_CENTER 657
#define TER_CMD_RIGHT 658
#define TER_CMD_RULER 680
#define TER_CMD_SPLIT_CELL 696
#define TER_CMD_MERGE_CELLS 697
#define TER_CMD_CTRL_MODE 710
#define TER_CMD_REDO 747
#define TER_CMD_LEFT 772
#define TER_CMD_SPELL_MODE 776

/// Style bits of 11 and 44.
#define TER_ULINE 1
#define TER_BOLD 2
#define TER_ITALIC 4
#define TER_SUPSCR 16
#define TER_SUBSCR 32
/// A hyperlink; 11 only takes it off the selection.
#define TER_HLINK 0x4000

extern "C" {

struct TerLinkNotice
{
    INT field; // the field's index in the text
    char address[2048];
};

typedef int(CALLBACK* TerNotifyProc)(HWND hWnd, int code, LPARAM value, LPVOID data);

// Set-up
BOOL Ordinal33(HINSTANCE hInstance);
BOOL Ordinal135(HWND hWnd, BOOL on, DWORD flags);
BOOL Ordinal223(HWND hWnd, BOOL on, DWORD flags);
BOOL Ordinal348(HWND hWnd, BOOL on, DWORD flags);
BOOL Ordinal411(HWND hWnd, BOOL on, DWORD flags);
BOOL Ordinal536(HWND hWnd, BOOL on, DWORD flags);
BOOL Ordinal595(HWND hWnd, BOOL on, DWORD flags);
BOOL Ordinal87(HWND hWnd, TerNotifyProc proc);
BOOL Ordinal98(HWND hWnd, LPVOID value);
LPVOID Ordinal99(HWND hWnd);
BOOL Ordinal612(HWND hWnd, int value);
/// Extensions separated by commas (".avi, .mpg"): pictures of such files are not inserted.
BOOL Ordinal635(HWND hWnd, LPCSTR extensions);
/// The picture shown for a picture whose file cannot be read.
BOOL Ordinal637(HWND hWnd, LPCSTR path);
BOOL Ordinal539(HWND hWnd, COLORREF colour, BOOL repaint);

// Content
/// Replaces the text by a block (own format, RTF, HTML with the add-on, else plain text); a
/// null block or size 0 empties the control. The block stays the caller's.
BOOL Ordinal31(HWND hWnd, HGLOBAL block, LONG size, BOOL reserved, BOOL repaint);
/// The whole text in the format chosen with 48, in a block the caller frees; null on failure.
HGLOBAL Ordinal30(HWND hWnd, LONG* size);
BOOL Ordinal48(HWND hWnd, int format);
/// Reloads every picture bound to a file (144) from it.
BOOL Ordinal47(HWND hWnd, BOOL repaint);
/// The line's text (at most size - 1 units and a zero) and the font of each column (may be
/// null); answers the line's length in columns, -1 for no such line.
int Ordinal162(HWND hWnd, LONG line, WCHAR* text, int size, int* fonts);
LONG Ordinal497(HWND hWnd, int what);
/// The selected text, at most size - 1 units and a zero; answers its length, -1 without one.
int Ordinal164(HWND hWnd, WCHAR* text, int size);

// Caret and selection
/// Places the caret; line -1 puts it at the end of the text.
BOOL Ordinal17(HWND hWnd, LONG line, int column, BOOL repaint);
/// With *column preset to -1, *line receives the absolute position.
BOOL Ordinal18(HWND hWnd, LONG* line, int* column);
/// Selects from the first position up to (without) the second.
BOOL Ordinal16(HWND hWnd, LONG firstLine, int firstColumn, LONG lastLine, int lastColumn,
               BOOL repaint);
BOOL Ordinal24(HWND hWnd, BOOL repaint);
/// The selection's ends (false without one); columns preset to -1 ask for absolute positions.
BOOL Ordinal400(HWND hWnd, LONG* firstLine, int* firstColumn, LONG* lastLine, int* lastColumn);
/// The position at a point of the window's client area.
BOOL Ordinal170(HWND hWnd, int x, int y, LONG* line, int* column);
/// The client point of a position, as MAKELONG(x, y); -1 for no such position.
LONG Ordinal165(HWND hWnd, int flags, LONG line, int column);

// Editing
/// Inserts at the caret, replacing a selection; font -1 is the font at the caret. Character 21,
/// "\r\n" and "\n" end paragraphs.
BOOL Ordinal82(HWND hWnd, LPCSTR text, int font, int para, BOOL repaint);
/// Deletes the selection; false without one.
BOOL Ordinal161(HWND hWnd, BOOL repaint);
/// Places a named marker (line -1 and column -1: at the caret).
BOOL Ordinal226(HWND hWnd, LONG line, int column, LPCSTR name);
/// Finds a marker from the position on; moves the caret to it when found.
BOOL Ordinal227(HWND hWnd, LONG from, LPCSTR name, int reserved, BOOL repaint);
/// Removes the marker of that name at the position.
BOOL Ordinal634(HWND hWnd, LONG line, int column, int reserved, LPCSTR name);
BOOL Ordinal210(HWND hWnd);
/// While the value is nonzero, editing operations join one undo step; -1 reads the value.
int Ordinal508(HWND hWnd, int value);
/// Repaints the control; nonzero lays the whole text out again first (after loading or sizing).
BOOL Ordinal97(HWND hWnd, BOOL relayout);

// Commands
/// Nonzero when the command is greyed.
BOOL Ordinal51(HWND hWnd, int id);
/// MF_CHECKED (8) when the command is checked.
UINT Ordinal52(HWND hWnd, int id);

// Format
/// The font at the caret (109) or at a position (108; line -1 is the caret).
int Ordinal109(HWND hWnd);
int Ordinal108(HWND hWnd, LONG line, int column);
/// face: LF_FACESIZE chars; points; style bits.
BOOL Ordinal44(HWND hWnd, int font, LPSTR face, int* points, UINT* style);
BOOL Ordinal59(HWND hWnd, int font, COLORREF* text, COLORREF* back);
/// Sets or clears a style bit on the selection, or for what is typed next.
BOOL Ordinal11(HWND hWnd, UINT bit, BOOL on, BOOL repaint);
BOOL Ordinal12(HWND hWnd, COLORREF colour, BOOL repaint);
BOOL Ordinal58(HWND hWnd, COLORREF colour, BOOL repaint);
BOOL Ordinal13(HWND hWnd, LPCSTR face, BOOL repaint);
BOOL Ordinal14(HWND hWnd, int points, BOOL repaint);
BOOL Ordinal75(HWND hWnd, LPCSTR face, int points, UINT style, COLORREF colour, COLORREF back);

// Spelling marks: columns first to last (inclusive) of a line.
BOOL Ordinal521(HWND hWnd, LONG line, int first, int last, BOOL mark, BOOL repaint);

// Tables
/// Inserts a table of rows x columns at the caret.
BOOL Ordinal71(HWND hWnd, int rows, int columns, BOOL repaint);
/// The table, row and column of the caret's cell; false outside a table.
BOOL Ordinal351(HWND hWnd, int* table, int* row, int* column);
/// Puts the caret at the start of a cell of a table (numbered from 1 in the text's order).
BOOL Ordinal112(HWND hWnd, int table, int row, int column, int reserved = 0, BOOL repaint = FALSE);
/// The caret table's row count (rows nonzero) or column count; -1 outside a table.
LONG Ordinal557(HWND hWnd, int rows);
/// The identifier given to the caret's table (the innermost one) with 496, 0 for a table never
/// given one, -1 outside a table. The second argument is reserved (-1).
int Ordinal495(HWND hWnd, int reserved);
/// Gives the caret's table (the innermost one) an identifier; false outside a table.
BOOL Ordinal496(HWND hWnd, int reserved, int id);
/// Puts the caret at the start (or, with atEnd, the end) of a cell (row and column from 0) of
/// the table with that identifier; false when there is no such cell.
BOOL Ordinal493(HWND hWnd, int id, int row, int column, BOOL repaint, BOOL atEnd);
/// Selects the content of the caret's cell; false outside a table.
BOOL Ordinal533(HWND hWnd, int reserved);
/// The cell of a position (line -1: the caret's) as a negative code, 0 outside a table.
LONG Ordinal141(HWND hWnd, LONG line, int column);
/// How many tables hold the cell of a code that 141 gave negated: 1 for a table of the text, 2
/// for one nested in a cell of it; 0 for no cell.
int Ordinal383(HWND hWnd, LONG cell);
/// Inserts a row before or after the caret's row.
BOOL Ordinal129(HWND hWnd, BOOL before, BOOL repaint);
/// Inserts columns before or after the caret's column.
BOOL Ordinal128(HWND hWnd, BOOL before, int count, BOOL repaint);
/// Deletes the row (3) or the column (2) of the caret's cell; the last one takes the table.
BOOL Ordinal155(HWND hWnd, int what, BOOL repaint);
/// Selects a whole table (0 or -1: the caret's); false when there is none.
BOOL Ordinal544(HWND hWnd, int table, int reserved);
/// Border widths in twips (-1 leaves a side) of the selected cells or the caret's (target 1) or
/// of every cell of the caret's table (4).
BOOL Ordinal594(HWND hWnd, int target, int top, int bottom, int left, int right, int reserved,
                BOOL repaint);
/// Border colours of the cells as for 594.
BOOL Ordinal468(HWND hWnd, int target, COLORREF top, COLORREF bottom, COLORREF left, COLORREF right,
                BOOL repaint);
/// The border colours of the caret's cell; false outside a table.
BOOL Ordinal470(HWND hWnd, int reserved, COLORREF* left, COLORREF* right, COLORREF* top,
                COLORREF* bottom);
/// Shading of the cells as for 594.
BOOL Ordinal193(HWND hWnd, int target, COLORREF colour, BOOL repaint);

// Lists: a list definition has nine levels (0 to 8), each with an RTF number format (0
// decimal, 1 and 2 upper and lower Roman, 3 and 4 upper and lower letter, 23 bullet, 255 none)
// and a level text ("~1~." numbers, a bullet's one character 1 to 6 chooses its symbol). A
// paragraph refers to a list override of a list, at a level. Level texts are read into 32 bytes.
/// Creates a list definition; its id (from 1), 0 on failure.
int Ordinal440(HWND hWnd, int reserved1, int reserved2, int reserved3, LPCSTR name, int reserved4,
               int reserved5);
/// Creates an override of the list; its id (from 1), 0 on failure.
int Ordinal430(HWND hWnd, int reserved1, int reserved2, int reserved3, int list, int reserved4,
               int reserved5);
/// Sets a level of a list (isList) or of an override's list, whose paragraphs follow it.
BOOL Ordinal433(HWND hWnd, BOOL isList, int id, int level, int reserved1, int format, int reserved2,
                LPCSTR text, int reserved3, int flags);
BOOL Ordinal450(HWND hWnd, BOOL isList, int id, int level, int reserved1, int* format,
                int reserved2, LPSTR text, int reserved3, int flags);
/// Puts the selected paragraphs (or the caret's) into the override at the level.
BOOL Ordinal434(HWND hWnd, int reserved1, int reserved2, int override, int level, BOOL repaint);
/// Sets the level of the selected list paragraphs; relative -1 adds level to theirs.
BOOL Ordinal578(HWND hWnd, int level, int relative, BOOL repaint);
/// Takes the selected paragraphs out of their lists.
BOOL Ordinal577(HWND hWnd, int reserved1, int format, int reserved2, int reserved3, int reserved4,
                int reserved5, BOOL repaint);
/// The caret paragraph's list: whether it is in one, a bullet level, its level and override
/// (0 without a list) and its level text.
BOOL Ordinal581(HWND hWnd, BOOL* inList, BOOL* bullet, int* level, int* override, LPSTR text);
/// The caret paragraph's level and override; false outside a list.
BOOL Ordinal446(HWND hWnd, int* level, int* override);
/// The list of an override, -1 for none.
int Ordinal449(HWND hWnd, int override);
/// 1 with the level when the paragraph of the line is in a list, else 0.
int Ordinal197(HWND hWnd, int reserved1, LONG line, int reserved2, int reserved3, int* level,
               int reserved4, int reserved5);

// Pictures and links
/// Inserts the picture of a file at the caret; answers its index, -1 on failure.
int Ordinal126(HWND hWnd, LPCSTR path, int width, int height, BOOL repaint);
/// get 0: binds the picture to the file path; get 1: copies its file (MAX_PATH) to path.
BOOL Ordinal144(HWND hWnd, int picture, int get, LPSTR path);
/// Saves the picture in the format its file's extension names (.jpg, .gif, .bmp, .png); false
/// when the control cannot write that format or the file.
BOOL Ordinal146(HWND hWnd, int picture, LPCSTR path);
/// The position of a picture, counted in the text's order.
BOOL Ordinal378(HWND hWnd, int picture, LONG* line, int* column);
/// The picture's hyperlink (MAX_PATH bytes); false without one.
BOOL Ordinal636(HWND hWnd, int picture, LPSTR link);
/// Whether the caret (line -1) or a position is on a hyperlink; address gets it (2048 bytes).
BOOL Ordinal186(HWND hWnd, LONG line, int column, LPSTR address);
/// Makes the selection a hyperlink to the address.
BOOL Ordinal523(HWND hWnd, LPCSTR address, BOOL repaint);
/// Removes the hyperlink at the position (line -1: the caret), keeping its text.
BOOL Ordinal215(HWND hWnd, LONG line, int column, BOOL repaint);
/// Gives the hyperlink at the selection's start (or the caret) a new address, which also
/// becomes its field data; false on none.
BOOL Ordinal464(HWND hWnd, LPCSTR text);
/// Finds the first hyperlink field that starts at or after (*line, *column): its text and its
/// data as written ("address" \o "tip"; 3000 bytes each), and where it starts. False when
/// there is none.
BOOL Ordinal462(HWND hWnd, LPSTR text, LPSTR data, LONG* line, int* column);
/// Selects the hyperlink field at the caret (as 462 found it); false when there is none.
BOOL Ordinal186Field(HWND hWnd, LPCSTR text, LPCSTR data, BOOL select);
}

/// 186 with a field's text and data, as 462 gave them, selects that field at the caret.
inline BOOL Ordinal186(HWND hWnd, LPCSTR text, LPCSTR data, BOOL select)
{
    return Ordinal186Field(hWnd, text, data, select);
}

#pragma GCC visibility pop
