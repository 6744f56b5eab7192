#pragma once

// Shared pieces of the common controls drawn by the layer.

#include "../controls/Controls.h"

#include <commctrl.h>
#include <windows.h>

#include <string>

namespace platform::internal {

ATOM RegisterTreeViewClass();
ATOM RegisterHeaderClass();
ATOM RegisterListViewClass();
ATOM RegisterTabControlClass();
ATOM RegisterToolTipClass();
ATOM RegisterProgressClass();
ATOM RegisterUpDownClass();
ATOM RegisterTrackbarClass();
ATOM RegisterDateTimePickerClass();
ATOM RegisterMonthCalendarClass();
ATOM RegisterComboBoxExClass();
ATOM RegisterToolbarClass();

/// The mouse position of a mouse message.
inline POINT PointOf(LPARAM lParam)
{
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

inline RECT Client(HWND hWnd)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    return rc;
}

/// WM_NOTIFY to notifyWnd with hdr's hwndFrom, idFrom and code filled in from hWnd.
LRESULT SendNotify(HWND hWnd, HWND notifyWnd, UINT code, NMHDR* hdr);

/// Height of a line of text in the font (the GUI font when none).
int LineHeight(HFONT font);
/// Width of text in the font, in pixels.
int TextWidth(HFONT font, const std::string& text);

/// A colour set with a control's SETBKCOLOR or SETTEXTCOLOR, or the system colour for
/// CLR_NONE / CLR_DEFAULT.
COLORREF ColorOr(COLORREF color, int sysIndex);

/// The in-place label editor of the tree and list views: an "EDIT" child over rect whose Enter,
/// Escape and loss of focus send the owner kEndLabelEdit (wParam TRUE when cancelled).
HWND CreateLabelEditor(HWND owner, const RECT& rect, const std::string& text, HFONT font);
constexpr UINT kEndLabelEdit = WM_USER + 0x3E1;

/// The tooltip a tree or list view keeps for its items: one tool over the item under the mouse,
/// renewed when another item is under it so that each item's tip waits its own delay.
struct ItemTips
{
    HWND m_tips = nullptr; // owned by the control
    UINT_PTR m_id = 0;     // the current tool, 0 when none
    UINT_PTR m_lastId = 0;
    LONG_PTR m_key = 0; // which item the tool stands for, the control's own identity
    RECT m_rect{};      // where it was when the tool was made
    std::string m_text; // the last text given out, alive while the tooltip reads it
};

/// Makes the tooltip popup for owner; false when it cannot be made.
bool CreateItemTips(HWND owner, ItemTips& tips);
void DestroyItemTips(ItemTips& tips);
/// On a mouse move: the item under the mouse (key 0 for none) and its rectangle in owner's
/// client coordinates. Call before RelayToItemTips.
void TrackItemTip(HWND owner, ItemTips& tips, LONG_PTR key, const RECT& rect);
void RelayToItemTips(HWND owner, const ItemTips& tips, UINT msg, WPARAM wParam, LPARAM lParam);
/// The tooltip's request for the current tool's text, or null when lParam is another notice.
NMTTDISPINFOA* ItemTipRequest(const ItemTips& tips, LPARAM lParam);
void AnswerItemTip(ItemTips& tips, NMTTDISPINFOA* request, std::string text);

/// What sets one common control apart within the window procedure they all share.
template <class State> struct ControlClass
{
    /// Every message the shared part leaves, with the state alive.
    LRESULT (*m_handle)(HWND, State&, UINT, WPARAM, LPARAM);
    void (*m_paint)(HWND, State&, HDC);
    /// At WM_NCCREATE, once the state exists (and its m_notify, if any, is the creating parent).
    void (*m_create)(HWND, State&, const CREATESTRUCTA*) = nullptr;
    /// At WM_NCDESTROY, before the state is let go.
    void (*m_destroy)(HWND, State&) = nullptr;
};

/// The shared part: the state made at WM_NCCREATE and let go at WM_NCDESTROY, kept alive while a
/// notification re-enters; WM_PAINT through BeginPaint, or into the DC that wParam brings;
/// WM_GETFONT, and WM_SETFONT's font stored before the control sees the message.
template <class State>
LRESULT ControlProc(const ControlClass<State>& cls, HWND hWnd, UINT msg, WPARAM wParam,
                    LPARAM lParam)
{
    State* s = StateOf<State>(hWnd);
    StateGuard<State> guard(s);
    if (msg == WM_NCCREATE) {
        auto* st = new State;
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if constexpr (requires { st->m_notify; })
            st->m_notify = cs ? cs->hwndParent : nullptr;
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(st));
        if (cls.m_create)
            cls.m_create(hWnd, *st, cs);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        if (s && cls.m_destroy)
            cls.m_destroy(hWnd, *s);
        ReleaseState(hWnd, s);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (!s)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps{};
        HDC hdc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hWnd, &ps);
        cls.m_paint(hWnd, *s, hdc);
        if (!wParam)
            EndPaint(hWnd, &ps);
        return 0;
    }
    if constexpr (requires { s->m_font; }) {
        if (msg == WM_GETFONT)
            return reinterpret_cast<LRESULT>(s->m_font);
        if (msg == WM_SETFONT)
            s->m_font = reinterpret_cast<HFONT>(wParam);
    }
    return cls.m_handle(hWnd, *s, msg, wParam, lParam);
}

/// To a control: send its notifications to the window in wParam from now on (a drop-down popup,
/// whose creation names the top-level owner, speaks to the control that dropped it).
constexpr UINT kSetNotifyWindow = WM_USER + 0x3E2;

/// An image list holding one picture: text beside an image of list (when any), on the window
/// colour; the caller destroys it.
HIMAGELIST MakeDragImage(HIMAGELIST list, int image, const std::string& text, HFONT font,
                         int height);

/// The state images of check boxes, 16 pixels square: 0 blank, 1 unchecked, 2 checked. The
/// caller destroys the list.
HIMAGELIST MakeCheckBoxImages();

} // namespace platform::internal
