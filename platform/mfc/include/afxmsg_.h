/*
 * Builds the rows of a message map: each entry macro expands to one brace initializer with a
 * trailing comma, so the macros are stacked inside a table without separators. A row holds the
 * message, a notification code, an ID range, a signature value and the handler pointer cast to the
 * common type AFX_PMSG. That cast erases the handler's type, so the signature value is what tells
 * a dispatcher how to unpack the arguments, and it must be changed together with the member type
 * beside it. The name ThisClass must be in scope where a macro is used. Window messages go through
 * CWnd members, commands and notifications through CCmdTarget members, and thread messages through
 * CWinThread members.
 */
#pragma once

#pragma GCC visibility push(default)

// Message-map entries. Each macro checks the handler's signature at compile time by converting
// the member pointer to the exact type the dispatcher calls it through.

#define AFX_MSG_ENTRY_(msg, code, id, lastId, sig, type, memberFxn)                                \
    {static_cast<UINT>(msg),     static_cast<UINT>(code),                                          \
     static_cast<UINT>(id),      static_cast<UINT>(lastId),                                        \
     static_cast<UINT_PTR>(sig), AfxMemberCast<AFX_PMSG>(static_cast<type>(memberFxn))},

// Window messages
#define ON_WM_CREATE()                                                                             \
    AFX_MSG_ENTRY_(WM_CREATE, 0, 0, 0, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT),                   \
                   &ThisClass::OnCreate)
// The return convention differs from OnCreate: here FALSE stops the creation of the window, while
// OnCreate stops it with -1 and continues with 0. Hence the separate BOOL signature.
#define ON_WM_NCCREATE()                                                                           \
    AFX_MSG_ENTRY_(WM_NCCREATE, 0, 0, 0, AfxSig_bs, BOOL (CWnd::*)(LPCREATESTRUCT),                \
                   &ThisClass::OnNcCreate)
#define ON_WM_DESTROY()                                                                            \
    AFX_MSG_ENTRY_(WM_DESTROY, 0, 0, 0, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnDestroy)
// The last message a window receives, after its children are gone. MFC detaches the object from
// its handle in the base handler, so an override should call the base and not use the window
// afterwards.
#define ON_WM_NCDESTROY()                                                                          \
    AFX_MSG_ENTRY_(WM_NCDESTROY, 0, 0, 0, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnNcDestroy)
// The handler gets no device context. It has to validate the update region itself, normally by
// constructing a CPaintDC, or Windows keeps sending WM_PAINT.
#define ON_WM_PAINT()                                                                              \
    AFX_MSG_ENTRY_(WM_PAINT, 0, 0, 0, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnPaint)
// The message carries an update region in WPARAM, but the void signature without arguments does
// not hand it to the handler.
#define ON_WM_NCPAINT()                                                                            \
    AFX_MSG_ENTRY_(WM_NCPAINT, 0, 0, 0, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnNcPaint)
// A nonzero result tells Windows the background has been erased; returning FALSE leaves it marked
// for erasing at the next paint.
#define ON_WM_ERASEBKGND()                                                                         \
    AFX_MSG_ENTRY_(WM_ERASEBKGND, 0, 0, 0, AfxSig_bD, BOOL (CWnd::*)(CDC*),                        \
                   &ThisClass::OnEraseBkgnd)
// The UINT is the kind of resize, such as SIZE_MINIMIZED, and the two ints are the new client
// width and height. Both are 0 when minimized, so a layout that divides by them needs a guard.
#define ON_WM_SIZE()                                                                               \
    AFX_MSG_ENTRY_(WM_SIZE, 0, 0, 0, AfxSig_vwii, void (CWnd::*)(UINT, int, int),                  \
                   &ThisClass::OnSize)
// The rectangle is the drag rectangle in screen coordinates and is edited in place; the UINT says
// which edge is being dragged.
#define ON_WM_SIZING()                                                                             \
    AFX_MSG_ENTRY_(WM_SIZING, 0, 0, 0, AfxSig_vwRECT, void (CWnd::*)(UINT, LPRECT),                \
                   &ThisClass::OnSizing)
// The position is signed, since a window can lie left of or above the origin; that is why the
// handler takes int and not UINT.
#define ON_WM_MOVE()                                                                               \
    AFX_MSG_ENTRY_(WM_MOVE, 0, 0, 0, AfxSig_vii, void (CWnd::*)(int, int), &ThisClass::OnMove)
// Shares the signature of ON_WM_SIZING: the handler changes the rectangle through the pointer to
// steer the drag.
#define ON_WM_MOVING()                                                                             \
    AFX_MSG_ENTRY_(WM_MOVING, 0, 0, 0, AfxSig_vwRECT, void (CWnd::*)(UINT, LPRECT),                \
                   &ThisClass::OnMoving)
// The UINT holds the MK_ key and button flags and the point is in client coordinates. The point
// can be negative while the mouse is captured and outside the window.
#define ON_WM_MOUSEMOVE()                                                                          \
    AFX_MSG_ENTRY_(WM_MOUSEMOVE, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),                \
                   &ThisClass::OnMouseMove)
#define ON_WM_LBUTTONDOWN()                                                                        \
    AFX_MSG_ENTRY_(WM_LBUTTONDOWN, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),              \
                   &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP()                                                                          \
    AFX_MSG_ENTRY_(WM_LBUTTONUP, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),                \
                   &ThisClass::OnLButtonUp)
// Arrives only for window classes with the CS_DBLCLKS style, in place of the second button-down
// message. A double click is thus down, up, double click, up, and the first ON_WM_LBUTTONDOWN
// handler has already run.
#define ON_WM_LBUTTONDBLCLK()                                                                      \
    AFX_MSG_ENTRY_(WM_LBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),            \
                   &ThisClass::OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN()                                                                        \
    AFX_MSG_ENTRY_(WM_RBUTTONDOWN, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),              \
                   &ThisClass::OnRButtonDown)
#define ON_WM_RBUTTONUP()                                                                          \
    AFX_MSG_ENTRY_(WM_RBUTTONUP, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),                \
                   &ThisClass::OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK()                                                                      \
    AFX_MSG_ENTRY_(WM_RBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),            \
                   &ThisClass::OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN()                                                                        \
    AFX_MSG_ENTRY_(WM_MBUTTONDOWN, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),              \
                   &ThisClass::OnMButtonDown)
#define ON_WM_MBUTTONUP()                                                                          \
    AFX_MSG_ENTRY_(WM_MBUTTONUP, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),                \
                   &ThisClass::OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK()                                                                      \
    AFX_MSG_ENTRY_(WM_MBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),            \
                   &ThisClass::OnMButtonDblClk)
// Takes one more UINT than the other buttons, because one message serves two buttons. WPARAM
// 0x00010020 splits into the flags 0x0020 and the button 1, which is XBUTTON1.
#define ON_WM_XBUTTONDOWN()                                                                        \
    AFX_MSG_ENTRY_(WM_XBUTTONDOWN, 0, 0, 0, AfxSig_vwwp, void (CWnd::*)(UINT, UINT, CPoint),       \
                   &ThisClass::OnXButtonDown)
#define ON_WM_XBUTTONUP()                                                                          \
    AFX_MSG_ENTRY_(WM_XBUTTONUP, 0, 0, 0, AfxSig_vwwp, void (CWnd::*)(UINT, UINT, CPoint),         \
                   &ThisClass::OnXButtonUp)
#define ON_WM_XBUTTONDBLCLK()                                                                      \
    AFX_MSG_ENTRY_(WM_XBUTTONDBLCLK, 0, 0, 0, AfxSig_vwwp, void (CWnd::*)(UINT, UINT, CPoint),     \
                   &ThisClass::OnXButtonDblClk)
// The distance is a short because it is signed: the high word 0xFF88 means -120, one notch toward
// the user. The point is in screen coordinates, unlike those of the button messages.
#define ON_WM_MOUSEWHEEL()                                                                         \
    AFX_MSG_ENTRY_(WM_MOUSEWHEEL, 0, 0, 0, AfxSig_bwsp, BOOL (CWnd::*)(UINT, short, CPoint),       \
                   &ThisClass::OnMouseWheel)
// Unlike the vertical wheel the handler returns void, so the signature is AfxSig_vwsp rather than
// AfxSig_bwsp. A handler copied from OnMouseWheel does not compile until its return type is
// changed.
#define ON_WM_MOUSEHWHEEL()                                                                        \
    AFX_MSG_ENTRY_(WM_MOUSEHWHEEL, 0, 0, 0, AfxSig_vwsp, void (CWnd::*)(UINT, short, CPoint),      \
                   &ThisClass::OnMouseHWheel)
// Sent only after TrackMouseEvent has asked for it, and once per request, so the handler has to
// ask again to get another.
#define ON_WM_MOUSEHOVER()                                                                         \
    AFX_MSG_ENTRY_(WM_MOUSEHOVER, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),               \
                   &ThisClass::OnMouseHover)
// Also needs a TrackMouseEvent request. It carries no position, as the pointer has already left.
#define ON_WM_MOUSELEAVE()                                                                         \
    AFX_MSG_ENTRY_(WM_MOUSELEAVE, 0, 0, 0, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnMouseLeave)
// The result is an MA_ code that decides both whether the window is activated and whether the
// click is passed on; the CWnd pointer is the top-level parent of the window.
#define ON_WM_MOUSEACTIVATE()                                                                      \
    AFX_MSG_ENTRY_(WM_MOUSEACTIVATE, 0, 0, 0, AfxSig_iWww, int (CWnd::*)(CWnd*, UINT, UINT),       \
                   &ThisClass::OnMouseActivate)
// Has the same signature as the client-area mouse messages but another meaning: the UINT is a
// hit-test code such as HTCAPTION, not key flags, and the point is in screen coordinates. The
// compiler cannot notice a mix-up, and this holds for the other non-client button entries too.
#define ON_WM_NCMOUSEMOVE()                                                                        \
    AFX_MSG_ENTRY_(WM_NCMOUSEMOVE, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),              \
                   &ThisClass::OnNcMouseMove)
// The base handler starts the system's moving, sizing and caption-button actions, so an override
// that does not call it turns those off.
#define ON_WM_NCLBUTTONDOWN()                                                                      \
    AFX_MSG_ENTRY_(WM_NCLBUTTONDOWN, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),            \
                   &ThisClass::OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP()                                                                        \
    AFX_MSG_ENTRY_(WM_NCLBUTTONUP, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),              \
                   &ThisClass::OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK()                                                                    \
    AFX_MSG_ENTRY_(WM_NCLBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),          \
                   &ThisClass::OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN()                                                                      \
    AFX_MSG_ENTRY_(WM_NCRBUTTONDOWN, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),            \
                   &ThisClass::OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP()                                                                        \
    AFX_MSG_ENTRY_(WM_NCRBUTTONUP, 0, 0, 0, AfxSig_vwp, void (CWnd::*)(UINT, CPoint),              \
                   &ThisClass::OnNcRButtonUp)
// The three UINTs are the virtual key, the repeat count and the flags, in that order. As their
// types are equal, a handler with two of them swapped still compiles.
#define ON_WM_KEYDOWN()                                                                            \
    AFX_MSG_ENTRY_(WM_KEYDOWN, 0, 0, 0, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT),             \
                   &ThisClass::OnKeyDown)
#define ON_WM_KEYUP()                                                                              \
    AFX_MSG_ENTRY_(WM_KEYUP, 0, 0, 0, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT),               \
                   &ThisClass::OnKeyUp)
// The first UINT is a character here, not a virtual key as in ON_WM_KEYDOWN, though the signatures
// are identical. The character message follows the key-down message once TranslateMessage has run.
#define ON_WM_CHAR()                                                                               \
    AFX_MSG_ENTRY_(WM_CHAR, 0, 0, 0, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT),                \
                   &ThisClass::OnChar)
#define ON_WM_DEADCHAR()                                                                           \
    AFX_MSG_ENTRY_(WM_DEADCHAR, 0, 0, 0, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT),            \
                   &ThisClass::OnDeadChar)
// Covers keys pressed with Alt, and F10. Without a call to the base handler the system's own uses,
// such as Alt+F4, stop working.
#define ON_WM_SYSKEYDOWN()                                                                         \
    AFX_MSG_ENTRY_(WM_SYSKEYDOWN, 0, 0, 0, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT),          \
                   &ThisClass::OnSysKeyDown)
#define ON_WM_SYSKEYUP()                                                                           \
    AFX_MSG_ENTRY_(WM_SYSKEYUP, 0, 0, 0, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT),            \
                   &ThisClass::OnSysKeyUp)
#define ON_WM_SYSCHAR()                                                                            \
    AFX_MSG_ENTRY_(WM_SYSCHAR, 0, 0, 0, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT),             \
                   &ThisClass::OnSysChar)
#define ON_WM_SYSDEADCHAR()                                                                        \
    AFX_MSG_ENTRY_(WM_SYSDEADCHAR, 0, 0, 0, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT),         \
                   &ThisClass::OnSysDeadChar)
// The pointer is the window that loses the focus and may be null when there was none.
#define ON_WM_SETFOCUS()                                                                           \
    AFX_MSG_ENTRY_(WM_SETFOCUS, 0, 0, 0, AfxSig_vW, void (CWnd::*)(CWnd*), &ThisClass::OnSetFocus)
// Here the pointer is the window that gains the focus, the opposite of ON_WM_SETFOCUS. It too may
// be null.
#define ON_WM_KILLFOCUS()                                                                          \
    AFX_MSG_ENTRY_(WM_KILLFOCUS, 0, 0, 0, AfxSig_vW, void (CWnd::*)(CWnd*), &ThisClass::OnKillFocus)
// Takes the same arguments as ON_WM_MOUSEACTIVATE, but returns BOOL, so it needs its own
// signature. TRUE means the cursor has been set and ends further processing.
#define ON_WM_SETCURSOR()                                                                          \
    AFX_MSG_ENTRY_(WM_SETCURSOR, 0, 0, 0, AfxSig_bWww, BOOL (CWnd::*)(CWnd*, UINT, UINT),          \
                   &ThisClass::OnSetCursor)
// The timer ID is as wide as a pointer, so the handler must take UINT_PTR. Where that type is
// wider than UINT, a handler taking UINT is rejected by the cast.
#define ON_WM_TIMER()                                                                              \
    AFX_MSG_ENTRY_(WM_TIMER, 0, 0, 0, AfxSig_vt, void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer)
// The arguments are the scroll code, the position and the scroll bar control. The pointer is null
// when the window's own scroll bar was used. The position has meaning only for the thumb codes,
// and is cut to 16 bits by the message.
#define ON_WM_HSCROLL()                                                                            \
    AFX_MSG_ENTRY_(WM_HSCROLL, 0, 0, 0, AfxSig_vwwx, void (CWnd::*)(UINT, UINT, CScrollBar*),      \
                   &ThisClass::OnHScroll)
#define ON_WM_VSCROLL()                                                                            \
    AFX_MSG_ENTRY_(WM_VSCROLL, 0, 0, 0, AfxSig_vwwx, void (CWnd::*)(UINT, UINT, CScrollBar*),      \
                   &ThisClass::OnVScroll)
// The point is in screen coordinates. When the menu is asked for by keyboard the LPARAM is -1, so
// both words are 0xFFFF and the point is (-1,-1); the handler has to choose a place itself.
#define ON_WM_CONTEXTMENU()                                                                        \
    AFX_MSG_ENTRY_(WM_CONTEXTMENU, 0, 0, 0, AfxSig_vWp, void (CWnd::*)(CWnd*, CPoint),             \
                   &ThisClass::OnContextMenu)
// The pointer is the window that takes the capture. The message also comes when a window gives up
// the capture itself with ReleaseCapture.
#define ON_WM_CAPTURECHANGED()                                                                     \
    AFX_MSG_ENTRY_(WM_CAPTURECHANGED, 0, 0, 0, AfxSig_vW, void (CWnd::*)(CWnd*),                   \
                   &ThisClass::OnCaptureChanged)
// Sent when a mode such as a drag has to end, for example because a dialog opens; the base handler
// releases the capture.
#define ON_WM_CANCELMODE()                                                                         \
    AFX_MSG_ENTRY_(WM_CANCELMODE, 0, 0, 0, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnCancelMode)
// The window is destroyed by the default processing, so a handler that does not call the base
// keeps the window open.
#define ON_WM_CLOSE()                                                                              \
    AFX_MSG_ENTRY_(WM_CLOSE, 0, 0, 0, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnClose)
#define ON_WM_SHOWWINDOW()                                                                         \
    AFX_MSG_ENTRY_(WM_SHOWWINDOW, 0, 0, 0, AfxSig_vbw, void (CWnd::*)(BOOL, UINT),                 \
                   &ThisClass::OnShowWindow)
// The UINT packs the activation state and the BOOL the minimized flag, both taken from WPARAM; the
// CWnd pointer is the other window involved and may be null.
#define ON_WM_ACTIVATE()                                                                           \
    AFX_MSG_ENTRY_(WM_ACTIVATE, 0, 0, 0, AfxSig_vwWb, void (CWnd::*)(UINT, CWnd*, BOOL),           \
                   &ThisClass::OnActivate)
// The DWORD is the ID of the thread that owns the other window, so a handler declared with a
// handle type in that place does not convert.
#define ON_WM_ACTIVATEAPP()                                                                        \
    AFX_MSG_ENTRY_(WM_ACTIVATEAPP, 0, 0, 0, AfxSig_vbh, void (CWnd::*)(BOOL, DWORD),               \
                   &ThisClass::OnActivateApp)
#define ON_WM_NCACTIVATE()                                                                         \
    AFX_MSG_ENTRY_(WM_NCACTIVATE, 0, 0, 0, AfxSig_bb, BOOL (CWnd::*)(BOOL),                        \
                   &ThisClass::OnNcActivate)
// The structure arrives filled with defaults, so a handler changes only the fields it cares about.
// Windows can send this before WM_CREATE, so the handler cannot count on anything OnCreate sets
// up.
#define ON_WM_GETMINMAXINFO()                                                                      \
    AFX_MSG_ENTRY_(WM_GETMINMAXINFO, 0, 0, 0, AfxSig_vMINMAX, void (CWnd::*)(MINMAXINFO*),         \
                   &ThisClass::OnGetMinMaxInfo)
// Changes to the structure take effect, as the window has not yet moved. A field counts only if
// its flag allows it: with SWP_NOSIZE set, for example, a new cx is ignored.
#define ON_WM_WINDOWPOSCHANGING()                                                                  \
    AFX_MSG_ENTRY_(WM_WINDOWPOSCHANGING, 0, 0, 0, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*),         \
                   &ThisClass::OnWindowPosChanging)
// The structure now reports what has happened, so editing it has no use. The default processing
// sends WM_SIZE and WM_MOVE from here; without a call to the base those handlers are not reached.
#define ON_WM_WINDOWPOSCHANGED()                                                                   \
    AFX_MSG_ENTRY_(WM_WINDOWPOSCHANGED, 0, 0, 0, AfxSig_vPOS, void (CWnd::*)(WINDOWPOS*),          \
                   &ThisClass::OnWindowPosChanged)
// The int is GWL_STYLE or GWL_EXSTYLE and says which style word the structure describes. The
// handler may still change the new style; in ON_WM_STYLECHANGED it is too late.
#define ON_WM_STYLECHANGING()                                                                      \
    AFX_MSG_ENTRY_(WM_STYLECHANGING, 0, 0, 0, AfxSig_viSTYLE, void (CWnd::*)(int, LPSTYLESTRUCT),  \
                   &ThisClass::OnStyleChanging)
#define ON_WM_STYLECHANGED()                                                                       \
    AFX_MSG_ENTRY_(WM_STYLECHANGED, 0, 0, 0, AfxSig_viSTYLE, void (CWnd::*)(int, LPSTYLESTRUCT),   \
                   &ThisClass::OnStyleChanged)
// Returns the full LRESULT with an HT code, and takes a point in screen coordinates, which must be
// converted before it is compared with client rectangles.
#define ON_WM_NCHITTEST()                                                                          \
    AFX_MSG_ENTRY_(WM_NCHITTEST, 0, 0, 0, AfxSig_lp, LRESULT (CWnd::*)(CPoint),                    \
                   &ThisClass::OnNcHitTest)
// The BOOL decides how much of the structure can be used. When it is FALSE the message points to a
// single RECT, so only the first rectangle may be touched. The result is given by editing that
// rectangle, since the handler returns void.
#define ON_WM_NCCALCSIZE()                                                                         \
    AFX_MSG_ENTRY_(WM_NCCALCSIZE, 0, 0, 0, AfxSig_vbNCCALC,                                        \
                   void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*), &ThisClass::OnNcCalcSize)
// One entry keyed on WM_CTLCOLOR covers the kinds for which Win32 has separate messages; the last
// UINT tells the handler which kind of control is asking. The returned brush stays the property of
// the handler's side and must outlive the painting.
#define ON_WM_CTLCOLOR()                                                                           \
    AFX_MSG_ENTRY_(WM_CTLCOLOR, 0, 0, 0, AfxSig_hDWw, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT),         \
                   &ThisClass::OnCtlColor)
// The int is the control ID and is 0 for a menu item, so one handler serves both the controls and
// the menus the window owns.
#define ON_WM_DRAWITEM()                                                                           \
    AFX_MSG_ENTRY_(WM_DRAWITEM, 0, 0, 0, AfxSig_vOWNER, void (CWnd::*)(int, LPDRAWITEMSTRUCT),     \
                   &ThisClass::OnDrawItem)
// Comes once per item for variable-height lists but only once for fixed-height ones, and often
// before the control has been attached to an object.
#define ON_WM_MEASUREITEM()                                                                        \
    AFX_MSG_ENTRY_(WM_MEASUREITEM, 0, 0, 0, AfxSig_vMEASURE,                                       \
                   void (CWnd::*)(int, LPMEASUREITEMSTRUCT), &ThisClass::OnMeasureItem)
// Passes a raw HMENU, not a CMenu pointer as the other menu entries do. Flags of 0xFFFF with a
// null menu mean that the menu has closed.
#define ON_WM_MENUSELECT()                                                                         \
    AFX_MSG_ENTRY_(WM_MENUSELECT, 0, 0, 0, AfxSig_vwwh, void (CWnd::*)(UINT, UINT, HMENU),         \
                   &ThisClass::OnMenuSelect)
// The UINT is the popup's position in its parent and the BOOL is TRUE for the window menu. The
// CMenu may be a temporary object, so the pointer must not be kept after the handler returns.
#define ON_WM_INITMENUPOPUP()                                                                      \
    AFX_MSG_ENTRY_(WM_INITMENUPOPUP, 0, 0, 0, AfxSig_vMwb, void (CWnd::*)(CMenu*, UINT, BOOL),     \
                   &ThisClass::OnInitMenuPopup)
#define ON_WM_INITMENU()                                                                           \
    AFX_MSG_ENTRY_(WM_INITMENU, 0, 0, 0, AfxSig_vM, void (CWnd::*)(CMenu*), &ThisClass::OnInitMenu)
// The LRESULT carries two values: the action, such as MNC_EXECUTE, in the high word and the item
// position in the low word. That is why a plain UINT would not describe it well.
#define ON_WM_MENUCHAR()                                                                           \
    AFX_MSG_ENTRY_(WM_MENUCHAR, 0, 0, 0, AfxSig_lwwM, LRESULT (CWnd::*)(UINT, UINT, CMenu*),       \
                   &ThisClass::OnMenuChar)
// Answers with DLGC_ flags that tell the dialog code which keys the control wants for itself, for
// example DLGC_WANTARROWS to receive the arrow keys.
#define ON_WM_GETDLGCODE()                                                                         \
    AFX_MSG_ENTRY_(WM_GETDLGCODE, 0, 0, 0, AfxSig_uv, UINT (CWnd::*)(), &ThisClass::OnGetDlgCode)
// Windows uses the low four bits of the command internally, so mask them before comparing: 0xF012
// & 0xFFF0 is 0xF010, which is SC_MOVE. Commands not handled have to go to the base.
#define ON_WM_SYSCOMMAND()                                                                         \
    AFX_MSG_ENTRY_(WM_SYSCOMMAND, 0, 0, 0, AfxSig_vwl, void (CWnd::*)(UINT, LPARAM),               \
                   &ThisClass::OnSysCommand)
// The data belongs to the sender and is valid only during the call; the handler must copy what it
// wants to keep.
#define ON_WM_COPYDATA()                                                                           \
    AFX_MSG_ENTRY_(WM_COPYDATA, 0, 0, 0, AfxSig_bWCDS, BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*),     \
                   &ThisClass::OnCopyData)
// The handler receives the drop handle itself and has to release it with DragFinish, unless it
// leaves that to the base handler.
#define ON_WM_DROPFILES()                                                                          \
    AFX_MSG_ENTRY_(WM_DROPFILES, 0, 0, 0, AfxSig_vDROP, void (CWnd::*)(HDROP),                     \
                   &ThisClass::OnDropFiles)
// The string names the section that changed and may be null, so test it before comparing.
#define ON_WM_SETTINGCHANGE()                                                                      \
    AFX_MSG_ENTRY_(WM_SETTINGCHANGE, 0, 0, 0, AfxSig_vws, void (CWnd::*)(UINT, LPCTSTR),           \
                   &ThisClass::OnSettingChange)
#define ON_WM_SYSCOLORCHANGE()                                                                     \
    AFX_MSG_ENTRY_(WM_SYSCOLORCHANGE, 0, 0, 0, AfxSig_vv, void (CWnd::*)(),                        \
                   &ThisClass::OnSysColorChange)
#define ON_WM_TIMECHANGE()                                                                         \
    AFX_MSG_ENTRY_(WM_TIMECHANGE, 0, 0, 0, AfxSig_vv, void (CWnd::*)(), &ThisClass::OnTimeChange)
#define ON_WM_ENABLE()                                                                             \
    AFX_MSG_ENTRY_(WM_ENABLE, 0, 0, 0, AfxSig_vb, void (CWnd::*)(BOOL), &ThisClass::OnEnable)
// The low word of the UINT is the event, such as WM_CREATE or WM_LBUTTONDOWN. What the LPARAM
// means depends on it: a child window handle in the first case, a packed position in the second.
#define ON_WM_PARENTNOTIFY()                                                                       \
    AFX_MSG_ENTRY_(WM_PARENTNOTIFY, 0, 0, 0, AfxSig_vwl, void (CWnd::*)(UINT, LPARAM),             \
                   &ThisClass::OnParentNotify)
// The macro's name differs from its message, which is WM_HELP. A search for WM_HELPINFO finds
// nothing.
#define ON_WM_HELPINFO()                                                                           \
    AFX_MSG_ENTRY_(WM_HELP, 0, 0, 0, AfxSig_bHELPINFO, BOOL (CWnd::*)(HELPINFO*),                  \
                   &ThisClass::OnHelpInfo)
// FALSE objects to the end of the session. The session may still go on after TRUE, so final
// cleanup belongs in ON_WM_ENDSESSION.
#define ON_WM_QUERYENDSESSION()                                                                    \
    AFX_MSG_ENTRY_(WM_QUERYENDSESSION, 0, 0, 0, AfxSig_bv, BOOL (CWnd::*)(),                       \
                   &ThisClass::OnQueryEndSession)
// The BOOL says whether the session is really ending. With FALSE some program has objected and
// work continues, so nothing should be torn down.
#define ON_WM_ENDSESSION()                                                                         \
    AFX_MSG_ENTRY_(WM_ENDSESSION, 0, 0, 0, AfxSig_vb, void (CWnd::*)(BOOL),                        \
                   &ThisClass::OnEndSession)
#define ON_WM_CHILDACTIVATE()                                                                      \
    AFX_MSG_ENTRY_(WM_CHILDACTIVATE, 0, 0, 0, AfxSig_vv, void (CWnd::*)(),                         \
                   &ThisClass::OnChildActivate)
// The order is the activation flag, the window being activated and the one being deactivated.
// Either pointer may be null, as with the first or the last child window.
#define ON_WM_MDIACTIVATE()                                                                        \
    AFX_MSG_ENTRY_(WM_MDIACTIVATE, 0, 0, 0, AfxSig_vbWW, void (CWnd::*)(BOOL, CWnd*, CWnd*),       \
                   &ThisClass::OnMDIActivate)
// Expands to the same row as ON_WM_SETTINGCHANGE, so the handler is still OnSettingChange. Using
// both in one map only repeats the entry.
#define ON_WM_WININICHANGE() ON_WM_SETTINGCHANGE()

// Reflected messages, handled by the control that sent them
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    AFX_MSG_ENTRY_(WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, AfxSig_hDw,                             \
                   HBRUSH(CWnd::*)(CDC*, UINT), &ThisClass::CtlColor)
// Unlike the parent's version the handler takes no CScrollBar pointer, because the receiving
// object is the scroll bar itself. The WM_REFLECT_BASE offset keeps the row from matching the
// control's ordinary WM_HSCROLL.
#define ON_WM_HSCROLL_REFLECT()                                                                    \
    AFX_MSG_ENTRY_(WM_HSCROLL + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vww, void(CWnd::*)(UINT, UINT),   \
                   &ThisClass::HScroll)
#define ON_WM_VSCROLL_REFLECT()                                                                    \
    AFX_MSG_ENTRY_(WM_VSCROLL + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vww, void(CWnd::*)(UINT, UINT),   \
                   &ThisClass::VScroll)
// The handler is DrawItem, without the On prefix and without a control ID. If DrawItem is virtual,
// the member pointer still calls the most derived override.
#define ON_WM_DRAWITEM_REFLECT()                                                                   \
    AFX_MSG_ENTRY_(WM_DRAWITEM + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vDRAW,                           \
                   void(CWnd::*)(LPDRAWITEMSTRUCT), &ThisClass::DrawItem)
#define ON_WM_MEASUREITEM_REFLECT()                                                                \
    AFX_MSG_ENTRY_(WM_MEASUREITEM + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vMEAS,                        \
                   void(CWnd::*)(LPMEASUREITEMSTRUCT), &ThisClass::MeasureItem)
// The ID slots are 0 because the control handles its own notification and needs no ID to find the
// sender. The handler returns nothing, so in MFC the notification counts as handled and the parent
// does not see it.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                 \
    AFX_MSG_ENTRY_(WM_COMMAND + WM_REFLECT_BASE, wNotifyCode, 0, 0, AfxSigCmd_v,                   \
                   void(CCmdTarget::*)(), &ThisClass::memberFxn)
// The BOOL is the only difference from ON_CONTROL_REFLECT: returning FALSE lets the parent handle
// the notification as well.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                              \
    AFX_MSG_ENTRY_(WM_COMMAND + WM_REFLECT_BASE, wNotifyCode, 0, 0, AfxSigCmd_bv,                  \
                   BOOL(CCmdTarget::*)(), &ThisClass::memberFxn)
// The handler writes its answer through the LRESULT pointer, since its own return type is void;
// the parent gets no turn.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                  \
    AFX_MSG_ENTRY_(WM_NOTIFY + WM_REFLECT_BASE, wNotifyCode, 0, 0, AfxSigNotify_v,                 \
                   void(CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)
// Two results leave this handler: the LRESULT goes back to the control, while the BOOL says
// whether the parent is to be skipped.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                               \
    AFX_MSG_ENTRY_(WM_NOTIFY + WM_REFLECT_BASE, wNotifyCode, 0, 0, AfxSigNotify_b,                 \
                   BOOL(CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)
// Uses the same message number as ON_CONTROL_REFLECT and is told apart by 0xFFFF in the code slot,
// so that code must not be given to ON_CONTROL_REFLECT.
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn)                                                    \
    AFX_MSG_ENTRY_(WM_COMMAND + WM_REFLECT_BASE, 0xFFFF, 0, 0, AfxSigCmdUI,                        \
                   void(CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn)

// User-defined messages
#define ON_MESSAGE(message, memberFxn)                                                             \
    AFX_MSG_ENTRY_(message, 0, 0, 0, AfxSig_lwl, LRESULT (CWnd::*)(WPARAM, LPARAM),                \
                   &ThisClass::memberFxn)
// A registered message gets its number at run time, so the table cannot contain it. The row holds
// 0xC000, where that number range begins, and puts the address of the variable in the signature
// slot. The static_cast makes sure the variable is a UINT. The variable must live as long as the
// map and be filled by RegisterWindowMessage before the message can match.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                         \
    {0xC000,                                                                                       \
     0,                                                                                            \
     0,                                                                                            \
     0,                                                                                            \
     reinterpret_cast<UINT_PTR>(static_cast<const UINT*>(&nMessageVariable)),                      \
     AfxMemberCast<AFX_PMSG>(                                                                      \
         static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},
// The handler is a CWinThread member and returns void, because a message posted to a thread has no
// sender waiting for a result.
#define ON_THREAD_MESSAGE(message, memberFxn)                                                      \
    AFX_MSG_ENTRY_(message, 0, 0, 0, AfxSig_vWPLP, void (CWinThread::*)(WPARAM, LPARAM),           \
                   &ThisClass::memberFxn)
// Combines both cases: the address of the variable sits in the signature slot as in
// ON_REGISTERED_MESSAGE, and the handler has the void CWinThread form of ON_THREAD_MESSAGE.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                  \
    {0xC000,                                                                                       \
     0,                                                                                            \
     0,                                                                                            \
     0,                                                                                            \
     reinterpret_cast<UINT_PTR>(static_cast<const UINT*>(&nMessageVariable)),                      \
     AfxMemberCast<AFX_PMSG>(                                                                      \
         static_cast<void (CWinThread::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},

// Commands and control notifications
#define ON_COMMAND(id, memberFxn)                                                                  \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, id, AfxSigCmd_v, void (CCmdTarget::*)(),            \
                   &ThisClass::memberFxn)
// The range includes both ends, and id must not be greater than idLast. The handler gets the ID,
// which ON_COMMAND leaves out, so it can work out an index: with id 100, command 103 is item 3.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, idLast, AfxSigCmd_RANGE,                            \
                   void (CCmdTarget::*)(UINT), &ThisClass::memberFxn)
// Returning FALSE lets the command go on to other handlers, as if this one had not been there. A
// plain ON_COMMAND handler has no such choice.
#define ON_COMMAND_EX(id, memberFxn)                                                               \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, id, AfxSigCmd_b, BOOL (CCmdTarget::*)(UINT),        \
                   &ThisClass::memberFxn)
// Takes the same handler type as ON_COMMAND_EX but a different signature value, so moving a
// handler between the two means changing only the macro.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                 \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, idLast, AfxSigCmd_EX, BOOL (CCmdTarget::*)(UINT),   \
                   &ThisClass::memberFxn)
// Has the same message and ID as the command itself; the code CN_UPDATE_COMMAND_UI keeps the two
// rows apart, so one ID can have both.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, AfxSigCmdUI,                          \
                   void (CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn)
// The handler is not given the ID as an argument and reads it from the CCmdUI object instead. Thus
// the signature is the same as for a single ID.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, AfxSigCmdUI,                      \
                   void (CCmdTarget::*)(CCmdUI*), &ThisClass::memberFxn)
// In MFC CN_COMMAND and BN_CLICKED are both 0, so ON_BN_CLICKED and ON_COMMAND with the same ID
// and handler produce the same row. A menu item and a button that share an ID then reach one
// handler.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                     \
    AFX_MSG_ENTRY_(WM_COMMAND, wNotifyCode, id, id, AfxSigCmd_v, void (CCmdTarget::*)(),           \
                   &ThisClass::memberFxn)
// Pays off for a row of like controls with consecutive IDs: the ID passed in tells which one sent
// the notification.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                       \
    AFX_MSG_ENTRY_(WM_COMMAND, wNotifyCode, id, idLast, AfxSigCmd_RANGE,                           \
                   void (CCmdTarget::*)(UINT), &ThisClass::memberFxn)
// Notification codes such as NM_CLICK are negative numbers held as unsigned: -2 becomes
// 0xFFFFFFFE. The cast to UINT in the entry macro makes both spellings match. The handler answers
// through the LRESULT pointer.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                      \
    AFX_MSG_ENTRY_(WM_NOTIFY, wNotifyCode, id, id, AfxSigNotify_v,                                 \
                   void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::memberFxn)
// The ID comes first in the argument list, ahead of the two pointers. Adding a range to an
// ON_NOTIFY handler therefore changes its signature.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                        \
    AFX_MSG_ENTRY_(WM_NOTIFY, wNotifyCode, id, idLast, AfxSigNotify_RANGE,                         \
                   void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)
// Takes the ID even though the row has only one, so the same handler also fits ON_NOTIFY_EX_RANGE.
// FALSE passes the notification on.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                   \
    AFX_MSG_ENTRY_(WM_NOTIFY, wNotifyCode, id, id, AfxSigNotify_EX,                                \
                   BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                     \
    AFX_MSG_ENTRY_(WM_NOTIFY, wNotifyCode, id, idLast, AfxSigNotify_EX,                            \
                   BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*), &ThisClass::memberFxn)

// Notification codes of the basic controls; the values are Windows' own.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_PAINT(id, memberFxn) ON_CONTROL(BN_PAINT, id, memberFxn)
#define ON_BN_HILITE(id, memberFxn) ON_CONTROL(BN_HILITE, id, memberFxn)
#define ON_BN_UNHILITE(id, memberFxn) ON_CONTROL(BN_UNHILITE, id, memberFxn)
#define ON_BN_DISABLE(id, memberFxn) ON_CONTROL(BN_DISABLE, id, memberFxn)
// Push buttons send this, like the focus notifications below, only with the BS_NOTIFY style.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
// Comes after the new text is on screen. Changing the control's text from the handler raises the
// notification again, so such code needs a guard against recursion.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// Comes before the changed text is drawn, which makes it the place to adjust the control's size
// rather than ON_EN_CHANGE.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(EN_ERRSPACE, id, memberFxn)
// Reports that input was cut off, either by the text limit or because it does not fit a control
// without automatic scrolling.
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_LBN_ERRSPACE(id, memberFxn) ON_CONTROL(LBN_ERRSPACE, id, memberFxn)
// Needs the LBS_NOTIFY style and follows the user's action only; selecting an item with
// LB_SETCURSEL does not raise it.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_ERRSPACE(id, memberFxn) ON_CONTROL(CBN_ERRSPACE, id, memberFxn)
// The edit part still shows the old text at this moment, so read the choice through the selected
// index, not the window text.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
// Precedes the drawing of the typed text, while ON_CBN_EDITCHANGE follows it. Neither comes from a
// drop-down list, which has no edit part.
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
// Do not rely on its order relative to ON_CBN_SELCHANGE, which can vary.
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// Marks a choice the user has confirmed; ON_CBN_SELENDCANCEL is its counterpart, when the list is
// left without accepting the choice.
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// A static control sends its notifications only with the SS_NOTIFY style. It also needs an ID of
// its own, as labels often share one.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_STN_ENABLE(id, memberFxn) ON_CONTROL(STN_ENABLE, id, memberFxn)
#define ON_STN_DISABLE(id, memberFxn) ON_CONTROL(STN_DISABLE, id, memberFxn)

#pragma GCC visibility pop
