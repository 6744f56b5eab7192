/*
 * Decides what one typed character does to a numeric field, without touching any window. The
 * caller gets one of three results: let the field insert the character, replace the whole text,
 * or, with neither flag set, drop the key.
 */
#include "internal/NumberFilter.h"

#include <algorithm>
#include <cstdlib>

namespace inspector::internal {

namespace {

CString WithSign(CString text, char sign)
{
    // An existing sign is replaced, not doubled: "-5" with '+' becomes "+5".
    if (!text.IsEmpty() && (text[0] == '+' || text[0] == '-'))
        text = text.Mid(1);
    return CString(sign) + text;
}

} // namespace

NumberKey FilterNumberKey(const CString& text, int selStart, int selEnd, char typed, int minimum,
                          int maximum)
{
    NumberKey key;
    if (typed == '\b') {
        key.passThrough = true;
        return key;
    }
    if (typed == '-' || typed == '+') {
        // A sign key is always consumed; it flips the whole number when the range allows it.
        if ((typed == '-' && minimum >= 0) || (typed == '+' && maximum < 0))
            return key;
        const CString signedText = WithSign(text, typed);
        const int value = atoi(signedText);
        if (value >= minimum && value <= maximum) {
            key.replace = true;
            key.text = signedText;
        }
        return key;
    }
    if (typed < '0' || typed > '9')
        return key;
    const int length = text.GetLength();
    selStart = std::max(0, std::min(selStart, length));
    selEnd = std::max(selStart, std::min(selEnd, length));
    const CString wouldBe = text.Left(selStart) + CString(typed) + text.Mid(selEnd);
    // The 64-bit value lets a digit typed after 2147483647 compare as too large instead of
    // overflowing int.
    const long long value = atoll(wouldBe);
    if (value > maximum) {
        key.replace = true;
        key.text.Format("%d", maximum);
    } else if (value < minimum) {
        CString minimumText;
        minimumText.Format("%d", minimum);
        // With a minimum of 10, "5" passes because a second digit may follow, while "05" is
        // already two characters long and becomes "10".
        if (wouldBe.GetLength() >= minimumText.GetLength()) {
            key.replace = true;
            key.text = minimumText;
        } else {
            key.passThrough = true; // the user may still be typing
        }
    } else {
        key.passThrough = true;
    }
    return key;
}

} // namespace inspector::internal
