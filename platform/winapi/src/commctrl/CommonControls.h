#pragma once

// Shared pieces of the common controls drawn by the layer.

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
