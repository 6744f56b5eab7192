#pragma once

#include <afxwin.h>

namespace speller::internal {

/// What a text control offers by its class: 0 plain edit, 1 to 3 the rich-edit classes.
int CtrlKind(HWND hWnd);
inline bool IsRich(HWND hWnd)
{
    return CtrlKind(hWnd) != 0;
}

int CharFromPos(HWND hWnd, CPoint point);
CPoint PosFromChar(HWND hWnd, int ch);
int LineFromChar(HWND hWnd, int ch);
int LineIndex(HWND hWnd, int line);
int LineLength(HWND hWnd, int line);
int LineCount(HWND hWnd);
/// First character of the last line plus that line's length.
int TextEnd(HWND hWnd);
CString TextRange(HWND hWnd, int start, int end);
void GetSel(HWND hWnd, int& start, int& end);
void SetSel(HWND hWnd, int start, int end);
/// Pixels.
int LineHeight(HWND hWnd, int line);
/// Word delimiters: " .,?!:);", line feed and carriage return.
bool IsWordDelimiter(char c);
bool IsSentenceDelimiter(char c);
/// The position after the nearest delimiter before ch.
int WordStartBefore(HWND hWnd, int ch);
/// The position of the first delimiter at or after ch.
int WordEndAt(HWND hWnd, int ch);
void RepaintRange(HWND hWnd, int start, int end, bool erase);

/// The library's own module, which holds its resources.
HINSTANCE OwnModule();

} // namespace speller::internal
