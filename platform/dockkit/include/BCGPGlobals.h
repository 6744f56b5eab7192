#pragma once

// What every part of the docking and toolbar kit shares: its registered messages, the styles of
// its docking bars and the kit-wide resource module.

#include <afxext.h>
#include <afxwin.h>
#include <commctrl.h>
#include <dockkit_export.h>

// The toolbars' flat style, which the kit's bars always have
#ifndef TBSTYLE_FLAT
#define TBSTYLE_FLAT 0x0800
#endif

// The menu bar's control id in a frame
#ifndef AFX_IDW_MENUBAR
#define AFX_IDW_MENUBAR 0xE806
#endif

// Sent to the frame when a toolbar was built or reset from its resource (wParam: the resource id).
extern DOCKKIT_EXPORT const UINT BCGM_RESETTOOLBAR;
// Sent to the frame on a right click over a toolbar or the docking area (lParam: screen point).
extern DOCKKIT_EXPORT const UINT BCGM_TOOLBARMENU;
// Sent by a tab window to its owner after the active tab changed (wParam: the new tab).
extern DOCKKIT_EXPORT const UINT BCGM_CHANGE_ACTIVE_TAB;

// Styles of a docking control bar (the kit's own, beside the CBRS_ ones)
#define CBRS_BCGP_FLOAT 0x0001
#define CBRS_BCGP_AUTOHIDE 0x0002
#define CBRS_BCGP_AUTO_ROLLUP 0x0004
#define CBRS_BCGP_CLOSE 0x0008
#define CBRS_BCGP_OUTLOOK_TABS 0x0010
#define CBRS_BCGP_REGULAR_TABS 0x0020
#define CBRS_BCGP_RESIZE 0x0040
#define CBRS_BCGP_AUTODESTROY 0x0080

/// How a bar came to be docked or floated.
enum BCGP_DOCK_METHOD { DM_UNKNOWN, DM_MOUSE, DM_DBL_CLICK, DM_SHOW, DM_RECT, DM_STANDARD };

/// The module whose resources the kit's own texts come from (a language library), or null for the
/// program's.
DOCKKIT_EXPORT void BCGCBProSetResourceHandle(HINSTANCE hinstResDLL);
DOCKKIT_EXPORT HINSTANCE BCGCBProGetResourceHandle();
/// Frees the kit's program-wide objects (managers, visual manager, images) at exit.
DOCKKIT_EXPORT void BCGCBProCleanUp();
