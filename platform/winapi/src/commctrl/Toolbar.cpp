// "ToolbarWindow32": a row (or rows) of buttons with images from image lists, check and group
// buttons, drop-down buttons, separators, a hot item and tooltips, drawn by the layer with GDI.
// Clicks reach the parent as WM_COMMAND, everything else as TBN_ notices.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::internal {
namespace {

constexpr int kArrowWidth = 14; // the split part of a drop-down button
constexpr int kDefaultSeparator = 8;
constexpr UINT_PTR kTipBase = 1; // tooltip key of button i is i + kTipBase

struct Button
{
    int m_image = 0;
    int m_command = 0;
    BYTE m_state = TBSTATE_ENABLED;
    BYTE m_style = BTNS_BUTTON;
    DWORD_PTR m_data = 0;
    std::string m_text;
    int m_cx = 0; // TBIF_SIZE; 0 means measured
    RECT m_rect{};
};

struct ToolbarState : ControlState
{
    std::vector<Button> m_buttons;
    HWND m_notify = nullptr;
    HFONT m_font = nullptr;
    HIMAGELIST m_images = nullptr; // TB_SETIMAGELIST, the caller's
    HIMAGELIST m_hot = nullptr;
    HIMAGELIST m_disabled = nullptr;
    HIMAGELIST m_own = nullptr; // made from TB_ADDBITMAP pictures, destroyed with the control
    SIZE m_button{24, 22};
    SIZE m_bitmap{16, 15};
    DWORD m_exStyle = 0;
    int m_indent = 0;
    int m_hotItem = -1;
    int m_pressed = -1;        // the button held down by the mouse
    bool m_draggedOut = false; // TBN_DRAGOUT went out for this press
    bool m_tracking = false;   // WM_MOUSELEAVE asked for
    int m_rows = 0;
    int m_textRows = 1;
    std::vector<std::string> m_strings; // TB_ADDSTRING
    ItemTips m_tips;
    bool m_ownTips = false;
    SIZE m_extent{0, 0}; // of all buttons, from the last layout
};

bool Valid(const ToolbarState& s, int i)
{
    return i >= 0 && i < static_cast<int>(s.m_buttons.size());
}

HIMAGELIST Images(const ToolbarState& s)
{
    return s.m_images ? s.m_images : s.m_own;
}

bool IsSeparator(const Button& b)
{
    return (b.m_style & BTNS_SEP) != 0;
}

bool HasText(const ToolbarState& s)
{
    if (s.m_textRows <= 0)
        return false;
    return std::any_of(s.m_buttons.begin(), s.m_buttons.end(),
                       [](const Button& b) { return !IsSeparator(b) && !b.m_text.empty(); });
}

bool DrawsArrows(const ToolbarState& s)
{
    return (s.m_exStyle & TBSTYLE_EX_DRAWDDARROWS) != 0;
}

/// The width of the arrow part added to a drop-down button, 0 when it has none.
int ArrowExtra(const ToolbarState& s, const Button& b)
{
    if (b.m_style & BTNS_WHOLEDROPDOWN)
        return kArrowWidth;
    return (b.m_style & BTNS_DROPDOWN) && DrawsArrows(s) ? kArrowWidth : 0;
}

/// The button size with room for texts below the images.
SIZE CellSize(const ToolbarState& s)
{
    SIZE cell = s.m_button;
    if (HasText(s)) {
        int widest = 0;
        for (const Button& b : s.m_buttons)
            if (!IsSeparator(b))
                widest = std::max(widest, TextWidth(s.m_font, b.m_text));
        cell.cx = std::max<LONG>(cell.cx, widest + 6);
        cell.cy = std::max<LONG>(cell.cy, s.m_bitmap.cy + LineHeight(s.m_font) + 7);
    }
    return cell;
}

int ButtonWidth(const ToolbarState& s, const Button& b, SIZE cell)
{
    if (IsSeparator(b))
        return b.m_image > 0 ? b.m_image : kDefaultSeparator;
    if (b.m_cx > 0)
        return b.m_cx;
    int w = cell.cx;
    if ((b.m_style & BTNS_AUTOSIZE) && !b.m_text.empty())
        w = std::max<int>(s.m_bitmap.cx, TextWidth(s.m_font, b.m_text)) + 7;
    return w + ArrowExtra(s, b);
}

/// Places the buttons from the top-left corner; a button with TBSTATE_WRAP ends its row, and a
/// wrapable bar also starts a new row where the next button would cross the right edge.
void Layout(HWND hWnd, ToolbarState& s)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    const bool wrapable = (StyleOf(hWnd) & TBSTYLE_WRAPABLE) != 0;
    const SIZE cell = CellSize(s);
    int x = s.m_indent, y = 0, right = 0, rows = 0;
    bool rowOpen = false;
    for (size_t i = 0; i < s.m_buttons.size(); ++i) {
        Button& b = s.m_buttons[i];
        if (b.m_state & TBSTATE_HIDDEN) {
            b.m_rect = RECT{};
            continue;
        }
        const int w = ButtonWidth(s, b, cell);
        if (wrapable) {
            b.m_state &= ~TBSTATE_WRAP;
            if (rowOpen && x + w > client.right && !IsSeparator(b)) {
                // The break goes after the last button of the row.
                for (size_t k = i; k-- > 0;) {
                    if (!(s.m_buttons[k].m_state & TBSTATE_HIDDEN)) {
                        s.m_buttons[k].m_state |= TBSTATE_WRAP;
                        break;
                    }
                }
                x = s.m_indent;
                y += cell.cy;
                rowOpen = false;
            }
        }
        if (IsSeparator(b) && !rowOpen && (b.m_state & TBSTATE_WRAP)) {
            // A separator alone in its row, as in a vertical bar: as high as it is wide.
            b.m_rect = RECT{s.m_indent, y, s.m_indent + cell.cx, y + w};
            y += w;
            continue;
        }
        b.m_rect = RECT{x, y, x + w, y + cell.cy};
        if (!rowOpen)
            ++rows;
        rowOpen = true;
        x += w;
        right = std::max(right, x);
        if (b.m_state & TBSTATE_WRAP) {
            x = s.m_indent;
            // A separator that ends a row is a gap between the rows.
            y += cell.cy + (IsSeparator(b) ? w * 2 / 3 : 0);
            rowOpen = false;
        }
    }
    s.m_rows = rows;
    s.m_extent = SIZE{right, rowOpen ? y + cell.cy : y};
}

void Relayout(HWND hWnd, ToolbarState& s)
{
    Layout(hWnd, s);
    InvalidateRect(hWnd, nullptr, TRUE);
}

void RedrawButton(HWND hWnd, const ToolbarState& s, int i)
{
    if (Valid(s, i))
        InvalidateRect(hWnd, &s.m_buttons[static_cast<size_t>(i)].m_rect, TRUE);
}

int CommandToIndex(const ToolbarState& s, WPARAM command)
{
    for (size_t i = 0; i < s.m_buttons.size(); ++i)
        if (s.m_buttons[i].m_command == static_cast<int>(command))
            return static_cast<int>(i);
    return -1;
}

int HitIndex(const ToolbarState& s, POINT pt)
{
    for (size_t i = 0; i < s.m_buttons.size(); ++i) {
        const Button& b = s.m_buttons[i];
        if (!(b.m_state & TBSTATE_HIDDEN) && Contains(b.m_rect, pt))
            return static_cast<int>(i);
    }
    return -1;
}

bool Hotable(const Button& b)
{
    return !IsSeparator(b) && (b.m_state & TBSTATE_ENABLED);
}

void FillNotify(const ToolbarState& s, int i, NMTOOLBARA& nm)
{
    const Button& b = s.m_buttons[static_cast<size_t>(i)];
    nm.iItem = b.m_command;
    nm.tbButton.iBitmap = b.m_image;
    nm.tbButton.idCommand = b.m_command;
    nm.tbButton.fsState = b.m_state;
    nm.tbButton.fsStyle = b.m_style;
    nm.tbButton.dwData = b.m_data;
    nm.rcButton = b.m_rect;
}

void SetHot(HWND hWnd, ToolbarState& s, int i, DWORD flags)
{
    if (i == s.m_hotItem)
        return;
    NMTBHOTITEM nm{};
    nm.idOld = Valid(s, s.m_hotItem) ? s.m_buttons[static_cast<size_t>(s.m_hotItem)].m_command : 0;
    nm.idNew = Valid(s, i) ? s.m_buttons[static_cast<size_t>(i)].m_command : 0;
    nm.dwFlags = flags | (s.m_hotItem < 0 ? HICF_ENTERING : 0) | (i < 0 ? HICF_LEAVING : 0);
    // A nonzero answer keeps the hot item as it is.
    if (SendNotify(hWnd, s.m_notify, TBN_HOTITEMCHANGE, &nm.hdr))
        return;
    const int old = std::exchange(s.m_hotItem, i);
    RedrawButton(hWnd, s, old);
    RedrawButton(hWnd, s, i);
}

/// Check buttons toggle; a button of a check group is checked and the others of its group,
/// the neighbouring TBSTYLE_GROUP buttons, lose their check.
void ToggleCheck(HWND hWnd, ToolbarState& s, int i)
{
    Button& b = s.m_buttons[static_cast<size_t>(i)];
    if (!(b.m_style & BTNS_CHECK))
        return;
    if (!(b.m_style & BTNS_GROUP)) {
        b.m_state ^= TBSTATE_CHECKED;
        RedrawButton(hWnd, s, i);
        return;
    }
    auto inGroup = [&](int k) {
        return Valid(s, k)
               && (s.m_buttons[static_cast<size_t>(k)].m_style & BTNS_CHECKGROUP)
                      == BTNS_CHECKGROUP;
    };
    int first = i, last = i;
    while (inGroup(first - 1))
        --first;
    while (inGroup(last + 1))
        ++last;
    for (int k = first; k <= last; ++k) {
        Button& other = s.m_buttons[static_cast<size_t>(k)];
        const BYTE state =
            k == i ? (other.m_state | TBSTATE_CHECKED) : (other.m_state & ~TBSTATE_CHECKED);
        if (state != other.m_state) {
            other.m_state = state;
            RedrawButton(hWnd, s, k);
        }
    }
}

// Painting

void DrawEtched(HDC hdc, int x0, int y0, int x1, int y1)
{
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    const bool vertical = x0 == x1;
    HGDIOBJ old = SelectObject(hdc, shadow);
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
    SelectObject(hdc, light);
    MoveToEx(hdc, x0 + (vertical ? 1 : 0), y0 + (vertical ? 0 : 1), nullptr);
    LineTo(hdc, x1 + (vertical ? 1 : 0), y1 + (vertical ? 0 : 1));
    SelectObject(hdc, old);
    DeleteObject(shadow);
    DeleteObject(light);
}

void DrawFrame(HDC hdc, const RECT& rc, bool sunken)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF topLeft = sunken ? shadow : light;
    const COLORREF bottomRight = sunken ? light : shadow;
    auto fill = [hdc](int l, int t, int r, int b, COLORREF c) {
        HBRUSH brush = CreateSolidBrush(c);
        RECT part{l, t, r, b};
        FillRect(hdc, &part, brush);
        DeleteObject(brush);
    };
    fill(rc.left, rc.top, rc.right - 1, rc.top + 1, topLeft);
    fill(rc.left, rc.top, rc.left + 1, rc.bottom - 1, topLeft);
    fill(rc.left, rc.bottom - 1, rc.right, rc.bottom, bottomRight);
    fill(rc.right - 1, rc.top, rc.right, rc.bottom, bottomRight);
}

void DrawArrow(HDC hdc, int x, int y, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    for (int row = 0; row < 3; ++row) {
        MoveToEx(hdc, x + row, y + row, nullptr);
        LineTo(hdc, x + 5 - row, y + row);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

/// The image's dark parts embossed in the highlight and shadow colours.
void DrawDisabledImage(HDC hdc, HIMAGELIST list, int image, int x, int y)
{
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(list, &cx, &cy) || cx <= 0 || cy <= 0)
        return;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT all{0, 0, cx, cy};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list, image, mem, 0, 0, ILD_TRANSPARENT);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    std::vector<POINT> dark;
    for (int py = 0; py < cy; ++py) {
        for (int px = 0; px < cx; ++px) {
            const COLORREF c = GetPixel(mem, px, py);
            const int luminance = (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10;
            if (luminance < 192)
                dark.push_back(POINT{px, py});
        }
    }
    for (const POINT& p : dark)
        SetPixel(hdc, x + p.x + 1, y + p.y + 1, light);
    for (const POINT& p : dark)
        SetPixel(hdc, x + p.x, y + p.y, shadow);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
}

void PaintButton(HWND hWnd, const ToolbarState& s, int i, HDC hdc)
{
    const Button& b = s.m_buttons[static_cast<size_t>(i)];
    const DWORD style = StyleOf(hWnd);
    const bool flat = (style & TBSTYLE_FLAT) != 0;
    RECT rc = b.m_rect;
    if (IsSeparator(b)) {
        if (flat) {
            if ((b.m_state & TBSTATE_WRAP) && (style & TBSTYLE_WRAPABLE)) {
                RECT client{};
                GetClientRect(hWnd, &client);
                DrawEtched(hdc, client.left + 2, rc.bottom + 1, client.right - 2, rc.bottom + 1);
            } else {
                const int x = (rc.left + rc.right) / 2 - 1;
                DrawEtched(hdc, x, rc.top + 2, x, rc.bottom - 2);
            }
        }
        return;
    }
    const bool enabled = (b.m_state & TBSTATE_ENABLED) != 0;
    const bool pressed = (b.m_state & TBSTATE_PRESSED) != 0;
    const bool checked = (b.m_state & TBSTATE_CHECKED) != 0;
    const bool indeterminate = (b.m_state & TBSTATE_INDETERMINATE) != 0;
    const bool hot = i == s.m_hotItem && enabled;
    const bool down = pressed || checked;
    const int arrow = ArrowExtra(s, b);
    const bool split = arrow && !(b.m_style & BTNS_WHOLEDROPDOWN);
    RECT body = rc;
    if (split)
        body.right -= arrow;

    if ((checked && !hot) || indeterminate) {
        // A checked button shows a lighter face, as long as it is not under the mouse.
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        HBRUSH brush = CreateSolidBrush(RGB(
            (GetRValue(face) + 255) / 2, (GetGValue(face) + 255) / 2, (GetBValue(face) + 255) / 2));
        RECT inner = body;
        Inflate(&inner, -1, -1);
        FillRect(hdc, &inner, brush);
        DeleteObject(brush);
    }
    if (down) {
        DrawFrame(hdc, body, true);
    } else if (!flat || hot) {
        DrawFrame(hdc, body, false);
    }
    if (split && (!flat || hot || down)) {
        RECT arrowPart = {body.right, rc.top, rc.right, rc.bottom};
        DrawFrame(hdc, arrowPart, false);
    }

    const int offset = down ? 1 : 0;
    const bool text = HasText(s) && !b.m_text.empty();
    const int bodyWidth = body.right - body.left;
    const int imageX = body.left + (bodyWidth - s.m_bitmap.cx) / 2 + offset;
    const int imageY = rc.top + (text ? 3 : (rc.bottom - rc.top - s.m_bitmap.cy) / 2) + offset;
    HIMAGELIST list = Images(s);
    if (hot && s.m_hot)
        list = s.m_hot;
    if (!enabled && s.m_disabled)
        list = s.m_disabled;
    if (list && b.m_image >= 0 && b.m_image < ImageList_GetImageCount(list)) {
        if (enabled || list == s.m_disabled)
            ImageList_Draw(list, b.m_image, hdc, imageX, imageY, ILD_TRANSPARENT);
        else
            DrawDisabledImage(hdc, list, b.m_image, imageX, imageY);
    }
    if (text) {
        HGDIOBJ oldFont = SelectObject(hdc, s.m_font ? s.m_font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(hdc, TRANSPARENT);
        RECT tr = {body.left + 2 + offset, imageY + s.m_bitmap.cy + 1, body.right - 2 + offset,
                   rc.bottom - 1 + offset};
        const UINT flags = DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS
                           | ((b.m_style & BTNS_NOPREFIX) ? DT_NOPREFIX : 0);
        if (!enabled) {
            tr.left += 1;
            tr.right += 1;
            tr.top += 1;
            tr.bottom += 1;
            SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawTextA(hdc, b.m_text.c_str(), -1, &tr, flags);
            tr.left -= 1;
            tr.right -= 1;
            tr.top -= 1;
            tr.bottom -= 1;
        }
        SetTextColor(hdc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextA(hdc, b.m_text.c_str(), -1, &tr, flags);
        SelectObject(hdc, oldFont);
    }
    if (arrow) {
        const int ax = rc.right - arrow + (arrow - 5) / 2 + (split ? 0 : -2);
        DrawArrow(hdc, ax, (rc.top + rc.bottom) / 2 - 1,
                  GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
}

void Paint(HWND hWnd, ToolbarState& s, HDC hdc)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    for (size_t i = 0; i < s.m_buttons.size(); ++i)
        if (!(s.m_buttons[i].m_state & TBSTATE_HIDDEN))
            PaintButton(hWnd, s, static_cast<int>(i), hdc);
}

// Buttons

Button FromTBBUTTON(const ToolbarState& s, const TBBUTTON& tb)
{
    Button b;
    b.m_image = tb.iBitmap;
    b.m_command = tb.idCommand;
    b.m_state = tb.fsState;
    b.m_style = tb.fsStyle;
    b.m_data = tb.dwData;
    if (tb.iString >= 0 && tb.iString < static_cast<INT_PTR>(s.m_strings.size()))
        b.m_text = s.m_strings[static_cast<size_t>(tb.iString)];
    else if (tb.iString != 0 && tb.iString != -1 && tb.iString >= 0x10000)
        b.m_text = reinterpret_cast<LPCSTR>(tb.iString);
    return b;
}

bool Insert(HWND hWnd, ToolbarState& s, int at, const TBBUTTON* buttons, int count)
{
    if (!buttons || count < 0)
        return false;
    at = std::clamp(at, 0, static_cast<int>(s.m_buttons.size()));
    std::vector<Button> added;
    added.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        added.push_back(FromTBBUTTON(s, buttons[k]));
    s.m_buttons.insert(s.m_buttons.begin() + at, added.begin(), added.end());
    if (s.m_hotItem >= at)
        s.m_hotItem += count;
    if (s.m_pressed >= at)
        s.m_pressed += count;
    Relayout(hWnd, s);
    return true;
}

bool Delete(HWND hWnd, ToolbarState& s, int i)
{
    if (!Valid(s, i))
        return false;
    NMTOOLBARA nm{};
    FillNotify(s, i, nm);
    SendNotify(hWnd, s.m_notify, TBN_DELETINGBUTTON, &nm.hdr);
    if (!Valid(s, i))
        return false;
    s.m_buttons.erase(s.m_buttons.begin() + i);
    for (int* index : {&s.m_hotItem, &s.m_pressed}) {
        if (*index == i)
            *index = -1;
        else if (*index > i)
            --*index;
    }
    Relayout(hWnd, s);
    return true;
}

/// TB_ADDBITMAP: the images of a picture into the control's own list; the index of the first.
LRESULT AddBitmap(ToolbarState& s, int count, const TBADDBITMAP* add)
{
    if (!add)
        return -1;
    HBITMAP bitmap = add->hInst ? LoadBitmapA(add->hInst, MAKEINTRESOURCEA(add->nID))
                                : reinterpret_cast<HBITMAP>(add->nID);
    if (!bitmap)
        return -1;
    if (!s.m_own)
        s.m_own = ImageList_Create(s.m_bitmap.cx, s.m_bitmap.cy, ILC_COLOR32 | ILC_MASK,
                                   std::max(count, 1), 4);
    const int first = ImageList_GetImageCount(s.m_own);
    // The picture's top-left pixel is its background, shown as the button face.
    const int added = ImageList_AddMasked(s.m_own, bitmap, CLR_DEFAULT);
    if (add->hInst)
        DeleteObject(bitmap);
    return added < 0 ? -1 : first;
}

LRESULT ReplaceBitmap(HWND hWnd, ToolbarState& s, const TBREPLACEBITMAP* replace)
{
    if (!replace || !s.m_own)
        return FALSE;
    HBITMAP bitmap = replace->hInstNew
                         ? LoadBitmapA(replace->hInstNew, MAKEINTRESOURCEA(replace->nIDNew))
                         : reinterpret_cast<HBITMAP>(replace->nIDNew);
    if (!bitmap)
        return FALSE;
    HIMAGELIST fresh = ImageList_Create(s.m_bitmap.cx, s.m_bitmap.cy, ILC_COLOR32 | ILC_MASK,
                                        std::max(replace->nButtons, 1), 4);
    const bool ok = ImageList_AddMasked(fresh, bitmap, CLR_DEFAULT) >= 0;
    if (replace->hInstNew)
        DeleteObject(bitmap);
    if (!ok) {
        ImageList_Destroy(fresh);
        return FALSE;
    }
    ImageList_Destroy(std::exchange(s.m_own, fresh));
    InvalidateRect(hWnd, nullptr, TRUE);
    return TRUE;
}

LRESULT GetButtonInfo(const ToolbarState& s, WPARAM wParam, TBBUTTONINFOA* info)
{
    if (!info)
        return -1;
    const int i =
        (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam) : CommandToIndex(s, wParam);
    if (!Valid(s, i))
        return -1;
    const Button& b = s.m_buttons[static_cast<size_t>(i)];
    if (info->dwMask & TBIF_COMMAND)
        info->idCommand = b.m_command;
    if (info->dwMask & TBIF_IMAGE)
        info->iImage = b.m_image;
    if (info->dwMask & TBIF_STATE)
        info->fsState = b.m_state;
    if (info->dwMask & TBIF_STYLE)
        info->fsStyle = b.m_style;
    if (info->dwMask & TBIF_LPARAM)
        info->lParam = b.m_data;
    if (info->dwMask & TBIF_SIZE)
        info->cx = static_cast<WORD>(b.m_rect.right - b.m_rect.left);
    if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
        const size_t n = std::min(b.m_text.size(), static_cast<size_t>(info->cchText - 1));
        b.m_text.copy(info->pszText, n);
        info->pszText[n] = '\0';
    }
    return i;
}

LRESULT SetButtonInfo(HWND hWnd, ToolbarState& s, WPARAM wParam, const TBBUTTONINFOA* info)
{
    if (!info)
        return FALSE;
    const int i =
        (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam) : CommandToIndex(s, wParam);
    if (!Valid(s, i))
        return FALSE;
    Button& b = s.m_buttons[static_cast<size_t>(i)];
    if (info->dwMask & TBIF_COMMAND)
        b.m_command = info->idCommand;
    if (info->dwMask & TBIF_IMAGE)
        b.m_image = info->iImage;
    if (info->dwMask & TBIF_STATE)
        b.m_state = info->fsState;
    if (info->dwMask & TBIF_STYLE)
        b.m_style = info->fsStyle;
    if (info->dwMask & TBIF_LPARAM)
        b.m_data = info->lParam;
    if (info->dwMask & TBIF_SIZE)
        b.m_cx = info->cx;
    if (info->dwMask & TBIF_TEXT)
        b.m_text = info->pszText ? info->pszText : "";
    Relayout(hWnd, s);
    return TRUE;
}

/// A state bit switched on or off by command id.
LRESULT SetStateBit(HWND hWnd, ToolbarState& s, WPARAM command, BYTE bit, bool on)
{
    const int i = CommandToIndex(s, command);
    if (!Valid(s, i))
        return FALSE;
    Button& b = s.m_buttons[static_cast<size_t>(i)];
    const BYTE state = on ? (b.m_state | bit) : (b.m_state & ~bit);
    if (state != b.m_state) {
        b.m_state = state;
        if (bit == TBSTATE_HIDDEN)
            Relayout(hWnd, s);
        else
            RedrawButton(hWnd, s, i);
        if (bit == TBSTATE_ENABLED && !on && s.m_hotItem == i)
            s.m_hotItem = -1;
    }
    return TRUE;
}

LRESULT StateBit(const ToolbarState& s, WPARAM command, BYTE bit)
{
    const int i = CommandToIndex(s, command);
    return Valid(s, i) ? (s.m_buttons[static_cast<size_t>(i)].m_state & bit) != 0 : -1;
}

// Mouse

void EnsureTips(HWND hWnd, ToolbarState& s)
{
    if (!(StyleOf(hWnd) & TBSTYLE_TOOLTIPS) || s.m_tips.m_tips)
        return;
    s.m_ownTips = CreateItemTips(hWnd, s.m_tips);
}

void AnswerTip(HWND hWnd, ToolbarState& s, NMTTDISPINFOA* request)
{
    const int i = static_cast<int>(s.m_tips.m_key) - static_cast<int>(kTipBase);
    if (!Valid(s, i))
        return;
    const Button& b = s.m_buttons[static_cast<size_t>(i)];
    char text[256] = "";
    NMTBGETINFOTIPA tip{};
    tip.pszText = text;
    tip.cchTextMax = sizeof text;
    tip.iItem = b.m_command;
    tip.lParam = static_cast<LPARAM>(b.m_data);
    SendNotify(hWnd, s.m_notify, TBN_GETINFOTIPA, &tip.hdr);
    std::string answer = tip.pszText ? tip.pszText : "";
    if (answer.empty()) {
        // The older request, for parents that answer tooltips by command id.
        NMTTDISPINFOA ask{};
        ask.hdr.hwndFrom = s.m_tips.m_tips;
        ask.hdr.idFrom = static_cast<UINT_PTR>(b.m_command);
        ask.hdr.code = TTN_GETDISPINFOA;
        if (s.m_notify && IsWindow(s.m_notify))
            SendMessageA(s.m_notify, WM_NOTIFY, ask.hdr.idFrom, reinterpret_cast<LPARAM>(&ask));
        if (ask.lpszText && ask.lpszText != LPSTR_TEXTCALLBACKA) {
            if (ask.hinst && IS_INTRESOURCE(ask.lpszText)) {
                char loaded[256] = "";
                LoadStringA(ask.hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(ask.lpszText)),
                            loaded, sizeof loaded);
                answer = loaded;
            } else if (!IS_INTRESOURCE(ask.lpszText)) {
                answer = ask.lpszText;
            }
        }
        if (answer.empty())
            answer = ask.szText;
    }
    if (answer.empty())
        answer = b.m_text;
    AnswerItemTip(s.m_tips, request, std::move(answer));
}

void MouseMove(HWND hWnd, ToolbarState& s, WPARAM wParam, LPARAM lParam)
{
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int hit = HitIndex(s, pt);
    if (!s.m_tracking) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hWnd, 0};
        s.m_tracking = TrackMouseEvent(&tme) != FALSE;
    }
    if (s.m_pressed >= 0 && GetCapture() == hWnd) {
        const bool over = hit == s.m_pressed;
        if (!over && !s.m_draggedOut && (wParam & MK_LBUTTON)) {
            s.m_draggedOut = true;
            NMTOOLBARA nm{};
            FillNotify(s, s.m_pressed, nm);
            SendNotify(hWnd, s.m_notify, TBN_DRAGOUT, &nm.hdr);
            if (!Valid(s, s.m_pressed))
                return;
        }
        Button& held = s.m_buttons[static_cast<size_t>(s.m_pressed)];
        const BYTE state =
            over ? (held.m_state | TBSTATE_PRESSED) : (held.m_state & ~TBSTATE_PRESSED);
        if (state != held.m_state) {
            held.m_state = state;
            RedrawButton(hWnd, s, s.m_pressed);
        }
    } else {
        const bool flat = (StyleOf(hWnd) & TBSTYLE_FLAT) != 0;
        if (flat || s.m_hot || s.m_hotItem >= 0)
            SetHot(hWnd, s,
                   Valid(s, hit) && Hotable(s.m_buttons[static_cast<size_t>(hit)]) ? hit : -1,
                   HICF_MOUSE);
    }
    EnsureTips(hWnd, s);
    if (s.m_tips.m_tips) {
        const bool tipped = Valid(s, hit) && !IsSeparator(s.m_buttons[static_cast<size_t>(hit)]);
        TrackItemTip(hWnd, s.m_tips, tipped ? static_cast<LONG_PTR>(hit + kTipBase) : 0,
                     tipped ? s.m_buttons[static_cast<size_t>(hit)].m_rect : RECT{});
        RelayToItemTips(hWnd, s.m_tips, WM_MOUSEMOVE, wParam, lParam);
    }
}

void ButtonDown(HWND hWnd, ToolbarState& s, WPARAM wParam, LPARAM lParam)
{
    if (s.m_tips.m_tips)
        RelayToItemTips(hWnd, s.m_tips, WM_LBUTTONDOWN, wParam, lParam);
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int i = HitIndex(s, pt);
    if (!Valid(s, i))
        return;
    const Button& b = s.m_buttons[static_cast<size_t>(i)];
    if (IsSeparator(b) || !(b.m_state & TBSTATE_ENABLED))
        return;
    const int arrow = ArrowExtra(s, b);
    const bool dropDown = (b.m_style & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)) != 0;
    // Without drawn arrows the whole drop-down button drops down; with them only its arrow part.
    const bool onArrow =
        dropDown && (!arrow || (b.m_style & BTNS_WHOLEDROPDOWN) || pt.x >= b.m_rect.right - arrow);
    if (onArrow) {
        NMTOOLBARA nm{};
        FillNotify(s, i, nm);
        s.m_buttons[static_cast<size_t>(i)].m_state |= TBSTATE_PRESSED;
        RedrawButton(hWnd, s, i);
        UpdateWindow(hWnd);
        const LRESULT answer = SendNotify(hWnd, s.m_notify, TBN_DROPDOWN, &nm.hdr);
        if (!Valid(s, i))
            return;
        s.m_buttons[static_cast<size_t>(i)].m_state &= ~TBSTATE_PRESSED;
        RedrawButton(hWnd, s, i);
        if (answer != TBDDRET_TREATPRESSED)
            return;
    }
    s.m_pressed = i;
    s.m_draggedOut = false;
    s.m_buttons[static_cast<size_t>(i)].m_state |= TBSTATE_PRESSED;
    RedrawButton(hWnd, s, i);
    SetCapture(hWnd);
}

void EndPress(HWND hWnd, ToolbarState& s)
{
    if (!Valid(s, s.m_pressed)) {
        s.m_pressed = -1;
        return;
    }
    const int i = std::exchange(s.m_pressed, -1);
    s.m_buttons[static_cast<size_t>(i)].m_state &= ~TBSTATE_PRESSED;
    RedrawButton(hWnd, s, i);
}

void ButtonUp(HWND hWnd, ToolbarState& s, WPARAM wParam, LPARAM lParam)
{
    if (s.m_tips.m_tips)
        RelayToItemTips(hWnd, s.m_tips, WM_LBUTTONUP, wParam, lParam);
    if (s.m_pressed < 0)
        return;
    const int i = s.m_pressed;
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const bool over = HitIndex(s, pt) == i;
    EndPress(hWnd, s);
    if (GetCapture() == hWnd)
        ReleaseCapture();
    if (!over || !Valid(s, i) || !(s.m_buttons[static_cast<size_t>(i)].m_state & TBSTATE_ENABLED))
        return;
    ToggleCheck(hWnd, s, i);
    const int command = s.m_buttons[static_cast<size_t>(i)].m_command;
    if (s.m_notify && IsWindow(s.m_notify))
        SendMessageA(s.m_notify, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED),
                     reinterpret_cast<LPARAM>(hWnd));
}

// The control

LRESULT Handle(HWND hWnd, ToolbarState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        Layout(hWnd, s);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Layout(hWnd, s);
        if (StyleOf(hWnd) & TBSTYLE_WRAPABLE)
            InvalidateRect(hWnd, nullptr, TRUE);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    case WM_SETFONT:
        Relayout(hWnd, s);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hWnd, s, wParam, lParam);
        return 0;
    case WM_MOUSELEAVE:
        s.m_tracking = false;
        if (s.m_pressed < 0)
            SetHot(hWnd, s, -1, HICF_MOUSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(hWnd, s, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        ButtonUp(hWnd, s, wParam, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hWnd)
            EndPress(hWnd, s);
        return 0;
    case WM_CANCELMODE:
        EndPress(hWnd, s);
        if (GetCapture() == hWnd)
            ReleaseCapture();
        return 0;
    case WM_NOTIFY:
        if (NMTTDISPINFOA* request = ItemTipRequest(s.m_tips, lParam)) {
            AnswerTip(hWnd, s, request);
            return 0;
        }
        return 0;
    case WM_STYLECHANGED:
        Relayout(hWnd, s);
        return 0;

    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_ADDBUTTONSA:
        return Insert(hWnd, s, static_cast<int>(s.m_buttons.size()),
                      reinterpret_cast<const TBBUTTON*>(lParam), static_cast<int>(wParam));
    case TB_INSERTBUTTONA:
        return Insert(hWnd, s, static_cast<int>(wParam), reinterpret_cast<const TBBUTTON*>(lParam),
                      1);
    case TB_DELETEBUTTON:
        return Delete(hWnd, s, static_cast<int>(wParam));
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(s.m_buttons.size());
    case TB_GETBUTTON: {
        const int i = static_cast<int>(wParam);
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (!Valid(s, i) || !out)
            return FALSE;
        NMTOOLBARA nm{};
        FillNotify(s, i, nm);
        *out = nm.tbButton;
        out->iString =
            s.m_buttons[static_cast<size_t>(i)].m_text.empty()
                ? -1
                : reinterpret_cast<INT_PTR>(s.m_buttons[static_cast<size_t>(i)].m_text.c_str());
        return TRUE;
    }
    case TB_MOVEBUTTON: {
        const int from = static_cast<int>(wParam), to = static_cast<int>(lParam);
        if (!Valid(s, from) || !Valid(s, to))
            return FALSE;
        Button b = std::move(s.m_buttons[static_cast<size_t>(from)]);
        s.m_buttons.erase(s.m_buttons.begin() + from);
        s.m_buttons.insert(s.m_buttons.begin() + to, std::move(b));
        s.m_hotItem = -1;
        Relayout(hWnd, s);
        return TRUE;
    }
    case TB_COMMANDTOINDEX:
        return CommandToIndex(s, wParam);
    case TB_SETCMDID: {
        const int i = static_cast<int>(wParam);
        if (!Valid(s, i))
            return FALSE;
        s.m_buttons[static_cast<size_t>(i)].m_command = static_cast<int>(lParam);
        return TRUE;
    }
    case TB_GETITEMRECT: {
        const int i = static_cast<int>(wParam);
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!Valid(s, i) || !out || (s.m_buttons[static_cast<size_t>(i)].m_state & TBSTATE_HIDDEN))
            return FALSE;
        *out = s.m_buttons[static_cast<size_t>(i)].m_rect;
        return TRUE;
    }
    case TB_GETRECT: {
        const int i = CommandToIndex(s, wParam);
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!Valid(s, i) || !out)
            return FALSE;
        *out = s.m_buttons[static_cast<size_t>(i)].m_rect;
        return TRUE;
    }
    case TB_HITTEST: {
        const auto* pt = reinterpret_cast<const POINT*>(lParam);
        if (!pt)
            return -1;
        const int i = HitIndex(s, *pt);
        if (!Valid(s, i))
            return -1;
        // A separator's index comes back negative, as the control's callers expect.
        return IsSeparator(s.m_buttons[static_cast<size_t>(i)]) ? -i - 1 : i;
    }
    case TB_SETBUTTONSIZE:
        s.m_button = SIZE{std::max<LONG>(1, LOWORD(lParam)), std::max<LONG>(1, HIWORD(lParam))};
        Relayout(hWnd, s);
        return TRUE;
    case TB_GETBUTTONSIZE: {
        const SIZE cell = CellSize(s);
        return MAKELRESULT(cell.cx, cell.cy);
    }
    case TB_SETBITMAPSIZE:
        s.m_bitmap = SIZE{LOWORD(lParam), HIWORD(lParam)};
        if (s.m_own && ImageList_GetImageCount(s.m_own) == 0)
            ImageList_SetIconSize(s.m_own, s.m_bitmap.cx, s.m_bitmap.cy);
        Relayout(hWnd, s);
        return TRUE;
    case TB_SETBUTTONWIDTH:
        return TRUE;
    case TB_SETIMAGELIST: {
        HIMAGELIST old = std::exchange(s.m_images, reinterpret_cast<HIMAGELIST>(lParam));
        int cx = 0, cy = 0;
        if (s.m_images && ImageList_GetIconSize(s.m_images, &cx, &cy))
            s.m_bitmap = SIZE{cx, cy};
        Relayout(hWnd, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(Images(s));
    case TB_SETHOTIMAGELIST: {
        HIMAGELIST old = std::exchange(s.m_hot, reinterpret_cast<HIMAGELIST>(lParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETHOTIMAGELIST:
        return reinterpret_cast<LRESULT>(s.m_hot);
    case TB_SETDISABLEDIMAGELIST: {
        HIMAGELIST old = std::exchange(s.m_disabled, reinterpret_cast<HIMAGELIST>(lParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETDISABLEDIMAGELIST:
        return reinterpret_cast<LRESULT>(s.m_disabled);
    case TB_ADDBITMAP: {
        const LRESULT first =
            AddBitmap(s, static_cast<int>(wParam), reinterpret_cast<const TBADDBITMAP*>(lParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return first;
    }
    case TB_REPLACEBITMAP:
        return ReplaceBitmap(hWnd, s, reinterpret_cast<const TBREPLACEBITMAP*>(lParam));
    case TB_ADDSTRINGA: {
        // A null instance: lParam is a list of strings, each ended by a zero, the list by two.
        if (wParam || !lParam)
            return -1;
        const LRESULT first = static_cast<LRESULT>(s.m_strings.size());
        for (auto* p = reinterpret_cast<LPCSTR>(lParam); *p; p += std::strlen(p) + 1)
            s.m_strings.emplace_back(p);
        return first;
    }
    case TB_CHANGEBITMAP: {
        const int i = CommandToIndex(s, wParam);
        if (!Valid(s, i))
            return FALSE;
        s.m_buttons[static_cast<size_t>(i)].m_image = static_cast<int>(lParam);
        RedrawButton(hWnd, s, i);
        return TRUE;
    }
    case TB_GETBITMAP: {
        const int i = CommandToIndex(s, wParam);
        return Valid(s, i) ? s.m_buttons[static_cast<size_t>(i)].m_image : -1;
    }
    case TB_GETBUTTONTEXTA: {
        const int i = CommandToIndex(s, wParam);
        if (!Valid(s, i))
            return -1;
        const std::string& text = s.m_buttons[static_cast<size_t>(i)].m_text;
        if (lParam)
            std::strcpy(reinterpret_cast<LPSTR>(lParam), text.c_str());
        return static_cast<LRESULT>(text.size());
    }
    case TB_GETBUTTONINFOA:
        return GetButtonInfo(s, wParam, reinterpret_cast<TBBUTTONINFOA*>(lParam));
    case TB_SETBUTTONINFOA:
        return SetButtonInfo(hWnd, s, wParam, reinterpret_cast<const TBBUTTONINFOA*>(lParam));
    case TB_ENABLEBUTTON:
        return SetStateBit(hWnd, s, wParam, TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON:
        return SetStateBit(hWnd, s, wParam, TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON:
        return SetStateBit(hWnd, s, wParam, TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON:
        return SetStateBit(hWnd, s, wParam, TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_INDETERMINATE:
        return SetStateBit(hWnd, s, wParam, TBSTATE_INDETERMINATE, LOWORD(lParam) != 0);
    case TB_MARKBUTTON:
        return SetStateBit(hWnd, s, wParam, TBSTATE_MARKED, LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED:
        return StateBit(s, wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED:
        return StateBit(s, wParam, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED:
        return StateBit(s, wParam, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN:
        return StateBit(s, wParam, TBSTATE_HIDDEN);
    case TB_ISBUTTONINDETERMINATE:
        return StateBit(s, wParam, TBSTATE_INDETERMINATE);
    case TB_ISBUTTONHIGHLIGHTED:
        return StateBit(s, wParam, TBSTATE_MARKED);
    case TB_SETSTATE: {
        const int i = CommandToIndex(s, wParam);
        if (!Valid(s, i))
            return FALSE;
        Button& b = s.m_buttons[static_cast<size_t>(i)];
        const bool layout = ((b.m_state ^ LOWORD(lParam)) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
        b.m_state = static_cast<BYTE>(LOWORD(lParam));
        if (layout)
            Relayout(hWnd, s);
        else
            RedrawButton(hWnd, s, i);
        return TRUE;
    }
    case TB_GETSTATE: {
        const int i = CommandToIndex(s, wParam);
        return Valid(s, i) ? s.m_buttons[static_cast<size_t>(i)].m_state : -1;
    }
    case TB_GETHOTITEM:
        return s.m_hotItem;
    case TB_SETHOTITEM: {
        const int old = s.m_hotItem;
        const int i = static_cast<int>(wParam);
        SetHot(hWnd, s, Valid(s, i) && Hotable(s.m_buttons[static_cast<size_t>(i)]) ? i : -1,
               HICF_OTHER);
        return old;
    }
    case TB_SETEXTENDEDSTYLE: {
        const DWORD old = std::exchange(s.m_exStyle, static_cast<DWORD>(lParam));
        Relayout(hWnd, s);
        return old;
    }
    case TB_GETEXTENDEDSTYLE:
        return s.m_exStyle;
    case TB_SETSTYLE:
        SetWindowLongA(hWnd, GWL_STYLE, static_cast<LONG>(lParam));
        Relayout(hWnd, s);
        return 0;
    case TB_GETSTYLE:
        return StyleOf(hWnd);
    case TB_SETINDENT:
        s.m_indent = static_cast<int>(wParam);
        Relayout(hWnd, s);
        return TRUE;
    case TB_SETMAXTEXTROWS:
        s.m_textRows = static_cast<int>(wParam);
        Relayout(hWnd, s);
        return TRUE;
    case TB_GETTEXTROWS:
        return s.m_textRows;
    case TB_GETROWS:
        return s.m_rows;
    case TB_SETROWS:
        return 0;
    case TB_GETMAXSIZE: {
        auto* out = reinterpret_cast<SIZE*>(lParam);
        if (!out)
            return FALSE;
        *out = s.m_extent;
        return TRUE;
    }
    case TB_AUTOSIZE: {
        Layout(hWnd, s);
        const DWORD style = StyleOf(hWnd);
        HWND parent = GetParent(hWnd);
        if (!(style & CCS_NORESIZE) && parent) {
            RECT pr{};
            GetClientRect(parent, &pr);
            const int height = std::max<int>(s.m_extent.cy, CellSize(s).cy) + 2;
            // Along the top of the parent, as wide as it, unless told to stay where it is.
            SetWindowPos(hWnd, nullptr, 0, 0, pr.right, height,
                         SWP_NOZORDER | SWP_NOACTIVATE
                             | ((style & (CCS_NOPARENTALIGN | CCS_NOMOVEY)) ? SWP_NOMOVE : 0));
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    }
    case TB_SETPARENT:
        return reinterpret_cast<LRESULT>(std::exchange(s.m_notify, reinterpret_cast<HWND>(wParam)));
    case TB_GETTOOLTIPS:
        EnsureTips(hWnd, s);
        return reinterpret_cast<LRESULT>(s.m_tips.m_tips);
    case TB_SETTOOLTIPS:
        if (s.m_ownTips)
            DestroyItemTips(s.m_tips);
        s.m_ownTips = false;
        s.m_tips = ItemTips{};
        s.m_tips.m_tips = reinterpret_cast<HWND>(wParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void Create(HWND, ToolbarState&, const CREATESTRUCTA*) {}

void Destroy(HWND, ToolbarState& s)
{
    if (s.m_ownTips)
        DestroyItemTips(s.m_tips);
    if (s.m_own)
        ImageList_Destroy(std::exchange(s.m_own, nullptr));
}

LRESULT CALLBACK ToolbarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const ControlClass<ToolbarState> kClass{Handle, Paint, Create, Destroy};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterToolbarClass()
{
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ToolbarProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = TOOLBARCLASSNAMEA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
