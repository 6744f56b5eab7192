#include "../resource/ResourceRegistry.h"
#include "DialogState.h"
#include "DialogTemplate.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace platform::dialog {

namespace {

std::mutex& StateMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::map<HWND, DialogInfo>& States()
{
    static auto* states = new std::map<HWND, DialogInfo>;
    return *states;
}

int Scale(int value, int numerator, int denominator) // MulDiv's rounding
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

LONG Style(HWND hWnd)
{
    return GetWindowLongA(hWnd, GWL_STYLE);
}

UINT DlgCode(HWND hWnd)
{
    return static_cast<UINT>(SendMessageA(hWnd, WM_GETDLGCODE, 0, 0));
}

const char* const kClassNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

void RegisterDialogClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc = {};
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = DefDlgProcA;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
        wc.lpszClassName = WC_DIALOG;
        RegisterClassA(&wc);
    });
}

// "#32770" is a system class: windows of it may be made before any dialog is.
[[maybe_unused]] const bool g_dialogClassRegistered = (RegisterDialogClass(), true);

// The font a template asks for, at its point size on a 96 dpi screen.
HFONT CreateTemplateFont(const DialogTemplate& t)
{
    LOGFONTA lf = {};
    lf.lfHeight = -Scale(t.pointSize, 96, 72);
    lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic;
    lf.lfCharSet = t.charset;
    std::strncpy(lf.lfFaceName, t.face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

RECT ToPixels(const DialogInfo& info, int x, int y, int cx, int cy)
{
    RECT rc = {Scale(x, info.baseX, 4), Scale(y, info.baseY, 8), 0, 0};
    rc.right = rc.left + Scale(cx, info.baseX, 4);
    rc.bottom = rc.top + Scale(cy, info.baseY, 8);
    return rc;
}

// The id of the push button the template made the default, if any.
UINT FirstDefaultButton(HWND hDlg)
{
    std::vector<HWND> controls;
    CollectControls(hDlg, controls);
    for (HWND c : controls)
        if (DlgCode(c) & DLGC_DEFPUSHBUTTON)
            return static_cast<UINT>(GetDlgCtrlID(c));
    return 0;
}

HWND CreateFromTemplate(HINSTANCE hInstance, const void* data, size_t size, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam, bool modal)
{
    DialogTemplate t;
    if (!ParseTemplate(data, size, t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RegisterDialogClass();

    DialogInfo info;
    if (t.hasFont) {
        info.font = CreateTemplateFont(t);
        info.ownedFont = info.font;
    }
    BaseUnits(info.font ? info.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), info.baseX,
              info.baseY);

    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL) {
        // A dialog inside another one is one more group of its controls.
        style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    const bool visible = (style & WS_VISIBLE) != 0;
    style &= ~static_cast<DWORD>(WS_VISIBLE);

    RECT rc = ToPixels(info, t.x, t.y, t.cx, t.cy);
    const int clientWidth = rc.right - rc.left, clientHeight = rc.bottom - rc.top;
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int x = rc.left, y = rc.top;
    if (!(style & WS_CHILD)) {
        if (style & DS_CENTER) {
            RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
            x = work.left + (work.right - work.left - width) / 2;
            y = work.top + (work.bottom - work.top - height) / 2;
        } else if (hWndParent && !(style & DS_ABSALIGN)) {
            POINT origin = {0, 0}; // template positions count from the owner's client area
            ClientToScreen(hWndParent, &origin);
            x += origin.x;
            y += origin.y;
        }
    }

    std::string className = WC_DIALOG;
    if (t.windowClass.present)
        className = t.windowClass.isOrdinal ? "#" + std::to_string(t.windowClass.ordinal)
                                            : t.windowClass.text;
    HWND hDlg =
        CreateWindowExA(exStyle, className.c_str(), t.caption.c_str(), style, x, y, width, height,
                        hWndParent, nullptr, hInstance, reinterpret_cast<LPVOID>(dwInitParam));
    if (!hDlg) {
        if (info.ownedFont)
            DeleteObject(info.ownedFont);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(StateMutex());
        info.modal = modal;
        States()[hDlg] = info;
    }
    SetWindowLongPtrA(hDlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(lpDialogFunc));
    if (info.font)
        SendMessageA(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);

    for (const ItemTemplate& item : t.items) {
        std::string itemClass;
        if (item.windowClass.isOrdinal) {
            const WORD ordinal = item.windowClass.ordinal;
            itemClass = ordinal >= 0x80 && ordinal <= 0x85 ? kClassNames[ordinal - 0x80]
                                                           : "#" + std::to_string(ordinal);
        } else {
            itemClass = item.windowClass.text;
        }
        // An ordinal title names an image resource, which a static control loads by "#id".
        const std::string title =
            item.title.isOrdinal ? "#" + std::to_string(item.title.ordinal) : item.title.text;
        const RECT r = ToPixels(info, item.x, item.y, item.cx, item.cy);
        DWORD style = item.style | WS_CHILD;
        DWORD exStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
        // Dialogs give bordered edit and list boxes the sunken three-dimensional edge.
        if ((style & WS_BORDER)
            && (lstrcmpiA(itemClass.c_str(), "Edit") == 0
                || lstrcmpiA(itemClass.c_str(), "ListBox") == 0)) {
            style &= ~WS_BORDER;
            exStyle |= WS_EX_CLIENTEDGE;
        }
        HWND hCtl = CreateWindowExA(exStyle, itemClass.c_str(), title.c_str(), style, r.left, r.top,
                                    r.right - r.left, r.bottom - r.top, hDlg,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)),
                                    hInstance, const_cast<BYTE*>(item.creationData));
        if (!hCtl) {
            if (t.style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(hDlg);
            return nullptr;
        }
        if (info.font)
            SendMessageA(hCtl, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
    }
    if (DialogInfo* created = Find(hDlg))
        created->defId = FirstDefaultButton(hDlg);

    HWND hFocus = GetNextDlgTabItem(hDlg, nullptr, FALSE);
    const LRESULT setFocus =
        SendMessageA(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(hFocus), dwInitParam);
    if (!IsWindow(hDlg))
        return nullptr; // the dialog ended itself while it started
    if (setFocus && hFocus && IsWindow(hFocus))
        SetDialogFocus(hDlg, hFocus);
    else
        UpdateDefaultButton(hDlg, GetFocus());
    if (visible) {
        const DialogInfo* state = Find(hDlg);
        if (!state || !state->ended) {
            ShowWindow(hDlg, SW_SHOWNORMAL);
            UpdateWindow(hDlg);
        }
    }
    return hDlg;
}

// The template's bytes and size from a module's resources.
const void* FindTemplate(HINSTANCE hInstance, LPCSTR name, size_t& size)
{
    const resource::Entry* e = resource::Find(hInstance, RT_DIALOG, name, true, 0);
    if (!e)
        return nullptr;
    size = e->size;
    return e->data;
}

// An indirect template has no size: one inside a module's resources is bounded by it.
size_t IndirectSize(HINSTANCE hInstance, const void* data)
{
    size_t size = static_cast<size_t>(-1) / 2;
    resource::ForEach(hInstance, [&](const resource::Entry& e) {
        if (data >= e.data && data < e.data + e.size) {
            size = static_cast<size_t>(e.data + e.size - static_cast<const BYTE*>(data));
            return false;
        }
        return true;
    });
    return size;
}

HWND TopLevelOwner(HWND hWnd)
{
    while (hWnd && (Style(hWnd) & WS_CHILD)) {
        HWND parent = GetParent(hWnd);
        if (!parent)
            break;
        hWnd = parent;
    }
    return hWnd;
}

INT_PTR RunModal(HINSTANCE hInstance, const void* data, size_t size, HWND hWndParent,
                 DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    if (!data)
        return -1;
    HWND owner = TopLevelOwner(hWndParent);
    HWND hDlg = CreateFromTemplate(hInstance, data, size, owner, lpDialogFunc, dwInitParam, true);
    if (!hDlg)
        return -1;
    DialogInfo* info = Find(hDlg);
    if (info && !info->ended) {
        if (owner && IsWindowEnabled(owner)) {
            EnableWindow(owner, FALSE);
            info->disabledOwner = owner;
        }
        if (!IsWindowVisible(hDlg)) {
            ShowWindow(hDlg, SW_SHOWNORMAL);
            UpdateWindow(hDlg);
        }
    }
    bool quit = false;
    WPARAM quitCode = 0;
    while ((info = Find(hDlg)) && !info->ended) {
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT ends the dialog and goes on to the loop outside.
            quit = got == 0;
            quitCode = msg.wParam;
            break;
        }
        if (!CallMsgFilterA(&msg, MSGF_DIALOGBOX) && !IsDialogMessageA(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    INT_PTR result = -1;
    if ((info = Find(hDlg))) {
        result = info->ended ? info->result : -1;
        if (info->disabledOwner && IsWindow(info->disabledOwner))
            EnableWindow(info->disabledOwner, TRUE);
        info->disabledOwner = nullptr;
    }
    if (IsWindow(hDlg)) {
        const bool active = GetActiveWindow() == hDlg;
        DestroyWindow(hDlg);
        if (active && owner && IsWindow(owner))
            SetActiveWindow(owner);
    }
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

} // namespace

DialogInfo* Find(HWND hDlg)
{
    std::lock_guard<std::mutex> lock(StateMutex());
    auto it = States().find(hDlg);
    return it == States().end() ? nullptr : &it->second;
}

DialogInfo& Add(HWND hDlg)
{
    std::lock_guard<std::mutex> lock(StateMutex());
    return States()[hDlg];
}

void Remove(HWND hDlg)
{
    std::lock_guard<std::mutex> lock(StateMutex());
    States().erase(hDlg);
}

void BaseUnits(HFONT font, int& x, int& y)
{
    x = 8;
    y = 16;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm = {};
    SIZE extent = {};
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (GetTextMetricsA(dc, &tm) && GetTextExtentPoint32A(dc, kLetters, 52, &extent)) {
        x = (extent.cx / 26 + 1) / 2;
        y = tm.tmHeight;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
}

bool IsUsable(HWND hCtl)
{
    const LONG style = Style(hCtl);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void CollectControls(HWND parent, std::vector<HWND>& out)
{
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
            if (IsUsable(c))
                CollectControls(c, out);
            continue;
        }
        out.push_back(c);
    }
}

void UpdateDefaultButton(HWND hDlg, HWND hFocus)
{
    if (!hDlg)
        return;
    const UINT focusCode = hFocus && IsChild(hDlg, hFocus) ? DlgCode(hFocus) : 0;
    HWND target = nullptr;
    if (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        target = hFocus;
    } else {
        const LRESULT def = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID)
            target = GetDlgItem(hDlg, LOWORD(def));
    }
    std::vector<HWND> controls;
    CollectControls(hDlg, controls);
    for (HWND c : controls)
        if (c != target && (DlgCode(c) & DLGC_DEFPUSHBUTTON))
            SendMessageA(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (target && (DlgCode(target) & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void SetDialogFocus(HWND hDlg, HWND hCtl)
{
    if (!hCtl)
        return;
    if (DlgCode(hCtl) & DLGC_HASSETSEL)
        SendMessageA(hCtl, EM_SETSEL, 0, -1);
    SetFocus(hCtl);
    UpdateDefaultButton(hDlg, hCtl);
}

} // namespace platform::dialog

using platform::dialog::DialogInfo;

HWND CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    return platform::dialog::CreateFromTemplate(
        hInstance, lpTemplate, platform::dialog::IndirectSize(hInstance, lpTemplate), hWndParent,
        lpDialogFunc, dwInitParam, false);
}

HWND CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    size_t size = 0;
    const void* data = platform::dialog::FindTemplate(hInstance, lpTemplateName, size);
    if (!data)
        return nullptr;
    return platform::dialog::CreateFromTemplate(hInstance, data, size, hWndParent, lpDialogFunc,
                                                dwInitParam, false);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate,
                                HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    return platform::dialog::RunModal(hInstance, hDialogTemplate,
                                      platform::dialog::IndirectSize(hInstance, hDialogTemplate),
                                      hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    size_t size = 0;
    const void* data = platform::dialog::FindTemplate(hInstance, lpTemplateName, size);
    if (!data)
        return -1;
    return platform::dialog::RunModal(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam);
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    DialogInfo* info = platform::dialog::Find(hDlg);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    info->ended = true;
    info->result = nResult;
    if (info->modal) {
        if (info->disabledOwner && IsWindow(info->disabledOwner))
            EnableWindow(info->disabledOwner, TRUE);
        info->disabledOwner = nullptr;
        PostMessageA(hDlg, WM_NULL, 0, 0); // wakes the modal loop to see the end
    }
    return TRUE;
}

LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    auto dlgProc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
    if (dlgProc) {
        SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 0);
        const INT_PTR handled = dlgProc(hDlg, Msg, wParam, lParam);
        if (handled) {
            switch (Msg) {
            // These answer with the dialog procedure's own return value.
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_QUERYDRAGICON:
            case WM_INITDIALOG:
                return handled;
            default:
                return IsWindow(hDlg) ? GetWindowLongPtrA(hDlg, DWLP_MSGRESULT) : 0;
            }
        }
        if (!IsWindow(hDlg))
            return 0;
    }

    DialogInfo* info = platform::dialog::Find(hDlg);
    switch (Msg) {
    case WM_INITDIALOG:
        return FALSE;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(info ? info->font : nullptr);
    case WM_SETFONT:
        if (info) {
            info->font = reinterpret_cast<HFONT>(wParam);
            platform::dialog::BaseUnits(
                info->font ? info->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)),
                info->baseX, info->baseY);
        }
        return 0;
    case DM_GETDEFID:
        if (info && info->defId)
            return MAKELRESULT(info->defId, DC_HASDEFID);
        return 0;
    case DM_SETDEFID:
        if (info) {
            info->defId = static_cast<UINT>(wParam);
            platform::dialog::UpdateDefaultButton(hDlg, GetFocus());
        }
        return TRUE;
    case DM_REPOSITION:
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target;
        if (LOWORD(lParam))
            target = reinterpret_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
        if (target && IsWindow(target))
            platform::dialog::SetDialogFocus(hDlg, target);
        return 0;
    }
    case WM_ACTIVATE:
        if (info) {
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hDlg, focus))
                    info->savedFocus = focus;
            } else if (!(GetFocus() && IsChild(hDlg, GetFocus()))) {
                HWND target = info->savedFocus && IsWindow(info->savedFocus)
                                  ? info->savedFocus
                                  : GetNextDlgTabItem(hDlg, nullptr, FALSE);
                if (target)
                    platform::dialog::SetDialogFocus(hDlg, target);
            }
        }
        return 0;
    case WM_SETFOCUS: {
        HWND target = info && info->savedFocus && IsWindow(info->savedFocus)
                          ? info->savedFocus
                          : GetNextDlgTabItem(hDlg, nullptr, FALSE);
        if (target)
            platform::dialog::SetDialogFocus(hDlg, target);
        return 0;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hDlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NCDESTROY: {
        if (info && info->ownedFont)
            DeleteObject(info->ownedFont);
        platform::dialog::Remove(hDlg);
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(hDlg, Msg, wParam, lParam);
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    const DialogInfo* info = platform::dialog::Find(hDlg);
    if (!info || !lpRect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    lpRect->left = platform::dialog::Scale(lpRect->left, info->baseX, 4);
    lpRect->right = platform::dialog::Scale(lpRect->right, info->baseX, 4);
    lpRect->top = platform::dialog::Scale(lpRect->top, info->baseY, 8);
    lpRect->bottom = platform::dialog::Scale(lpRect->bottom, info->baseY, 8);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    int x = 8, y = 16;
    platform::dialog::BaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), x, y);
    return MAKELONG(x, y);
}
