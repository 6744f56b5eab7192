#pragma once

#pragma GCC visibility push(default)

// Menus, popup menus, menu bars and accelerator translation. Item text is UTF-8; '&' marks the
// mnemonic and a tab separates the text from its shortcut shown at the right.

#include "winuser_dialog.h"
#include "winuser_window.h"

#ifndef ERROR_INVALID_MENU_HANDLE
#define ERROR_INVALID_MENU_HANDLE 1401L
#endif
#ifndef ERROR_POPUP_ALREADY_ACTIVE
#define ERROR_POPUP_ALREADY_ACTIVE 1446L
#endif
#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456L
#endif

// Menu flags of InsertMenu, AppendMenu, ModifyMenu, CheckMenuItem, EnableMenuItem, GetMenuState
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L

#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000L
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY

#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

#define GMDI_USEDISABLED 0x0001L
#define GMDI_GOINTOPOPUPS 0x0002L

// TrackPopupMenu flags
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
#define TPM_RECURSE 0x0001L
#define TPM_HORPOSANIMATION 0x0400L
#define TPM_HORNEGANIMATION 0x0800L
#define TPM_VERPOSANIMATION 0x1000L
#define TPM_VERNEGANIMATION 0x2000L
#define TPM_NOANIMATION 0x4000L
#define TPM_LAYOUTRTL 0x8000L

// WM_MENUCHAR results (in the high word)
#define MNC_IGNORE 0
#define MNC_CLOSE 1
#define MNC_EXECUTE 2
#define MNC_SELECT 3

/// The class of the windows that show popup menus.
#define POPUPMENU_CLASSA "#32768"

typedef struct tagMENUITEMINFOA
{
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;
typedef MENUITEMINFOA MENUITEMINFO;
typedef LPMENUITEMINFOA LPMENUITEMINFO;
typedef LPCMENUITEMINFOA LPCMENUITEMINFO;

typedef struct tagTPMPARAMS
{
    UINT cbSize;
    RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

// Menu objects
HMENU CreateMenu();
HMENU CreatePopupMenu();
/// Destroys the menu and every submenu it holds.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
/// Reads MENU and MENUEX resources; a damaged one gives NULL with ERROR_INVALID_DATA.
HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
inline HMENU LoadMenu(HINSTANCE h, LPCSTR n)
{
    return LoadMenuA(h, n);
}
/// The template's size is not known here, so a damaged template may be read past its end;
/// LoadMenu checks a resource against its size.
HMENU LoadMenuIndirectA(const void* lpMenuTemplate);
inline HMENU LoadMenuIndirect(const void* t)
{
    return LoadMenuIndirectA(t);
}
HMENU GetSubMenu(HMENU hMenu, int nPos);
int GetMenuItemCount(HMENU hMenu);
UINT GetMenuItemID(HMENU hMenu, int nPos);
/// lpNewItem is the text for MF_STRING, an HBITMAP for MF_BITMAP and the item data for
/// MF_OWNERDRAW; with MF_POPUP, uIDNewItem is the submenu.
BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
inline BOOL InsertMenu(HMENU m, UINT p, UINT f, UINT_PTR id, LPCSTR t)
{
    return InsertMenuA(m, p, f, id, t);
}
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR id, LPCSTR t)
{
    return AppendMenuA(m, f, id, t);
}
BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
inline BOOL ModifyMenu(HMENU m, UINT p, UINT f, UINT_PTR id, LPCSTR t)
{
    return ModifyMenuA(m, p, f, id, t);
}
/// Takes the item out; a submenu it held is not destroyed.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
/// Takes the item out and destroys a submenu it held.
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi);
inline BOOL InsertMenuItem(HMENU m, UINT i, BOOL p, LPCMENUITEMINFOA mi)
{
    return InsertMenuItemA(m, i, p, mi);
}
BOOL GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii);
inline BOOL GetMenuItemInfo(HMENU m, UINT i, BOOL p, LPMENUITEMINFOA mi)
{
    return GetMenuItemInfoA(m, i, p, mi);
}
BOOL SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii);
inline BOOL SetMenuItemInfo(HMENU m, UINT i, BOOL p, LPCMENUITEMINFOA mi)
{
    return SetMenuItemInfoA(m, i, p, mi);
}
/// The previous MF_CHECKED/MF_UNCHECKED, or (DWORD)-1 when there is no such item.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);
/// The previous MF_ENABLED/MF_GRAYED/MF_DISABLED, or -1 when there is no such item.
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
/// MF_ flags; for an item with a submenu, the submenu's item count in the high byte of the low
/// word. (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
/// Copies at most cchMax - 1 bytes; with a null buffer, returns the text's length.
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
inline int GetMenuString(HMENU m, UINT i, LPSTR s, int n, UINT f)
{
    return GetMenuStringA(m, i, s, n, f);
}
BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos);
UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags);
BOOL SetMenuItemBitmaps(HMENU hMenu, UINT uPosition, UINT uFlags, HBITMAP hBitmapUnchecked,
                        HBITMAP hBitmapChecked);

// Menu bars of top-level windows
/// Null for a child window or one without a menu.
HMENU GetMenu(HWND hWnd);
/// Shows hMenu (null: none) as the window's bar and computes its frame again; the previous menu
/// is not destroyed. FALSE for a child window.
BOOL SetMenu(HWND hWnd, HMENU hMenu);
/// Lays the bar out again after its items changed and redraws it.
BOOL DrawMenuBar(HWND hWnd);
/// The item of hWnd's bar under a screen point, or -1.
int MenuItemFromPoint(HWND hWnd, HMENU hMenu, POINT ptScreen);
/// The window's own copy of the system menu, made on first use; bRevert destroys the copy and
/// returns null. Null for a window without WS_SYSMENU.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);

// Popup menus
/// Runs the menu's modal loop. With TPM_RETURNCMD returns the chosen command (0 when none);
/// otherwise returns TRUE once the loop ran and posts WM_COMMAND to hWnd for a chosen command
/// (none with TPM_NONOTIFY). FALSE with ERROR_POPUP_ALREADY_ACTIVE while another loop runs on
/// the thread, unless TPM_RECURSE.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                    const RECT* prcRect);
/// lptpm->rcExclude (screen coordinates) is kept free: TPM_VERTICAL moves the popup above or
/// below it, otherwise to its right or left.
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm);
/// Ends the thread's innermost running menu loop as a cancel; FALSE when none runs.
BOOL EndMenu();

// Accelerators
/// Turns a key message matching an entry of the table into WM_COMMAND (HIWORD 1) sent to
/// hWnd, or WM_SYSCOMMAND for a command of its system menu. A command on hWnd's menus first
/// gets WM_INITMENU and WM_INITMENUPOPUP for the popup holding it, and is not sent when its item
/// is then disabled or grayed. TRUE when the key matched an entry: the key is taken.
int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
inline int TranslateAccelerator(HWND h, HACCEL a, LPMSG m)
{
    return TranslateAcceleratorA(h, a, m);
}

#pragma GCC visibility pop
