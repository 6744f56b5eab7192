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
