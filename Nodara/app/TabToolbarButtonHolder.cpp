/*
 * Keeps and paints a strip of vertical tabs of which at most one is selected. Mouse messages end
 * in a hit test: moving marks the hot tab, and releasing the button goes through SelectTab, which
 * toggles the selection and posts a message to the parent. Hit tests and drawing both rely on the
 * rectangles that LayoutButtons stores in m_buttons, so a layout has to come before them.
 */
#include "app/TabToolbarButtonHolder.h"

#include "app/BCGColors.h"
#include "app/MainFrame.h"

BEGIN_MESSAGE_MAP(CTabToolbarButtonHolder, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

COLORREF ToColorRef(unsigned long argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

unsigned long Colour(int nIndex)
{
    const CBCGColors* pColors = GetBCGColors();
    return pColors ? pColors->m_colors[nIndex] : 0xFFD4D0C8;
}

// Text that runs down the strip.
void CreateVerticalFont(CFont& font, int nPoints, bool bBold)
{
    LOGFONT lf{};
    // A negative height asks for the character height, not the cell height: 9 points at 96 dpi
    // give -12.
    lf.lfHeight = -MulDiv(nPoints, 96, 72);
    lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    // Angles count tenths of a degree, so 2700 is a turn of 270 degrees and the text reads
    // downwards.
    lf.lfEscapement = 2700;
    lf.lfOrientation = 2700;
    lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
    font.CreateFontIndirect(&lf);
}

} // namespace

void FillVerticalGradient(CDC& dc, const CRect& rect, unsigned long top, unsigned long bottom)
{
    const int height = rect.Height();
    for (int y = 0; y < height; ++y) {
        auto mix = [&](int shift) {
            const int a = static_cast<int>((top >> shift) & 0xFF);
            const int b = static_cast<int>((bottom >> shift) & 0xFF);
            // Dividing by height - 1 lets the last row reach the bottom colour exactly: 0 to 100
            // over 5 rows gives 0, 25, 50, 75, 100. A single row divides by 1 and takes the top
            // colour.
            return a + (b - a) * y / (height > 1 ? height - 1 : 1);
        };
        dc.FillSolidRect(rect.left, rect.top + y, rect.Width(), 1, RGB(mix(16), mix(8), mix(0)));
    }
}

BOOL CTabToolbarButtonHolder::Create(CWnd* pParent, bool bRight, UINT nID)
{
    m_bRight = bRight;
    return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "",
                    WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 100), pParent, nID);
}

int CTabToolbarButtonHolder::AddTab(const CString& text)
{
    // The size serves as the next key, which stays unique because no method here removes a tab.
    const int key = static_cast<int>(m_buttons.size());
    Button& button = m_buttons[key];
    button.text = text;
    button.tab = key;
    return key;
}

const CTabToolbarButtonHolder::Button* CTabToolbarButtonHolder::GetButton(int nIndex) const
{
    const auto it = m_buttons.find(nIndex);
    return it == m_buttons.end() ? nullptr : &it->second;
}

void CTabToolbarButtonHolder::SelectTab(int nIndex)
{
    if (nIndex >= 0) {
        Button& chosen = m_buttons[nIndex];
        // The others are cleared first and the chosen tab is then flipped, so choosing the open
        // tab again leaves none selected and m_nSelected at -1.
        for (auto& [key, button] : m_buttons)
            if (key != nIndex)
                button.selected = false;
        chosen.selected = !chosen.selected;
        m_nSelected = chosen.selected ? chosen.tab : -1;
    } else {
        for (auto& [key, button] : m_buttons)
            button.selected = false;
        m_nSelected = -1;
    }
    // Posted rather than sent, so the parent handles it after the selection here is complete. The
    // message carries no index.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_NODARA_SHOW_TAB_PANELS);
    if (GetSafeHwnd())
        Invalidate();
}

void CTabToolbarButtonHolder::LayoutButtons()
{
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    CFont font;
    font.CreatePointFont(100, "Arial");
    CFont* pOld = dc.SelectObject(&font);
    int y = 0;
    for (auto& [key, button] : m_buttons) {
        // The text is measured unrotated, so its width becomes the tab's height: 60 pixels of text
        // make a tab 70 tall.
        const int height = dc.GetTextExtent(button.text).cx + 10;
        button.rect = CRect(0, y, client.Width(), y + height);
        y += height;
    }
    dc.SelectObject(pOld);
}

int CTabToolbarButtonHolder::HitTest(CPoint point) const
{
    for (const auto& [key, button] : m_buttons)
        if (button.rect.PtInRect(point))
            return key;
    return -1;
}

BOOL CTabToolbarButtonHolder::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area from a memory bitmap, so erasing first would only add
    // flicker.
    return TRUE;
}

void CTabToolbarButtonHolder::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    LayoutButtons();
}

void CTabToolbarButtonHolder::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* pOldCanvas = dc.SelectObject(&canvas);

    FillVerticalGradient(dc, client, Colour(CBCGColors::kToolbarFirst),
                         Colour(CBCGColors::kToolbarSecond));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&black);
    dc.MoveTo(0, 0);
    dc.LineTo(client.right, 0);
    // AddTab leaves the rectangle empty, so a first tab that was never measured triggers the
    // layout before any rectangle is used.
    if (!m_buttons.empty() && m_buttons.begin()->second.rect.IsRectEmpty())
        LayoutButtons();
    if (!m_buttons.empty()) {
        const CRect& last = m_buttons.rbegin()->second.rect;
        const int x = m_bRight ? last.left : last.right - 1;
        dc.MoveTo(x, last.bottom);
        dc.LineTo(x, client.bottom);
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    for (const auto& [key, button] : m_buttons) {
        const CRect& r = button.rect;
        const int first = button.selected ? CBCGColors::kPressedFirst
                          : button.hot    ? CBCGColors::kHighlightedFirst
                                          : CBCGColors::kPlainCopyFirst;
        // The end colour is read at first + 1, so in CBCGColors it must directly follow its start
        // colour.
        FillVerticalGradient(dc, r, Colour(first), Colour(first + 1));
        // The outer bottom corner is cut.
        POINT outline[6];
        // For a left strip, a tab from (0, 0) to (20, 70) is cut from (8, 69) to (0, 61).
        if (m_bRight)
            outline[2] = {r.right - 1, r.bottom - 8}, outline[3] = {r.right - 9, r.bottom - 1},
            outline[4] = {r.left, r.bottom - 1};
        else
            outline[2] = {r.right - 1, r.bottom - 1}, outline[3] = {r.left + 8, r.bottom - 1},
            outline[4] = {r.left, r.bottom - 9};
        outline[0] = {r.left, r.top};
        outline[1] = {r.right - 1, r.top};
        outline[5] = outline[0];
        dc.Polyline(outline, 6);
        CFont font;
        CreateVerticalFont(font, 9, button.selected);
        CFont* pOldFont = dc.SelectObject(&font);
        // The extent ignores the rotation: cx runs down the tab and cy across it. In a tab 20
        // wide, text 14 high starts at left + 17 and covers 3 to 17.
        const CSize extent = dc.GetTextExtent(button.text);
        // Rotated text runs downwards from its origin, its top towards the right.
        const int x = r.left + (r.Width() + extent.cy) / 2;
        const int y = r.top + (r.Height() - extent.cx) / 2;
        dc.TextOut(x, y, button.text);
        dc.SelectObject(pOldFont);
    }
    dc.SelectObject(pOldPen);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(pOldCanvas);
}

void CTabToolbarButtonHolder::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // The capture keeps moves coming after the mouse leaves the strip; the first one outside hits
    // no tab, clears the hot mark and gives the capture back.
    if (client.PtInRect(point))
        SetCapture();
    else
        ReleaseCapture();
    const int hot = HitTest(point);
    for (auto& [key, button] : m_buttons)
        button.hot = key == hot;
    Invalidate();
    CWnd::OnMouseMove(nFlags, point);
}

void CTabToolbarButtonHolder::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
}

void CTabToolbarButtonHolder::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The release point alone decides. Below the last tab HitTest gives -1, which closes the open
    // tab.
    SelectTab(HitTest(point));
    CWnd::OnLButtonUp(nFlags, point);
}
