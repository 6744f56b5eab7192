/*
 * Runs the modeless find and replace dialogs and reports what the user does to the owner window
 * through the registered FINDMSGSTRINGA message. Create checks the caller's structure, picks a
 * template and leaves a FindState in t_pending; FindProc takes it on WM_INITDIALOG and files it
 * under the window handle in a map guarded by a mutex, where later messages look it up. Notify
 * writes flags and texts into the caller's FINDREPLACEA before it sends the message. That
 * structure is held by pointer, so it and its buffers must outlive the dialog.
 */
#include "CommDlgState.h"
#include "TemplateWriter.h"

#include <dlgs.h>
#include <windows.h>

#include <platform/Text.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace platform::internal;

namespace {

// One open dialog. fr points at the caller's own structure, so a change the owner makes to its
// flags or hook counts from the next message on, while owner and message are fixed when the dialog
// is created.
struct FindState
{
    LPFINDREPLACEA fr = nullptr;
    HWND owner = nullptr;
    UINT message = 0;
};

std::mutex& StateMutex()
{
    // Allocated once and never freed, so a dialog message that arrives while static objects are
    // being destroyed still finds a live mutex. States keeps its map the same way.
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<HWND, FindState>& States()
{
    static auto* states = new std::map<HWND, FindState>;
    return *states;
}

// The state FindText hands to the dialog's first WM_INITDIALOG, before the window is known.
thread_local FindState* t_pending = nullptr;

// Copies the entry out under the lock, so that FindProc calls hooks and sends messages with the
// mutex free. Those calls can bring further messages to the same dialog, and one thread must not
// lock a std::mutex twice.
bool Lookup(HWND hDlg, FindState& out)
{
    std::lock_guard<std::mutex> lock(StateMutex());
    const auto it = States().find(hDlg);
    if (it == States().end())
        return false;
    out = it->second;
    return true;
}

constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;
constexpr DWORD kDialogStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_SETFONT;
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP;
constexpr DWORD kCheckStyle = BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP;
constexpr DWORD kPushStyle = BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;

std::vector<BYTE> FindTemplate()
{
    TemplateWriter w;
    // The second argument equals the number of Item calls that follow, 10 here and 11 in
    // ReplaceTemplate. Change it together with the items.
    w.Header(kDialogStyle, 10, 236, 62, "Find");
    w.Item(SS_LEFT, 6, 9, 48, 8, -1, kStatic, "Fi&nd what:");
    w.Item(kEditStyle, 54, 7, 114, 12, edt1, kEdit, "");
    w.Item(kCheckStyle, 6, 26, 100, 12, chx1, kButton, "Match &whole word only");
    // Without WS_GROUP this box stays in the group the box above started, so the arrow keys move
    // between the two.
    w.Item(kCheckStyle & ~WS_GROUP, 6, 42, 64, 12, chx2, kButton, "Match &case");
    w.Item(BS_GROUPBOX | WS_GROUP, 107, 26, 68, 28, grp1, kButton, "Direction");
    // WS_GROUP here and on Find Next bounds the radio pair, so checking Up clears Down and touches
    // no other button.
    w.Item(BS_AUTORADIOBUTTON | WS_GROUP, 111, 38, 25, 12, rad1, kButton, "&Up");
    w.Item(BS_AUTORADIOBUTTON, 138, 38, 35, 12, rad2, kButton, "&Down");
    w.Item(BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 182, 5, 50, 14, IDOK, kButton, "&Find Next");
    w.Item(kPushStyle, 182, 23, 50, 14, IDCANCEL, kButton, "Cancel");
    w.Item(kPushStyle, 182, 45, 50, 14, pshHelp, kButton, "&Help");
    return w.Bytes();
}

// Uses the find dialog's ids without the direction group, and adds edt2, psh1 and psh2. The shared
// code therefore asks GetDlgItem before it relies on a control that only one of the two has.
std::vector<BYTE> ReplaceTemplate()
{
    TemplateWriter w;
    w.Header(kDialogStyle, 11, 230, 94, "Replace");
    w.Item(SS_LEFT, 4, 9, 48, 8, -1, kStatic, "Fi&nd what:");
    w.Item(kEditStyle, 54, 7, 114, 12, edt1, kEdit, "");
    w.Item(SS_LEFT, 4, 26, 48, 8, -1, kStatic, "Re&place with:");
    w.Item(kEditStyle, 54, 24, 114, 12, edt2, kEdit, "");
    w.Item(kCheckStyle, 5, 46, 104, 12, chx1, kButton, "Match &whole word only");
    w.Item(kCheckStyle & ~WS_GROUP, 5, 62, 59, 12, chx2, kButton, "Match &case");
    w.Item(BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 174, 4, 50, 14, IDOK, kButton, "&Find Next");
    w.Item(kPushStyle, 174, 21, 50, 14, psh1, kButton, "&Replace");
    w.Item(kPushStyle, 174, 38, 50, 14, psh2, kButton, "Replace &All");
    w.Item(kPushStyle, 174, 55, 50, 14, IDCANCEL, kButton, "Cancel");
    w.Item(kPushStyle, 174, 75, 50, 14, pshHelp, kButton, "&Help");
    return w.Bytes();
}

// Takes at most size bytes, because strnlen stops there when the buffer holds no terminator. A
// null text or a missing control is skipped, which lets Initialise pass the replacement text for a
// find dialog too.
void SetText(HWND hDlg, int id, LPCSTR text, WORD size)
{
    if (!text || !GetDlgItem(hDlg, id))
        return;
    SetDlgItemTextA(hDlg, id, std::string(text, strnlen(text, size)).c_str());
}

// The buttons that act on the search text only work with one.
void UpdateButtons(HWND hDlg)
{
    const bool any = GetWindowTextLengthA(GetDlgItem(hDlg, edt1)) > 0;
    for (int id : {IDOK, psh1, psh2})
        if (HWND button = GetDlgItem(hDlg, id))
            EnableWindow(button, any);
}

// A hidden control still exists, so ReadOptions goes on reading it and its flag keeps the value
// Initialise put there.
void Hide(HWND hDlg, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (HWND control = GetDlgItem(hDlg, id))
            ShowWindow(control, SW_HIDE);
}

void Disable(HWND hDlg, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (HWND control = GetDlgItem(hDlg, id))
            EnableWindow(control, FALSE);
}

// Runs after FindProc has filed the state, since filling edt1 raises EN_CHANGE, which comes back
// through FindProc and its lookup. Hiding and disabling come last and do not alter what is
// checked.
void Initialise(HWND hDlg, const FindState& state)
{
    LPFINDREPLACEA fr = state.fr;
    SetText(hDlg, edt1, fr->lpstrFindWhat, fr->wFindWhatLen);
    SetText(hDlg, edt2, fr->lpstrReplaceWith, fr->wReplaceWithLen);
    CheckDlgButton(hDlg, chx1, (fr->Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, chx2, (fr->Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
    if (GetDlgItem(hDlg, rad1) && GetDlgItem(hDlg, rad2))
        CheckRadioButton(hDlg, rad1, rad2, (fr->Flags & FR_DOWN) ? rad2 : rad1);
    if (fr->Flags & FR_HIDEUPDOWN)
        Hide(hDlg, {grp1, rad1, rad2});
    if (fr->Flags & FR_HIDEWHOLEWORD)
        Hide(hDlg, {chx1});
    if (fr->Flags & FR_HIDEMATCHCASE)
        Hide(hDlg, {chx2});
    if (fr->Flags & FR_NOUPDOWN)
        Disable(hDlg, {grp1, rad1, rad2});
    if (fr->Flags & FR_NOWHOLEWORD)
        Disable(hDlg, {chx1});
    if (fr->Flags & FR_NOMATCHCASE)
        Disable(hDlg, {chx2});
    if (!(fr->Flags & FR_SHOWHELP))
        Hide(hDlg, {pshHelp});
    UpdateButtons(hDlg);
}

// Options follow the controls the dialog has; a flag without its control keeps its value.
void ReadOptions(HWND hDlg, LPFINDREPLACEA fr)
{
    // Turns one flag on or off and leaves the other bits alone, among them the action bit Notify
    // has just set.
    const auto set = [fr](DWORD flag, bool on) {
        fr->Flags = on ? fr->Flags | flag : fr->Flags & ~flag;
    };
    if (GetDlgItem(hDlg, chx1))
        set(FR_WHOLEWORD, IsDlgButtonChecked(hDlg, chx1) == BST_CHECKED);
    if (GetDlgItem(hDlg, chx2))
        set(FR_MATCHCASE, IsDlgButtonChecked(hDlg, chx2) == BST_CHECKED);
    if (GetDlgItem(hDlg, rad2))
        set(FR_DOWN, IsDlgButtonChecked(hDlg, rad2) == BST_CHECKED);
}

// Brings the caller's structure up to date before the message goes out, because the owner reads
// flags and texts from it while handling the message.
void Notify(HWND hDlg, const FindState& state, DWORD action)
{
    LPFINDREPLACEA fr = state.fr;
    // The old action bits go first, so the owner sees one action at a time: a Replace after a Find
    // Next must not still carry FR_FINDNEXT.
    fr->Flags &= ~static_cast<DWORD>(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
    fr->Flags |= action;
    ReadOptions(hDlg, fr);
    // GetDlgItemText stops within the caller's buffer and always ends it.
    if (fr->lpstrFindWhat && fr->wFindWhatLen && GetDlgItem(hDlg, edt1))
        GetDlgItemTextA(hDlg, edt1, fr->lpstrFindWhat, fr->wFindWhatLen);
    if (fr->lpstrReplaceWith && fr->wReplaceWithLen && GetDlgItem(hDlg, edt2))
        GetDlgItemTextA(hDlg, edt2, fr->lpstrReplaceWith, fr->wReplaceWithLen);
    // SendMessageA returns only when the owner has handled the message, and by then the owner may
    // have destroyed the dialog. Close checks hDlg again for that reason.
    if (IsWindow(state.owner))
        SendMessageA(state.owner, state.message, 0, reinterpret_cast<LPARAM>(fr));
}

void Close(HWND hDlg, const FindState& state)
{
    Notify(hDlg, state, FR_DIALOGTERM);
    if (IsWindow(hDlg))
        DestroyWindow(hDlg);
}

INT_PTR CALLBACK FindProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    FindState state;
    // The pending state is taken once and cleared at once, so another dialog opened from the hook
    // cannot pick it up. Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no entry and
    // get the default handling.
    if (msg == WM_INITDIALOG && t_pending) {
        state = *t_pending;
        t_pending = nullptr;
        std::lock_guard<std::mutex> lock(StateMutex());
        States()[hDlg] = state;
    } else if (!Lookup(hDlg, state)) {
        return FALSE;
    }
    LPFINDREPLACEA fr = state.fr;
    const bool hooked = (fr->Flags & FR_ENABLEHOOK) && fr->lpfnHook;

    if (msg == WM_INITDIALOG) {
        Initialise(hDlg, state);
        // The hook sees the dialog ready, and its answer decides the focus.
        if (hooked)
            return static_cast<INT_PTR>(
                fr->lpfnHook(hDlg, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(fr)));
        return TRUE;
    }
    // The last message a window gets. The hook sees it first, without the lock held, and then the
    // entry goes, since Windows may give the same handle value to a later window.
    if (msg == WM_NCDESTROY) {
        if (hooked)
            fr->lpfnHook(hDlg, msg, wParam, lParam);
        std::lock_guard<std::mutex> lock(StateMutex());
        States().erase(hDlg);
        return FALSE;
    }
    // A nonzero answer from the hook means it has dealt with the message, and nothing below runs.
    if (hooked && fr->lpfnHook(hDlg, msg, wParam, lParam))
        return TRUE;

    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == edt1 && code == EN_CHANGE) {
            UpdateButtons(hDlg);
            return TRUE;
        }
        // BN_CLICKED is 0, which is also the code that Enter and Esc bring with IDOK and IDCANCEL,
        // so keys and clicks take the same path.
        if (code != BN_CLICKED)
            return FALSE;
        switch (id) {
        case IDOK:
            // Enter with an empty search text presses a disabled button: nothing to find.
            if (IsWindowEnabled(GetDlgItem(hDlg, IDOK)))
                Notify(hDlg, state, FR_FINDNEXT);
            return TRUE;
        case psh1:
            Notify(hDlg, state, FR_REPLACE);
            return TRUE;
        case psh2:
            Notify(hDlg, state, FR_REPLACEALL);
            return TRUE;
        case IDCANCEL:
            Close(hDlg, state);
            return TRUE;
        case pshHelp:
            // The help message carries the dialog in wParam and the caller's structure in lParam.
            if (IsWindow(state.owner))
                SendMessageA(state.owner, RegisterWindowMessageA(HELPMSGSTRINGA),
                             reinterpret_cast<WPARAM>(hDlg), reinterpret_cast<LPARAM>(fr));
            return TRUE;
        case chx1:
        case chx2:
        case rad1:
        case rad2:
            // The options are the owner's to read at any time, also when the dialog closes.
            ReadOptions(hDlg, fr);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_CLOSE:
        Close(hDlg, state);
        return TRUE;
    default:
        return FALSE;
    }
}

HWND Create(LPFINDREPLACEA lpfr, bool replace)
{
    SetCommDlgError(0);
    // The size is checked before the other fields are read, since their positions hold only for a
    // structure of this layout.
    if (!lpfr || lpfr->lStructSize != sizeof(FINDREPLACEA)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return nullptr;
    }
    if (!lpfr->hwndOwner || !IsWindow(lpfr->hwndOwner) || !lpfr->lpstrFindWhat
        || (replace && !lpfr->lpstrReplaceWith)) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return nullptr;
    }
    if (lpfr->wFindWhatLen == 0 || (replace && lpfr->wReplaceWithLen == 0)) {
        SetCommDlgError(FRERR_BUFFERLENGTHZERO);
        return nullptr;
    }
    if ((lpfr->Flags & FR_ENABLEHOOK) && !lpfr->lpfnHook) {
        SetCommDlgError(CDERR_NOHOOK);
        return nullptr;
    }

    // Declared outside the branches so that the bytes data points at live until the dialog has
    // been created.
    std::vector<BYTE> builtIn;
    const void* data = nullptr;
    // With this flag hInstance carries the memory handle of a template, not a module. It stays
    // locked until the dialog has been created.
    if (lpfr->Flags & FR_ENABLETEMPLATEHANDLE) {
        data = lpfr->hInstance ? GlobalLock(reinterpret_cast<HGLOBAL>(lpfr->hInstance)) : nullptr;
        if (!data) {
            SetCommDlgError(CDERR_NOTEMPLATE);
            return nullptr;
        }
    } else if (lpfr->Flags & FR_ENABLETEMPLATE) {
        if (!lpfr->lpTemplateName) {
            SetCommDlgError(CDERR_NOTEMPLATE);
            return nullptr;
        }
        HRSRC found = FindResourceA(lpfr->hInstance, lpfr->lpTemplateName, RT_DIALOG);
        if (!found) {
            SetCommDlgError(CDERR_FINDRESFAILURE);
            return nullptr;
        }
        data = LockResource(LoadResource(lpfr->hInstance, found));
        if (!data) {
            SetCommDlgError(CDERR_LOADRESFAILURE);
            return nullptr;
        }
    } else {
        builtIn = replace ? ReplaceTemplate() : FindTemplate();
        data = builtIn.data();
    }

    FindState state;
    state.fr = lpfr;
    state.owner = lpfr->hwndOwner;
    state.message = RegisterWindowMessageA(FINDMSGSTRINGA);
    // Points at a local variable, so it must be cleared before Create returns. FindProc does that
    // on WM_INITDIALOG; the line after the call covers a creation that fails before then.
    t_pending = &state;
    HWND hDlg =
        CreateDialogIndirectParamA(lpfr->hInstance, static_cast<LPCDLGTEMPLATEA>(data),
                                   lpfr->hwndOwner, FindProc, reinterpret_cast<LPARAM>(lpfr));
    t_pending = nullptr;
    if (lpfr->Flags & FR_ENABLETEMPLATEHANDLE)
        GlobalUnlock(reinterpret_cast<HGLOBAL>(lpfr->hInstance));
    if (!hDlg) {
        SetCommDlgError(CDERR_DIALOGFAILURE);
        return nullptr;
    }
    // The built-in templates have no WS_VISIBLE, so the dialog appears only once Initialise and
    // the hook have finished with it.
    ShowWindow(hDlg, SW_SHOW);
    return hDlg;
}

} // namespace

HWND FindTextA(LPFINDREPLACEA lpfr)
{
    return Create(lpfr, false);
}

HWND ReplaceTextA(LPFINDREPLACEA lpfr)
{
    return Create(lpfr, true);
}
