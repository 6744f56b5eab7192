/*
 * Gives dialogs their keyboard behaviour: Tab, arrows, mnemonics, Enter and Escape.
 * IsDialogMessageA takes a message from the caller's loop, asks the target control through
 * WM_GETDLGCODE what it wants for itself, and then either acts on the key or dispatches the
 * message. The searches for the next control share the order given by CollectControls and wrap
 * around its ends. Focus moves go through SetDialogFocus, while Enter and Escape become WM_COMMAND
 * messages to the dialog. No state is kept between calls; the focus and the control list are read
 * afresh.
 */
#include "DialogState.h"

#include <windows.h>

#include <platform/Text.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::dialog::CollectControls;
using platform::dialog::IsUsable;
using platform::dialog::SetDialogFocus;

namespace {

LONG Style(HWND hWnd)
{
    return GetWindowLongA(hWnd, GWL_STYLE);
}

// With a message the control can answer for that very key; with null it only tells its general
// kind.
UINT DlgCode(HWND hWnd, const MSG* msg)
{
    return static_cast<UINT>(
        SendMessageA(hWnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// The control a message of hDlg's windows concerns: the window itself, or the dialog when the
// message went to a window outside the dialog's controls but inside the dialog.
bool BelongsTo(HWND hDlg, HWND hWnd)
{
    return hWnd == hDlg || IsChild(hDlg, hWnd);
}

// The mnemonic character of a control's text ('&x'), upper-cased; 0 when it has none.
char32_t Mnemonic(HWND hWnd)
{
    const int length = GetWindowTextLengthA(hWnd);
    if (length <= 0)
        return 0;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hWnd, text.data(), length + 1)));
    // "&&" stands for a literal ampersand and is skipped as a pair, so "A && &B" yields 'B'. A
    // lone '&' at the end is ignored because a character must follow it.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // Four bytes are the longest UTF-8 sequence, so the whole character after '&' is included
        // whatever its length.
        const std::u16string rest = platform::Utf16FromUtf8(text.substr(i + 1, 4));
        return rest.empty() ? 0 : platform::ToUpperChar(rest[0]);
    }
    return 0;
}

// The control that takes the focus for a static text's or group box's mnemonic: the next one
// in order that can have it.
HWND ControlAfter(const std::vector<HWND>& controls, size_t index)
{
    // Starting at 1 and stopping before the size leaves out the label itself; null means no other
    // control can take the focus.
    for (size_t step = 1; step < controls.size(); ++step) {
        HWND c = controls[(index + step) % controls.size()];
        const UINT code = DlgCode(c, nullptr);
        const bool groupBox = (code & DLGC_STATIC)
                              || ((code & DLGC_BUTTON) && (Style(c) & BS_TYPEMASK) == BS_GROUPBOX);
        if (IsUsable(c) && !groupBox)
            return c;
    }
    return nullptr;
}

// Carries out a mnemonic: true when some control has it.
bool HandleMnemonic(HWND hDlg, WPARAM ch)
{
    const char32_t wanted = platform::ToUpperChar(static_cast<char32_t>(ch));
    if (!wanted)
        return false;
    std::vector<HWND> controls;
    CollectControls(hDlg, controls);
    if (controls.empty())
        return false;
    const auto focus = std::find(controls.begin(), controls.end(), GetFocus());
    // Without a focused control the start is the last index, so the first step lands on control 0.
    const size_t start = focus == controls.end() ? controls.size() - 1
                                                 : static_cast<size_t>(focus - controls.begin());
    // Running up to and including the size tries the focused control last. With 5 controls and the
    // focus on 3 the order is 4, 0, 1, 2, 3, so other controls with the same mnemonic come first.
    for (size_t step = 1; step <= controls.size(); ++step) {
        const size_t index = (start + step) % controls.size();
        HWND c = controls[index];
        if (!IsUsable(c))
            continue;
        const UINT code = DlgCode(c, nullptr);
        // In a static with SS_NOPREFIX an '&' is plain text, not a mnemonic.
        if ((code & DLGC_STATIC) && (Style(c) & SS_NOPREFIX))
            continue;
        if (Mnemonic(c) != wanted)
            continue;
        const LONG kind = Style(c) & BS_TYPEMASK;
        // Labels and group boxes pass the focus on to a following control. The mnemonic counts as
        // handled even when none can take it.
        if ((code & DLGC_STATIC) || ((code & DLGC_BUTTON) && kind == BS_GROUPBOX)) {
            if (HWND next = ControlAfter(controls, index))
                SetDialogFocus(hDlg, next);
        } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            // A push button is clicked without a focus move from here; the check and radio kinds
            // below get the focus before their click.
            SendMessageA(c, BM_CLICK, 0, 0);
        } else if (code & (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
            SetDialogFocus(hDlg, c);
            SendMessageA(c, BM_CLICK, 0, 0);
        } else {
            SetDialogFocus(hDlg, c);
        }
        return true;
    }
    return false;
}

// Enter: the focused push button, else the default one, else IDOK.
void PressDefault(HWND hDlg, HWND focus)
{
    int id = IDOK;
    HWND button = nullptr;
    if (focus && IsChild(hDlg, focus)
        && (DlgCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        button = focus;
        id = GetDlgCtrlID(focus);
    } else {
        const LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
        // The high word tells whether the dialog has a default id and the low word holds it;
        // otherwise IDOK stays.
        if (HIWORD(def) == DC_HASDEFID)
            id = LOWORD(def);
        // May be null when no control has the id. The command is still sent, so a dialog without
        // an OK button can react to Enter.
        button = GetDlgItem(hDlg, id);
    }
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void Dispatch(MSG* msg)
{
    TranslateMessage(msg);
    DispatchMessageA(msg);
}

} // namespace

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    std::vector<HWND> controls;
    CollectControls(hDlg, controls);
    const size_t n = controls.size();
    if (n == 0)
        return nullptr;
    const auto found = std::find(controls.begin(), controls.end(), hCtl);
    size_t index;
    if (found != controls.end())
        index = static_cast<size_t>(found - controls.begin());
    else
        index = bPrevious ? 0 : n - 1; // so the first step lands on the first or last control
    // The last step comes back to the starting control. Adding n before subtracting keeps the
    // unsigned index from wrapping below zero: going back from 0 with n = 4 gives (0 + 4 - 1) % 4
    // = 3.
    for (size_t step = 1; step <= n; ++step) {
        const size_t i = bPrevious ? (index + n - step) % n : (index + step) % n;
        HWND c = controls[i];
        if (IsUsable(c) && (Style(c) & WS_TABSTOP))
            return c;
    }
    // When nothing qualifies, a known hCtl is returned unchanged and an unknown one gives null.
    return found != controls.end() ? hCtl : nullptr;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    std::vector<HWND> controls;
    CollectControls(hDlg, controls);
    const auto found = std::find(controls.begin(), controls.end(), hCtl);
    if (found == controls.end())
        return controls.empty() ? nullptr : GetNextDlgTabItem(hDlg, nullptr, bPrevious);
    // The group runs from the control with WS_GROUP at or before hCtl to the next one with it.
    size_t first = static_cast<size_t>(found - controls.begin());
    // Stops at index 0 even if that control lacks WS_GROUP. With WS_GROUP on controls 1 and 4 and
    // hCtl at 2, first is 1 and last is 4, so going forward tries 3 and then 1.
    while (first > 0 && !(Style(controls[first]) & WS_GROUP))
        --first;
    size_t last = first + 1;
    while (last < controls.size() && !(Style(controls[last]) & WS_GROUP))
        ++last;
    const size_t n = last - first;
    const size_t index = static_cast<size_t>(found - controls.begin()) - first;
    for (size_t step = 1; step < n; ++step) {
        const size_t i = bPrevious ? (index + n - step) % n : (index + step) % n;
        if (IsUsable(controls[first + i]))
            return controls[first + i];
    }
    return hCtl;
}

BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg)
{
    // FALSE leaves the message to the caller. After TRUE it has been dealt with, dispatching
    // included, so the caller must not dispatch it again.
    if (!hDlg || !lpMsg || !IsWindow(hDlg) || !lpMsg->hwnd || !BelongsTo(hDlg, lpMsg->hwnd))
        return FALSE;
    const UINT message = lpMsg->message;
    if (message != WM_KEYDOWN && message != WM_CHAR && message != WM_SYSCHAR) {
        Dispatch(lpMsg);
        return TRUE;
    }
    const UINT code = DlgCode(lpMsg->hwnd, lpMsg);
    // Tested before any navigation, so a control that asks for this message gets even Enter and
    // Escape.
    if (code & DLGC_WANTMESSAGE) {
        Dispatch(lpMsg);
        return TRUE;
    }
    HWND focus = GetFocus();
    if (message == WM_SYSCHAR) {
        if (!HandleMnemonic(hDlg, lpMsg->wParam))
            Dispatch(lpMsg);
        return TRUE;
    }
    if (message == WM_CHAR) {
        // Codes below 0x20 are control characters such as Tab (9) or Escape (27), never mnemonics.
        // A control that wants characters keeps its typed letters.
        if ((code & DLGC_WANTCHARS) || lpMsg->wParam < 0x20 || !HandleMnemonic(hDlg, lpMsg->wParam))
            Dispatch(lpMsg);
        return TRUE;
    }

    switch (lpMsg->wParam) {
    case VK_TAB:
        // GetKeyState is negative while a key is down, so Ctrl+Tab falls through to the normal
        // dispatch.
        if (!(code & DLGC_WANTTAB) && GetKeyState(VK_CONTROL) >= 0) {
            const bool back = GetKeyState(VK_SHIFT) < 0;
            if (HWND next = GetNextDlgTabItem(hDlg, focus, back))
                SetDialogFocus(hDlg, next);
            // Returning without Dispatch skips TranslateMessage, so no WM_CHAR follows for the
            // Tab.
            return TRUE;
        }
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (!(code & DLGC_WANTARROWS)) {
            const bool back = lpMsg->wParam == VK_LEFT || lpMsg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(hDlg, focus, back);
            // A group with no other usable control hands back the focused one; the test avoids
            // focusing and clicking it again.
            if (next && next != focus) {
                SetDialogFocus(hDlg, next);
                // An automatic radio button is chosen by moving onto it.
                if ((DlgCode(next, nullptr) & DLGC_RADIOBUTTON)
                    && (Style(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        break;
    case VK_RETURN:
        PressDefault(hDlg, focus);
        return TRUE;
    case VK_ESCAPE: {
        // IDCANCEL is sent even when no such control exists, with a null handle. Only a disabled
        // Cancel button blocks Escape.
        HWND cancel = GetDlgItem(hDlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return TRUE;
        }
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
        return TRUE;
    }
    default:
        break;
    }
    // Reached by keys without a dialog meaning and by Tab or arrows that the control keeps for
    // itself.
    Dispatch(lpMsg);
    return TRUE;
}
