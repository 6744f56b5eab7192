#pragma once

#include <afxstr.h>

namespace inspector::internal {

/// What a character typed into a numbers-only field does.
struct NumberKey
{
    bool passThrough = false; // let the field insert the character itself
    bool replace = false;     // set the field to text, caret at its end
    CString text;
};

/// Decides a typed character for a field that holds text with the selection [selStart, selEnd)
/// and must keep an integer within [minimum, maximum] while typing.
NumberKey FilterNumberKey(const CString& text, int selStart, int selEnd, char typed, int minimum,
                          int maximum);

} // namespace inspector::internal
