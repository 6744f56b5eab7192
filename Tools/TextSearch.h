#pragma once

#include <afxstr.h>
#include <tools_export.h>

/// Finds search in text from position on. On success position is the match and length the
/// length of search; when nothing is found position becomes -1. A null or empty search returns
/// 0 and changes neither. Without matchCase, ASCII letters compare ignoring case; whole words
/// are bounded by the start or end of the text or a delimiter such as a blank or punctuation.
TOOLS_EXPORT int FindTextA(int& position, int& length, const char* text, const char* search,
                           int matchCase, int wholeWord);
/// 1 when text contains search anywhere.
TOOLS_EXPORT int FindTextA(const char* text, const char* search, int matchCase, int wholeWord);
/// Replaces the first match; 0 when there is none or replacement is null.
TOOLS_EXPORT int ReplaceTextA(CString& text, const char* search, const char* replacement,
                              int matchCase, int wholeWord);
/// Replaces every match from left to right; the search goes on after each inserted text, so a
/// replacement containing the search text is not replaced again. Returns the count.
TOOLS_EXPORT int ReplaceAll(CString& text, const char* search, const char* replacement,
                            int matchCase, int wholeWord);
