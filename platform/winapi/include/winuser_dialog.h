#pragma once

#pragma GCC visibility push(default)

// Dialogs, message boxes and the resources they are built from.

#include "minwindef.h"
#include "winuser_window.h"

// Resource types
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_DLGINCLUDE MAKEINTRESOURCE(17)
#define RT_PLUGPLAY MAKEINTRESOURCE(19)
#define RT_VXD MAKEINTRESOURCE(20)
#define RT_ANICURSOR MAKEINTRESOURCE(21)
#define RT_ANIICON MAKEINTRESOURCE(22)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)
#define RT_DLGINIT MAKEINTRESOURCE(240)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

typedef BOOL(CALLBACK* ENUMRESTYPEPROCA)(HMODULE hModule, LPSTR lpType, LONG_PTR lParam);
typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE hModule, LPCSTR lpType, LPSTR lpName,
                                         LONG_PTR lParam);
typedef BOOL(CALLBACK* ENUMRESLANGPROCA)(HMODULE hModule, LPCSTR lpType, LPCSTR lpName,
                                         WORD wLanguage, LONG_PTR lParam);
typedef ENUMRESTYPEPROCA ENUMRESTYPEPROC;
typedef ENUMRESNAMEPROCA ENUMRESNAMEPROC;
typedef ENUMRESLANGPROCA ENUMRESLANGPROC;

/// A module's resources are those its nodara-rc table holds; a null module is the program.
/// Names and types are ordinals (MAKEINTRESOURCE), names compared without case, or "#123".
/// Without a language the neutral one, the user's, one of the user's primary language, then any
/// is taken. NULL with ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HRSRC FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
inline HRSRC FindResource(HMODULE m, LPCSTR n, LPCSTR t)
{
    return FindResourceA(m, n, t);
}
inline HRSRC FindResourceEx(HMODULE m, LPCSTR t, LPCSTR n, WORD l)
{
    return FindResourceExA(m, t, n, l);
}
/// The bytes stay valid while the module is loaded; they are read-only and never freed.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
BOOL FreeResource(HGLOBAL hResData);

BOOL EnumResourceTypesA(HMODULE hModule, ENUMRESTYPEPROCA lpEnumFunc, LONG_PTR lParam);
BOOL EnumResourceNamesA(HMODULE hModule, LPCSTR lpType, ENUMRESNAMEPROCA lpEnumFunc,
                        LONG_PTR lParam);
BOOL EnumResourceLanguagesA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName,
                            ENUMRESLANGPROCA lpEnumFunc, LONG_PTR lParam);
inline BOOL EnumResourceTypes(HMODULE m, ENUMRESTYPEPROCA f, LONG_PTR l)
{
    return EnumResourceTypesA(m, f, l);
}
inline BOOL EnumResourceNames(HMODULE m, LPCSTR t, ENUMRESNAMEPROCA f, LONG_PTR l)
{
    return EnumResourceNamesA(m, t, f, l);
}
inline BOOL EnumResourceLanguages(HMODULE m, LPCSTR t, LPCSTR n, ENUMRESLANGPROCA f, LONG_PTR l)
{
    return EnumResourceLanguagesA(m, t, n, f, l);
}

/// Copies the string (UTF-8, cut before a character that does not fit) and returns its length
/// in bytes; 0 when the string is missing or empty.
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
/// With cchBufferMax 0, lpBuffer receives a pointer to the read-only string in the resource,
/// which is not zero-terminated, and the length is returned.
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
inline int LoadString(HINSTANCE h, UINT id, LPSTR s, int n)
{
    return LoadStringA(h, id, s, n);
}

// Accelerator tables
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL
{
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

/// A table loaded from a module is the same handle on every load and lives as long as the
/// layer; DestroyAcceleratorTable frees only tables made by CreateAcceleratorTable.
HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
inline HACCEL LoadAccelerators(HINSTANCE h, LPCSTR n)
{
    return LoadAcceleratorsA(h, n);
}
HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
inline HACCEL CreateAcceleratorTable(LPACCEL p, int n)
{
    return CreateAcceleratorTableA(p, n);
}
BOOL DestroyAcceleratorTable(HACCEL hAccel);
/// With a null buffer, returns the number of entries.
int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
inline int CopyAcceleratorTable(HACCEL h, LPACCEL p, int n)
{
    return CopyAcceleratorTableA(h, p, n);
}

// Images: bitmaps, icons and cursors of modules, files and the system
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_COLOR 0x00000002
#define LR_COPYRETURNORG 0x00000004
#define LR_COPYDELETEORG 0x00000008
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_VGACOLOR 0x00000080
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_COPYFROMRESOURCE 0x00004000
#define LR_SHARED 0x00008000

#define OBM_CLOSE 32754
#define OBM_UPARROW 32753
#define OBM_DNARROW 32752
#define OBM_RGARROW 32751
#define OBM_LFARROW 32750
#define OBM_REDUCE 32749
#define OBM_ZOOM 32748
#define OBM_RESTORE 32747
#define OBM_REDUCED 32746
#define OBM_ZOOMD 32745
#define OBM_RESTORED 32744
#define OBM_UPARROWD 32743
#define OBM_DNARROWD 32742
#define OBM_RGARROWD 32741
#define OBM_LFARROWD 32740
#define OBM_MNARROW 32739
#define OBM_COMBO 32738
#define OBM_UPARROWI 32737
#define OBM_DNARROWI 32736
#define OBM_RGARROWI 32735
#define OBM_LFARROWI 32734
#define OBM_SIZE 32766
#define OBM_BTSIZE 32761
#define OBM_CHECK 32760
#define OBM_CHECKBOXES 32759
#define OBM_BTNCORNERS 32758

/// A DIB section of the module's bitmap resource, or of a system bitmap (OBM_*) with a null
/// module; the caller deletes it with DeleteObject.
HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
inline HBITMAP LoadBitmap(HINSTANCE h, LPCSTR n)
{
    return LoadBitmapA(h, n);
}
/// The module's icon group (the size of SM_CXICON that fits best), or a system icon (IDI_*)
/// with a null module. Loaded icons are shared: DestroyIcon leaves them alone.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
inline HICON LoadIcon(HINSTANCE h, LPCSTR n)
{
    return LoadIconA(h, n);
}
/// IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR from a module or, with LR_LOADFROMFILE, a .bmp,
/// .ico or .cur file; cx and cy 0 take the image's size (the system size with LR_DEFAULTSIZE).
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
inline HANDLE LoadImage(HINSTANCE h, LPCSTR n, UINT t, int cx, int cy, UINT f)
{
    return LoadImageA(h, n, t, cx, cy, f);
}
/// An icon or cursor from one RT_ICON/RT_CURSOR resource's bytes (a DIB with its mask, or PNG);
/// a cursor's bytes start with its hot spot.
HICON CreateIconFromResourceEx(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer,
                               int cxDesired, int cyDesired, UINT Flags);
HICON CreateIconFromResource(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer);
/// The id of the image of an RT_GROUP_ICON/RT_GROUP_CURSOR directory that best fits the size.
int LookupIconIdFromDirectoryEx(PBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired,
                                UINT Flags);
int LookupIconIdFromDirectory(PBYTE presbits, BOOL fIcon);

// Dialog templates, as the resource compiler writes them
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

#pragma pack(push, 2)
typedef struct
{
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE;
typedef struct
{
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
} DLGITEMTEMPLATE;
#pragma pack(pop)
typedef DLGTEMPLATE* LPDLGTEMPLATEA;
typedef LPDLGTEMPLATEA LPDLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef LPCDLGTEMPLATEA LPCDLGTEMPLATE;
typedef DLGITEMTEMPLATE* PDLGITEMTEMPLATE;
typedef DLGITEMTEMPLATE* LPDLGITEMTEMPLATE;

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// Dialog messages, codes and command ids
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B
#define DLGWINDOWEXTRA 30
#define WC_DIALOG "#32770"

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11
#define IDTIMEOUT 32000

/// NULL when the template cannot be read or a control cannot be made (unless DS_NOFAILCREATE).
/// The dialog's procedure gets WM_SETFONT, then WM_INITDIALOG with lParam as dwInitParam.
HWND CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam);
HWND CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam);
inline HWND CreateDialogIndirectParam(HINSTANCE h, LPCDLGTEMPLATEA t, HWND p, DLGPROC f, LPARAM l)
{
    return CreateDialogIndirectParamA(h, t, p, f, l);
}
inline HWND CreateDialogParam(HINSTANCE h, LPCSTR n, HWND p, DLGPROC f, LPARAM l)
{
    return CreateDialogParamA(h, n, p, f, l);
}
inline HWND CreateDialog(HINSTANCE h, LPCSTR n, HWND p, DLGPROC f)
{
    return CreateDialogParamA(h, n, p, f, 0);
}
inline HWND CreateDialogIndirect(HINSTANCE h, LPCDLGTEMPLATEA t, HWND p, DLGPROC f)
{
    return CreateDialogIndirectParamA(h, t, p, f, 0);
}
/// Runs the dialog modally: the owner is disabled, a nested loop runs until EndDialog.
/// Returns EndDialog's value, or -1 when the dialog cannot be made.
INT_PTR DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate,
                                HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam);
inline INT_PTR DialogBoxIndirectParam(HINSTANCE h, LPCDLGTEMPLATEA t, HWND p, DLGPROC f, LPARAM l)
{
    return DialogBoxIndirectParamA(h, t, p, f, l);
}
inline INT_PTR DialogBoxParam(HINSTANCE h, LPCSTR n, HWND p, DLGPROC f, LPARAM l)
{
    return DialogBoxParamA(h, n, p, f, l);
}
inline INT_PTR DialogBox(HINSTANCE h, LPCSTR n, HWND p, DLGPROC f)
{
    return DialogBoxParamA(h, n, p, f, 0);
}
inline INT_PTR DialogBoxIndirect(HINSTANCE h, LPCDLGTEMPLATEA t, HWND p, DLGPROC f)
{
    return DialogBoxIndirectParamA(h, t, p, f, 0);
}
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT DefDlgProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefDlgProcA(h, m, w, l);
}

/// Handles the dialog keys of lpMsg (Tab, arrows, Enter, Escape, mnemonics) for hDlg and
/// dispatches every other message of hDlg's windows; FALSE for a message of another window.
BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg);
inline BOOL IsDialogMessage(HWND h, LPMSG m)
{
    return IsDialogMessageA(h, m);
}
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

/// Dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
/// The system font's average character width (low word) and height (high word) in pixels.
LONG GetDialogBaseUnits();

HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
LRESULT SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessage(HWND h, int id, UINT m, WPARAM w, LPARAM l)
{
    return SendDlgItemMessageA(h, id, m, w, l);
}
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
inline BOOL SetDlgItemText(HWND h, int id, LPCSTR s)
{
    return SetDlgItemTextA(h, id, s);
}
inline UINT GetDlgItemText(HWND h, int id, LPSTR s, int n)
{
    return GetDlgItemTextA(h, id, s, n);
}
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
/// lpTranslated (may be null) tells whether the whole text was a number in range.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);

// Message boxes
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_USERICON 0x00000080L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_NOFOCUS 0x00008000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000L
#define MB_TOPMOST 0x00040000L
#define MB_RIGHT 0x00080000L
#define MB_RTLREADING 0x00100000L
#define MB_SERVICE_NOTIFICATION 0x00200000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define MB_MODEMASK 0x00003000L
#define MB_MISCMASK 0x0000C000L

typedef void(CALLBACK* MSGBOXCALLBACK)(LPHELPINFO lpHelpInfo);
typedef struct tagMSGBOXPARAMSA
{
    UINT cbSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpszText;
    LPCSTR lpszCaption;
    DWORD dwStyle;
    LPCSTR lpszIcon;
    DWORD_PTR dwContextHelpId;
    MSGBOXCALLBACK lpfnMsgBoxCallback;
    DWORD dwLanguageId;
} MSGBOXPARAMSA, *PMSGBOXPARAMSA, *LPMSGBOXPARAMSA;
typedef MSGBOXPARAMSA MSGBOXPARAMS;
typedef LPMSGBOXPARAMSA LPMSGBOXPARAMS;

/// A modal box with the text and the buttons and icon of uType; returns the id of the button
/// chosen (IDOK …). Escape and closing answer IDCANCEL where there is a Cancel button, IDOK for
/// MB_OK, and nothing otherwise. 0 when the box cannot be shown. A null caption is "Error".
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
int MessageBoxExA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType, WORD wLanguageId);
int MessageBoxIndirectA(const MSGBOXPARAMSA* lpmbp);
inline int MessageBox(HWND h, LPCSTR t, LPCSTR c, UINT u)
{
    return MessageBoxA(h, t, c, u);
}
inline int MessageBoxEx(HWND h, LPCSTR t, LPCSTR c, UINT u, WORD l)
{
    return MessageBoxExA(h, t, c, u, l);
}
inline int MessageBoxIndirect(const MSGBOXPARAMSA* p)
{
    return MessageBoxIndirectA(p);
}

#pragma GCC visibility pop
