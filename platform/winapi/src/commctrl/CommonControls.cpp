/*
 * Holds what the common controls share: sending WM_NOTIFY, measuring text, an edit for renaming
 * labels, tooltips for single items, and images for dragging and check boxes. The label edit
 * reports its end to its owner with kEndLabelEdit. For item tips an owner calls CreateItemTips,
 * then TrackItemTip as the item under the pointer changes, and passes mouse messages on with
 * RelayToItemTips. When the tooltip asks for text, ItemTipRequest recognises the request and
 * AnswerItemTip fills it in. At the end a static initialiser registers the window classes.
 */
#include "CommonControls.h"

#include <algorithm>
#include <utility>

namespace platform::internal {
namespace {

// The edit carries its earlier procedure and its owner as window properties, so LabelEditProc
// needs no state object.
constexpr const char* kEditProcProp = "NodaraLabelEditProc";
constexpr const char* kEditOwnerProp = "NodaraLabelEditOwner";

LRESULT CALLBACK LabelEditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(hWnd, kEditProcProp));
    auto owner = static_cast<HWND>(GetPropA(hWnd, kEditOwnerProp));
    switch (msg) {
    case WM_GETDLGCODE:
        // Asks a surrounding dialog to leave Enter and Escape to the edit.
        return DLGC_WANTALLKEYS | CallWindowProcA(previous, hWnd, msg, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // wParam is 1 for Escape and 0 for Enter or a loss of focus. An owner that destroys
            // the edit in reply can get the message again from the WM_KILLFOCUS this causes, so it
            // has to cope with a repeat.
            SendMessageA(owner, kEndLabelEdit, wParam == VK_ESCAPE, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == '\r' || wParam == 0x1B)
            return 0; // no beep for the keys that ended the edit
        break;
    case WM_KILLFOCUS: {
        const LRESULT r = CallWindowProcA(previous, hWnd, msg, wParam, lParam);
        if (IsWindow(owner))
            SendMessageA(owner, kEndLabelEdit, FALSE, 0);
        return r;
    }
    // The last message a window gets. The earlier procedure is put back and still called through
    // the local copy, as the property is already gone.
    case WM_NCDESTROY:
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(hWnd, kEditProcProp);
        RemovePropA(hWnd, kEditOwnerProp);
        return CallWindowProcA(previous, hWnd, msg, wParam, lParam);
    default:
        break;
    }
    return CallWindowProcA(previous, hWnd, msg, wParam, lParam);
}

} // namespace

// Fills in the header and returns the parent's reply, or 0 when there is no window to ask. The
// header has to be the first member of its notification structure, because the receiver casts
// lParam back to the larger type.
LRESULT SendNotify(HWND hWnd, HWND notifyWnd, UINT code, NMHDR* hdr)
{
    hdr->hwndFrom = hWnd;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hWnd));
    hdr->code = code;
    if (!notifyWnd || !IsWindow(notifyWnd))
        return 0;
    return SendMessageA(notifyWnd, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

int LineHeight(HFONT font)
{
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    // At least 1, so row heights built on it are not zero when the metrics cannot be read.
    return std::max<int>(1, tm.tmHeight);
}

int TextWidth(HFONT font, const std::string& text)
{
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    return size.cx;
}

COLORREF ColorOr(COLORREF color, int sysIndex)
{
    return color == CLR_NONE || color == CLR_DEFAULT ? GetSysColor(sysIndex) : color;
}

// Returns null when the edit cannot be created. It does not take the focus; that is left to the
// caller.
HWND CreateLabelEditor(HWND owner, const RECT& rect, const std::string& text, HFONT font)
{
    HWND edit = CreateWindowExA(0, "EDIT", text.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_LEFT,
                                rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                owner, nullptr, nullptr, nullptr);
    if (!edit)
        return nullptr;
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetPropA(edit, kEditOwnerProp, owner);
    SetPropA(edit, kEditProcProp,
             reinterpret_cast<HANDLE>(
                 SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LabelEditProc))));
    // Selects the whole text, so that typing replaces it.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return edit;
}

bool CreateItemTips(HWND owner, ItemTips& tips)
{
    tips.m_tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0,
                                  owner, nullptr, nullptr, nullptr);
    tips.m_id = 0;
    tips.m_key = 0;
    return tips.m_tips != nullptr;
}

void DestroyItemTips(ItemTips& tips)
{
    if (tips.m_tips && IsWindow(tips.m_tips))
        DestroyWindow(tips.m_tips);
    // Back to the empty state, so a second call does nothing and TrackItemTip returns early.
    tips = ItemTips{};
}

// Keeps at most one tool in the tooltip, for the item named by key; key 0 means no item. The same
// key with another rectangle registers it anew, so the area follows an item that has scrolled.
void TrackItemTip(HWND owner, ItemTips& tips, LONG_PTR key, const RECT& rect)
{
    const bool moved = rect.left != tips.m_rect.left || rect.top != tips.m_rect.top
                       || rect.right != tips.m_rect.right || rect.bottom != tips.m_rect.bottom;
    if (!tips.m_tips || (key == tips.m_key && (!key || !moved)))
        return;
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = owner;
    if (tips.m_id) {
        ti.uId = tips.m_id;
        SendMessageA(tips.m_tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    tips.m_key = key;
    tips.m_rect = rect;
    tips.m_id = 0;
    if (!key)
        return;
    // The ids go 1, 2, 1 and so on.
    tips.m_lastId = tips.m_lastId == 1 ? 2 : 1; // another id: the tooltip waits anew
    tips.m_id = tips.m_lastId;
    ti.uId = tips.m_id;
    ti.rect = rect;
    // The text is asked for when the tip is about to show, which leads to ItemTipRequest.
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tips.m_tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void RelayToItemTips(HWND owner, const ItemTips& tips, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!tips.m_tips || !IsWindow(tips.m_tips))
        return;
    MSG m{};
    m.hwnd = owner;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    SendMessageA(tips.m_tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

// Returns null for other notifications, and for a request about a tool that has since been
// replaced.
NMTTDISPINFOA* ItemTipRequest(const ItemTips& tips, LPARAM lParam)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!tips.m_tips || !hdr || hdr->hwndFrom != tips.m_tips || hdr->code != TTN_GETDISPINFOA
        || hdr->idFrom != tips.m_id || !tips.m_id)
        return nullptr;
    return reinterpret_cast<NMTTDISPINFOA*>(hdr);
}

void AnswerItemTip(ItemTips& tips, NMTTDISPINFOA* request, std::string text)
{
    // The tooltip reads the pointer after this returns, so the text lives in tips until the next
    // answer.
    tips.m_text = std::move(text);
    request->lpszText = tips.m_text.data();
}

// Returns a list with one picture of the item, which the caller must destroy. A 16-pixel image and
// 40 pixels of text make it 16 + 2 + 40 + 4 = 62 wide, with the text at 16 + 2 + 2 = 20.
HIMAGELIST MakeDragImage(HIMAGELIST list, int image, const std::string& text, HFONT font,
                         int height)
{
    int cx = 0, cy = 0;
    const bool hasImage = list && image >= 0 && image < ImageList_GetImageCount(list)
                          && ImageList_GetIconSize(list, &cx, &cy);
    if (!hasImage)
        cx = cy = 0;
    const int width = std::max(1, cx + (hasImage ? 2 : 0) + TextWidth(font, text) + 4);
    // Grows to the image's height, so a tall image is not cut.
    height = std::max({height, cy, 1});
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT rc = {0, 0, width, height};
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    if (hasImage)
        ImageList_Draw(list, image, dc, 0, (height - cy) / 2, ILD_TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT tr = {cx + (hasImage ? 2 : 0) + 2, 0, width, height};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &tr,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    // The bitmap must be out of the device context before ImageList_Add can use it. The list takes
    // a copy, so the bitmap is deleted below.
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    HIMAGELIST result = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 1);
    ImageList_Add(result, bitmap, nullptr);
    DeleteObject(bitmap);
    return result;
}

// Returns three 16-pixel cells, which the caller must destroy: 0 blank, 1 an empty box, 2 a ticked
// box.
HIMAGELIST MakeCheckBoxImages()
{
    constexpr int kSize = 16;
    HDC screen = GetDC(nullptr);
    HBITMAP strip = CreateCompatibleBitmap(screen, kSize * 3, kSize);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    RECT all = {0, 0, kSize * 3, kSize};
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    // The strip starts out in the key colour, which ImageList_AddMasked makes transparent. Cell 0
    // stays that way, as do the margins around the boxes.
    FillRect(dc, &all, key);
    DeleteObject(key);
    for (int k = 1; k < 3; ++k) {
        // For cell 1 this runs from 18 to 31, a box 13 pixels wide inside the cell from 16 to 32.
        RECT box = {k * kSize + 2, 2, k * kSize + 15, 15};
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        FrameRect(dc, &box, frame);
        DeleteObject(frame);
        if (k == 2) {
            HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            MoveToEx(dc, k * kSize + 5, 8, nullptr);
            LineTo(dc, k * kSize + 7, 11);
            LineTo(dc, k * kSize + 12, 5);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    HIMAGELIST list = ImageList_Create(kSize, kSize, ILC_COLOR32 | ILC_MASK, 3, 1);
    ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    return list;
}

namespace {
// The classes exist before any window is made, as the system's do.
[[maybe_unused]] const bool g_registered =
    (RegisterTreeViewClass(), RegisterHeaderClass(), RegisterListViewClass(),
     RegisterTabControlClass(), RegisterToolTipClass(), RegisterProgressClass(),
     RegisterUpDownClass(), RegisterTrackbarClass(), RegisterDateTimePickerClass(),
     RegisterMonthCalendarClass(), RegisterComboBoxExClass(), RegisterToolbarClass(), true);
} // namespace

} // namespace platform::internal
