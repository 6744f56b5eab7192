/*
 * Measures popup menus and paints them. LayoutPopup turns a menu into a PopupLayout with the
 * popup's size, one rectangle per item and the shared widths of the check and arrow columns;
 * PaintPopup and PaintPopupItem then draw from that layout. Painting does not measure items again,
 * so a layout has to be remade when the menu's content changes. Owner-drawn items are handed to
 * the owner window by message in both phases, and since its handlers may change the menu, the code
 * looks the menu up again and works on copies.
 */
#include "MenuDraw.h"

#include "MenuState.h"

#include <algorithm>
#include <string>

namespace platform::menu {

namespace {

constexpr int kAccelGap = 12;          // between an item's text and its shortcut
constexpr int kTextMargin = 2;         // after the check column
constexpr int kBarBreakGap = 4;        // a column after MFT_MENUBARBREAK starts after its line
constexpr DWORD kMaskRop = 0x00B8074A; // the brush where the source is black, else the target

// A zero size doubles as the sign that there is nothing to draw; DrawBitmap and the choice of the
// check mark rely on that.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP bm{};
    // HBMMENU_ placeholders and stale handles have no size and are not drawn.
    if (!bitmap || reinterpret_cast<UINT_PTR>(bitmap) < 16
        || GetObjectA(bitmap, sizeof(bm), &bm) != sizeof(bm))
        return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

// Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the whole text
// is the label and accel is empty.
void SplitText(const std::string& text, std::string& label, std::string& accel)
{
    const size_t tab = text.find('\t');
    label = text.substr(0, tab);
    accel = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Measures in whatever font is selected into dc, so the caller selects the bold one first for a
// default item.
SIZE TextSize(HDC dc, const std::string& text)
{
    if (text.empty())
        return {0, 0};
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return {r.right - r.left, r.bottom - r.top};
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y)
{
    const SIZE size = BitmapSize(bitmap);
    if (!size.cx)
        return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

/// Draws a menu glyph (DFCS_MENU*) in colour: the glyph is drawn black on white and used as a
/// mask, so the background stays.
void DrawGlyph(HDC dc, const RECT& box, UINT kind, COLORREF colour)
{
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    if (w <= 0 || h <= 0)
        return;
    HDC mem = CreateCompatibleDC(dc);
    // Made from dc and not from mem, because a new memory DC holds a monochrome bitmap and would
    // yield another one.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    RECT glyph{0, 0, w, h};
    DrawFrameControl(mem, &glyph, DFC_MENU, kind);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // Black glyph pixels take the brush's colour and white ones leave the target as it is, so the
    // glyph sits on plain and highlighted backgrounds alike.
    BitBlt(dc, box.left, box.top, w, h, mem, 0, 0, kMaskRop);
    // GDI objects must be out of a DC before they are deleted, hence the old brush and bitmap go
    // back first.
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

void Fill(HDC dc, const RECT& r, int colourIndex)
{
    // System colour brushes belong to the system and are not deleted.
    FillRect(dc, &r, GetSysColorBrush(colourIndex));
}

int DefaultItemHeight(HDC dc)
{
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Leaves room for the text and the check mark, whichever needs more: text 13 high and a mark
    // 13 high give max(18, 17) = 18. The menu font must already be selected into dc.
    return std::max<int>(tm.tmHeight + 5, GetSystemMetrics(SM_CYMENUCHECK) + 4);
}

void SendDrawItem(HWND owner, HMENU hMenu, const Item& item, HDC dc, const RECT& rc, UINT action)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = item.id;
    dis.itemAction = action;
    if (item.state & MFS_HILITE)
        dis.itemState |= ODS_SELECTED;
    if (item.state & MF_GRAYED)
        dis.itemState |= ODS_GRAYED;
    if (item.state & MF_DISABLED)
        dis.itemState |= ODS_DISABLED;
    if (item.state & MFS_CHECKED)
        dis.itemState |= ODS_CHECKED;
    if (item.state & MFS_DEFAULT)
        dis.itemState |= ODS_DEFAULT;
    dis.hwndItem = reinterpret_cast<HWND>(hMenu);
    dis.hDC = dc;
    dis.rcItem = rc;
    dis.itemData = item.data;
    const bool selected = item.state & MFS_HILITE;
    // Set before the message so that an owner that merely writes text gets the colours fitting the
    // item's state.
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    // Saved after the colours are set: the owner starts with them, and what it changes itself is
    // undone afterwards.
    const int saved = SaveDC(dc);
    SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(dc, saved);
}

// Owner-drawn items and separators are finished early. Other items are painted from back to front:
// background, check column, text or bitmap, then the submenu arrow.
void DrawItem(HDC dc, HMENU hMenu, const Item& item, const PopupLayout& layout, const RECT& rc,
              UINT action, HWND owner)
{
    if (item.type & MFT_OWNERDRAW) {
        SendDrawItem(owner, hMenu, item, dc, rc, action);
        return;
    }
    if (item.type & MFT_SEPARATOR) {
        Fill(dc, rc, COLOR_MENU);
        RECT line = rc;
        line.left += 1;
        line.right -= 1;
        // Centres the two-pixel etched line: in a separator from 0 to 10 it starts at 4.
        line.top = (rc.top + rc.bottom) / 2 - 1;
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    const bool selected = item.state & MFS_HILITE;
    // Either flag gives the gray look, so an item that is disabled but not grayed is drawn gray as
    // well.
    const bool grayed = item.state & (MF_GRAYED | MF_DISABLED);
    Fill(dc, rc, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    const COLORREF textColour = GetSysColor(grayed     ? COLOR_GRAYTEXT
                                            : selected ? COLOR_HIGHLIGHTTEXT
                                                       : COLOR_MENUTEXT);

    // The check column: a check bitmap of the item's own, the standard mark, or the item's
    // bitmap when unchecked.
    const RECT check{rc.left, rc.top, rc.left + layout.checkWidth, rc.bottom};
    const bool checked = item.state & MFS_CHECKED;
    HBITMAP mark = checked ? item.checked : item.unchecked;
    // An unchecked item without a usable bitmap of its own for that state shows its general bitmap
    // here. MFT_BITMAP items are excluded because that bitmap is their content and is drawn in the
    // text area.
    if (!checked && !BitmapSize(mark).cx && !(item.type & MFT_BITMAP))
        mark = item.bitmap;
    if (const SIZE size = BitmapSize(mark); size.cx) {
        // Centred both ways: a mark 13 wide in a column of 19 starts 3 pixels in.
        DrawBitmap(dc, mark, check.left + (layout.checkWidth - size.cx) / 2,
                   check.top + (rc.bottom - rc.top - size.cy) / 2);
    } else if (checked) {
        const int side = GetSystemMetrics(SM_CXMENUCHECK);
        RECT box{check.left + (layout.checkWidth - side) / 2,
                 check.top + (rc.bottom - rc.top - side) / 2, 0, 0};
        box.right = box.left + side;
        box.bottom = box.top + side;
        DrawGlyph(dc, box, (item.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK,
                  textColour);
    }

    // Ends before the arrow column whether or not the item has a submenu, so shortcuts line up
    // along one right edge.
    RECT text{rc.left + layout.checkWidth + kTextMargin, rc.top, rc.right - layout.arrowWidth,
              rc.bottom};
    if (item.type & MFT_BITMAP) {
        const SIZE size = BitmapSize(item.bitmap);
        DrawBitmap(dc, item.bitmap, text.left, rc.top + (rc.bottom - rc.top - size.cy) / 2);
    } else {
        std::string label, accel;
        SplitText(item.text, label, accel);
        // The default item is drawn bold, and LayoutPopup measures it in the same font.
        HGDIOBJ oldFont = SelectObject(dc, MenuFont((item.state & MFS_DEFAULT) != 0));
        SetBkMode(dc, TRANSPARENT);
        // Label and shortcut share one rectangle, aligned left and right. An ampersand underlines
        // a letter in the label, while DT_NOPREFIX shows it literally in the shortcut.
        auto draw = [&](RECT r, COLORREF colour) {
            SetTextColor(dc, colour);
            DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &r,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            if (!accel.empty())
                DrawTextA(dc, accel.c_str(), static_cast<int>(accel.size()), &r,
                          DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
        };
        // On the highlight background the light copy is left out.
        if (grayed && !selected) {
            // Embossed: a light copy one pixel down and right under the gray text.
            const RECT shadow{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
            draw(shadow, GetSysColor(COLOR_3DHILIGHT));
        }
        draw(text, textColour);
        SelectObject(dc, oldFont);
    }

    if (item.subMenu) {
        const int side = GetSystemMetrics(SM_CXMENUCHECK);
        // The arrow is centred in its column, which LayoutPopup makes wider than the mark by 6
        // pixels, leaving 3 on each side.
        RECT box{rc.right - layout.arrowWidth + (layout.arrowWidth - side) / 2,
                 rc.top + (rc.bottom - rc.top - side) / 2, 0, 0};
        box.right = box.left + side;
        box.bottom = box.top + side;
        DrawGlyph(dc, box, DFCS_MENUARROW, textColour);
    }
}

} // namespace

HFONT MenuFont(bool bold)
{
    // One slot per weight, filled on first use and kept for later calls, so callers must not
    // delete the font they get.
    static HFONT fonts[2] = {nullptr, nullptr};
    HFONT& font = fonts[bold ? 1 : 0];
    if (!font) {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof(metrics);
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        LOGFONTA lf = metrics.lfMenuFont;
        if (bold)
            lf.lfWeight = FW_BOLD;
        font = CreateFontIndirectA(&lf);
    }
    return font;
}

// Works in passes: ask the owner for sizes, find the check column's width, sort the items into
// columns, give the columns their widths, then place the rectangles. A handle without a menu
// yields no rectangles, but still a size made of the frame and the empty columns.
PopupLayout LayoutPopup(HMENU hMenu, HWND owner)
{
    PopupLayout layout;
    HDC dc = GetDC(nullptr);
    // Both the default height and the text sizes below depend on the font selected here.
    HGDIOBJ oldFont = SelectObject(dc, MenuFont(false));
    const int itemHeight = DefaultItemHeight(dc);
    const int checkSide = GetSystemMetrics(SM_CXMENUCHECK);

    Menu* menu = FromHandle(hMenu);
    const size_t count = menu ? menu->items.size() : 0;
    // Owner-drawn items are measured first: the owner may change the menu while it answers.
    std::vector<SIZE> measured(count, SIZE{0, 0});
    for (size_t i = 0; i < count; ++i) {
        // Looked up again on each turn, since the message sent in the previous one may have
        // destroyed or shortened the menu.
        menu = FromHandle(hMenu);
        if (!menu || i >= menu->items.size())
            break;
        const Item& item = menu->items[i];
        if (!(item.type & MFT_OWNERDRAW))
            continue;
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_MENU;
        mis.itemID = item.id;
        // An owner that fills in just the width gets the standard height.
        mis.itemHeight = static_cast<UINT>(itemHeight);
        mis.itemData = item.data;
        // The answer is capped at 0x7FFF before it becomes a signed LONG, so a width of 0xFFFFFFFF
        // counts as 32767 instead of turning negative.
        SendMessageA(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        // The system adds the check column to what the owner asks for.
        measured[i] = {static_cast<LONG>(std::min<UINT>(mis.itemWidth, 0x7FFF)) + checkSide,
                       static_cast<LONG>(std::min<UINT>(mis.itemHeight, 0x7FFF))};
    }
    menu = FromHandle(hMenu);
    // Items added during the messages have no measurement and are left out; removed ones shorten
    // the count. PaintPopupItem ignores an index without a rectangle.
    const size_t n = menu ? std::min(count, menu->items.size()) : 0;

    // The widest mark sets the width for the whole popup, so the texts start at the same offset in
    // each column.
    int checkWidth = checkSide;
    for (size_t i = 0; i < n; ++i) {
        const Item& item = menu->items[i];
        checkWidth = std::max<int>(checkWidth, BitmapSize(item.checked).cx);
        checkWidth = std::max<int>(checkWidth, BitmapSize(item.unchecked).cx);
        if (!(item.type & MFT_BITMAP))
            checkWidth = std::max<int>(checkWidth, BitmapSize(item.bitmap).cx);
    }
    // Three pixels on each side of the widest mark: 13 becomes 19.
    layout.checkWidth = checkWidth + 6;
    layout.arrowWidth = checkSide + 6;

    struct Column
    {
        // Index of the column's first item; the column ends where the next one begins.
        size_t first = 0;
        // A value of -1 asks for a separating line before the column. The real position is filled
        // in once the widths are known.
        int left = 0;
        int label = 0;
        int accel = 0;
        // Widest owner-drawn item, kept apart from label and accel because it is compared with the
        // full column width instead of being added to it.
        int owner = 0;
        int height = 0;
    };
    std::vector<Column> columns;
    columns.push_back({0, kPopupFrame});
    std::vector<int> heights(n, 0);
    HFONT bold = MenuFont(true);
    for (size_t i = 0; i < n; ++i) {
        const Item& item = menu->items[i];
        // A break on the very first item is ignored, as the first column already exists.
        if (i > 0 && (item.type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) {
            Column next;
            next.first = i;
            if (item.type & MFT_MENUBARBREAK)
                next.left = -1; // placed once the column before has its width
            columns.push_back(next);
        }
        Column& column = columns.back();
        int height = itemHeight;
        // Tested before the separator flag, so an owner-drawn separator gets the height its owner
        // asked for.
        if (item.type & MFT_OWNERDRAW) {
            column.owner = std::max<int>(column.owner, measured[i].cx);
            height = measured[i].cy;
        } else if (item.type & MFT_SEPARATOR) {
            height = GetSystemMetrics(SM_CYMENU) / 2;
        } else if (item.type & MFT_BITMAP) {
            const SIZE size = BitmapSize(item.bitmap);
            column.label = std::max<int>(column.label, size.cx);
            height = std::max<int>(height, size.cy + 2);
        } else {
            std::string label, accel;
            SplitText(item.text, label, accel);
            HGDIOBJ old = nullptr;
            if (item.state & MFS_DEFAULT)
                old = SelectObject(dc, bold);
            // Label and shortcut maxima are kept separately, so the longest label and the longest
            // shortcut fit side by side even when they belong to different items.
            column.label = std::max<int>(column.label, TextSize(dc, label).cx);
            if (!accel.empty())
                column.accel = std::max<int>(column.accel, TextSize(dc, accel).cx + kAccelGap);
            if (old)
                SelectObject(dc, old);
            // A bitmap next to the text sits in the check column and was counted in its width;
            // here it can still make the item taller.
            const SIZE mark = BitmapSize(item.bitmap);
            height = std::max<int>(height, mark.cy + 2);
        }
        heights[i] = height;
        column.height += height;
    }

    int right = kPopupFrame;
    int bottom = 0;
    std::vector<int> widths(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        Column& column = columns[c];
        if (c > 0) {
            if (column.left < 0) {
                // With the previous column ending at 100, the line is put at 101 and the next
                // column starts at 104.
                layout.barBreaks.push_back(right + kBarBreakGap / 2 - 1);
                column.left = right + kBarBreakGap;
            } else {
                column.left = right;
            }
        }
        const int text =
            layout.checkWidth + kTextMargin + column.label + column.accel + layout.arrowWidth;
        // Owner widths already include the check mark's width, so they compete with the complete
        // text width and nothing is added to them.
        widths[c] = std::max(text, column.owner);
        right = column.left + widths[c];
        bottom = std::max(bottom, column.height);
    }
    layout.items.resize(n);
    for (size_t c = 0; c < columns.size(); ++c) {
        const size_t end = c + 1 < columns.size() ? columns[c + 1].first : n;
        int y = kPopupFrame;
        for (size_t i = columns[c].first; i < end; ++i) {
            // Items of a column share its full width and follow each other without gaps. With a
            // frame of 3 and heights 18, 9 and 18, the edges fall at 3, 21, 30 and 48.
            layout.items[i] = {columns[c].left, y, columns[c].left + widths[c], y + heights[i]};
            y += heights[i];
        }
    }
    // The last column's right edge already includes the left frame, so one more is added; column
    // heights include none, so two are.
    layout.size = {right + kPopupFrame, bottom + 2 * kPopupFrame};

    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    return layout;
}

void PaintPopupItem(HDC dc, HMENU hMenu, const PopupLayout& layout, int index, UINT action,
                    HWND owner)
{
    const Menu* menu = FromHandle(hMenu);
    // Both lists are checked because the menu may have grown or shrunk since the layout was made.
    if (!menu || index < 0 || static_cast<size_t>(index) >= menu->items.size()
        || static_cast<size_t>(index) >= layout.items.size())
        return;
    // A copy: the owner's WM_DRAWITEM may change the menu.
    const Item item = menu->items[static_cast<size_t>(index)];
    DrawItem(dc, hMenu, item, layout, layout.items[static_cast<size_t>(index)], action, owner);
}

void PaintPopup(HDC dc, HMENU hMenu, const PopupLayout& layout, HWND owner)
{
    RECT all{0, 0, layout.size.cx, layout.size.cy};
    // The background goes first, since the items do not cover the frame, the gaps at column lines
    // or the space below shorter columns.
    Fill(dc, all, COLOR_MENU);
    DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
    for (int x : layout.barBreaks) {
        // Runs between the top and bottom frame, over the full height even where the columns
        // beside it are shorter.
        RECT line{x, kPopupFrame, x + 2, layout.size.cy - kPopupFrame};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
    }
    // Goes by index and lets PaintPopupItem look up the menu anew, so a WM_DRAWITEM handler that
    // removes items makes the remaining indices draw nothing.
    for (size_t i = 0; i < layout.items.size(); ++i)
        PaintPopupItem(dc, hMenu, layout, static_cast<int>(i), ODA_DRAWENTIRE, owner);
}

} // namespace platform::menu
