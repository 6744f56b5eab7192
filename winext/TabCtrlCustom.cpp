#include "TabCtrlCustom.h"

IMPLEMENT_DYNAMIC(CTabCtrlCustom, CTabCtrl)

BEGIN_MESSAGE_MAP(CTabCtrlCustom, CTabCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {

void Line(CDC& dc, CPen& pen, int x1, int y1, int x2, int y2)
{
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.SelectObject(old);
}

TRIVERTEX Vertex(POINT point, BYTE grey)
{
    TRIVERTEX vertex{};
    vertex.x = point.x;
    vertex.y = point.y;
    vertex.Red = vertex.Green = vertex.Blue = static_cast<COLOR16>(grey << 8);
    return vertex;
}

} // namespace

CTabCtrlCustom::CTabCtrlCustom(int kind)
    : m_kind(kind)
{}

BOOL CTabCtrlCustom::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CTabCtrlCustom::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The control draws every pixel: what lies outside the tabs and the page frame is face.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));

    const bool bottom = (GetStyle() & TCS_BOTTOM) != 0;
    const int selected = GetCurSel();
    CRect frame;
    GetWindowRect(&frame);
    frame.MoveToXY(0, 0);
    CRect first, chosen;
    if (GetItemRect(0, &first))
        frame.left = first.left;
    if (selected >= 0 && GetItemRect(selected, &chosen)) {
        if (bottom)
            frame.bottom = chosen.top + 1;
        else
            frame.top = chosen.bottom;
    }
    dc.Draw3dRect(&frame, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));

    CFont* stock = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT)));
    LOGFONTA lf{};
    stock->GetLogFont(&lf);
    CFont normal, bold;
    normal.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    bold.CreateFontIndirect(&lf);

    for (int i = 0; i < GetItemCount(); ++i)
        if (i != selected)
            DrawTab(dc, i, false, normal, bold);
    if (selected >= 0)
        DrawTab(dc, selected, true, normal, bold);
}

void CTabCtrlCustom::DrawTab(CDC& dc, int index, bool selected, CFont& normal, CFont& bold)
{
    CRect tab;
    if (!GetItemRect(index, &tab))
        return;
    const bool bottom = (GetStyle() & TCS_BOTTOM) != 0;
    const int l = tab.left, t = tab.top, r = tab.right, b = tab.bottom, h = tab.Height();
    POINT shape[5];
    if (bottom) {
        shape[0] = {l, t};
        shape[1] = {r + h / 2, t};
        shape[2] = {r + h / 2, b};
        shape[3] = {l + h, b};
    } else {
        shape[0] = {l, t};
        shape[1] = {r - h / 2, t};
        shape[2] = {r + h / 2, b};
        shape[3] = {l, b};
    }
    shape[4] = {l, t};

    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    CPen face(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));

    CRgn region;
    region.CreatePolygonRgn(shape, 5, ALTERNATE);
    if (m_bSystemColors) {
        CBrush faceBrush(GetSysColor(COLOR_BTNFACE));
        dc.FillRgn(&region, &faceBrush);
    } else {
        // The clip stays for the outline and the text.
        dc.SelectClipRgn(&region);
        TRIVERTEX vertices[2] = {Vertex(shape[0], 238), Vertex(shape[2], 187)};
        GRADIENT_RECT mesh{0, 1};
        dc.GradientFill(vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
    }

    if (bottom) {
        Line(dc, selected ? face : shadow, l, t, r + h / 2, t);
        Line(dc, dark, r + h / 2, t, r + h / 2, b);
        Line(dc, dark, r + h / 2, b, l + h, b);
        Line(dc, dark, l + h, b, l, t);
        Line(dc, shadow, r + h / 2 - 1, t, r + h / 2 - 1, b - 1);
        Line(dc, shadow, r + h / 2 - 1, b - 1, l + h, b - 1);
        Line(dc, highlight, l + h + 1, b, l + 1, t);
    } else {
        Line(dc, highlight, l, t, r - h / 2, t);
        Line(dc, dark, r - h / 2, t, r + h / 2, b);
        Line(dc, shadow, r - h / 2 - 1, t, r + h / 2 - 1, b);
        Line(dc, selected ? face : highlight, l, b - 1, r + h / 2, b - 1);
        Line(dc, highlight, l, b, l, t);
    }

    char text[256] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    GetItem(index, &item);
    CRect area = tab;
    area.OffsetRect(bottom ? h / 2 + 1 : 1, 4);
    CFont* old = dc.SelectObject(selected ? &bold : &normal);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(text, -1, &area, DT_CENTER | DT_TOP | DT_SINGLELINE);
    if (selected && GetFocus() == this) {
        CRect extent = area;
        dc.DrawText(text, -1, &extent, DT_CALCRECT | DT_SINGLELINE);
        extent.OffsetRect(area.left + (area.Width() - extent.Width()) / 2 - extent.left, 0);
        extent.InflateRect(1, 1);
        dc.DrawFocusRect(&extent);
    }
    dc.SelectObject(old);
    dc.SelectClipRgn(nullptr);
}

void CTabCtrlCustom::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect first;
    if (!GetItemRect(0, &first)) {
        CTabCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    bool handled = false;
    if (GetStyle() & TCS_BOTTOM) {
        // The tab shapes lean to the right.
        TCHITTESTINFO hit{};
        hit.pt = CPoint(point.x - first.Height() / 2, point.y);
        const int tab = HitTest(&hit);
        if (tab >= 0) {
            NMHDR header{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()),
                         static_cast<UINT>(TCN_SELCHANGING)};
            CWnd* parent = GetParent();
            if (parent)
                parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
            SetCurSel(tab);
            header.code = static_cast<UINT>(TCN_SELCHANGE);
            if (parent)
                parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
            handled = true;
        }
    }
    if (!handled)
        CTabCtrl::OnLButtonDown(nFlags, point);
    if (CWnd* parent = GetParent())
        parent->Invalidate(TRUE);
}

void CTabCtrlCustom::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (CWnd* parent = GetParent())
        parent->Invalidate(TRUE);
    CTabCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}
