/*
 * Reads and writes a dialog's controls by their id. GetDlgItem turns the id into a window handle,
 * and the text, number and button functions build on it, so an unknown id ends in their failure
 * value with the last error set by that lookup. CheckRadioButton walks the children itself because
 * it works on a range of ids. Nothing is stored here; the state lives in the windows.
 */
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Only direct children are looked at, and the first match in z-order wins when ids repeat.
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == nIDDlgItem)
            return c;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    HWND hCtl = GetDlgItem(hDlg, nIDDlgItem);
    return hCtl ? SendMessageA(hCtl, Msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    HWND hCtl = GetDlgItem(hDlg, nIDDlgItem);
    return hCtl ? SetWindowTextA(hCtl, lpString) : FALSE;
}

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    // Emptied before the lookup, so the caller reads a terminated string even when the control is
    // not found.
    if (lpString && cchMax > 0)
        lpString[0] = '\0';
    HWND hCtl = GetDlgItem(hDlg, nIDDlgItem);
    if (!hCtl || !lpString || cchMax <= 0)
        return 0;
    return static_cast<UINT>(GetWindowTextA(hCtl, lpString, cchMax));
}

BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned)
{
    char text[16];
    if (bSigned)
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(uValue));
    else
        std::snprintf(text, sizeof(text), "%u", uValue);
    return SetDlgItemTextA(hDlg, nIDDlgItem, text);
}

UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned)
{
    // Cleared first so that each early return reports failure. The flag is needed because 0 is
    // also a valid number.
    if (lpTranslated)
        *lpTranslated = FALSE;
    HWND hCtl = GetDlgItem(hDlg, nIDDlgItem);
    if (!hCtl)
        return 0;
    const int length = GetWindowTextLengthA(hCtl);
    // The extra character holds the terminator GetWindowTextA writes; the resize then cuts the
    // string to the characters really copied.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hCtl, text.data(), length + 1)));
    // Spaces around the number are allowed; anything else, or a value out of range, is not.
    size_t begin = text.find_first_not_of(' ');
    const size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        return 0;
    const std::string number = text.substr(begin, end - begin + 1);
    // Only a leading minus followed by digits passes: "-" alone and "+5" are refused, and "-5" is
    // refused when bSigned is FALSE.
    const bool negative = number[0] == '-';
    if ((negative && !bSigned)
        || number.find_first_not_of("0123456789", negative ? 1 : 0) != std::string::npos
        || number.size() == (negative ? 1u : 0u))
        return 0;
    errno = 0;
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    // The value is parsed wider than 32 bits so the limits can be compared: 2147483648 fails as
    // signed but passes as unsigned.
    if (errno == ERANGE || (bSigned && (value < INT_MIN || value > INT_MAX))
        || (!bSigned && value > static_cast<long long>(UINT_MAX)))
        return 0;
    if (lpTranslated)
        *lpTranslated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    HWND hCtl = GetDlgItem(hDlg, nIDButton);
    if (!hCtl)
        return FALSE;
    SendMessageA(hCtl, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    // A missing control also gives 0, the same as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageA(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    bool found = false;
    for (HWND c = GetWindow(hDlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(c);
        if (id < nIDFirstButton || id > nIDLastButton)
            continue;
        // An nIDCheckButton that matches no child in the range leaves the whole range unchecked.
        SendMessageA(c, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
        found = true;
    }
    return found;
}
