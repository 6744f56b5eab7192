#include "TabCtrlEx.h"

#include "FontInfo.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace {

constexpr UINT kSpinId = 1199;

std::u16string Wide(const CString& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::u16string wide(static_cast<size_t>(std::max(length, 1)), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(std::max(length - 1, 0)));
    return wide;
}

} // namespace

BEGIN_MESSAGE_MAP(CTabCtrlEx, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_NOTIFY(UDN_DELTAPOS, kSpinId, OnSpinPressed)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CTabCtrlEx::CTabCtrlEx()
    : m_pFont(std::make_unique<CFontInfo>("arial", 10, 0))
{}

CTabCtrlEx::~CTabCtrlEx()
{
    if (m_spin.GetSafeHwnd())
        m_spin.DestroyWindow();
}

BOOL CTabCtrlEx::Create(DWORD style, Gdiplus::Rect rect, CWnd* parent, UINT id)
{
    const CRect area(rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height);
    if (!CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)), nullptr,
                      style, area, parent, id))
        return FALSE;
    m_strip = CRect(0, 0, rect.Width, rect.Height);
    m_spin.Create(WS_CHILD | WS_VISIBLE | UDS_HORZ, CRect(rect.Width - 21, 3, rect.Width - 1, 18),
                  this, kSpinId);
    m_spin.ShowWindow(SW_HIDE);
    m_pParent = parent;
    return TRUE;
}

void CTabCtrlEx::Measure(Tab& tab)
{
    int width = 0;
    if (tab.bitmap)
        width = m_bitmapSize.Width + 3;
    if (!tab.text.IsEmpty() && m_bShowText) {
        CWnd* measurer = m_pParent ? m_pParent : this;
        HDC dc = ::GetDC(measurer->GetSafeHwnd());
        {
            Gdiplus::Graphics graphics(dc);
            CFontInfo bold(m_pFont->GetFontName(), m_pFont->GetFontHeight(), 1);
            const std::u16string text = Wide(tab.text);
            Gdiplus::RectF bounds;
            graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), bold.GetFont(),
                                   Gdiplus::PointF(0, 0), &bounds);
            width += static_cast<int>(bounds.Width);
        }
        ::ReleaseDC(measurer->GetSafeHwnd(), dc);
    } else {
        width -= 3;
    }
    tab.width = width + m_nTextPadding + m_nBitmapPadding + m_nTabHeight;
    tab.height = m_nTabHeight;
}

int CTabCtrlEx::GetTabWidth(int index) const
{
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)]->width : 0;
}

int CTabCtrlEx::TotalLength() const
{
    int total = m_nStepOffset;
    for (const auto& tab : m_tabs)
        total += tab->width + m_nStepOffset - m_nTabHeight;
    return total;
}

bool CTabCtrlEx::IsScrollable()
{
    return TotalLength() >= m_strip.Width();
}

CRect CTabCtrlEx::PageRect() const
{
    return CRect(CPoint(m_strip.left, m_strip.top + m_nTabHeight + 1),
                 CSize(m_strip.Width() - m_strip.left, m_strip.Height() - m_nTabHeight - 1));
}

void CTabCtrlEx::PlacePage(CWnd* page, BOOL repaint)
{
    if (page && page->GetSafeHwnd())
        page->MoveWindow(PageRect(), repaint);
}

void CTabCtrlEx::Redraw()
{
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CTabCtrlEx::InsertTab(CString text, Gdiplus::Bitmap* bitmap, CWnd* page, int index)
{
    if (index < -2)
        index = -1;
    if (index > GetTabCount() - 1)
        index = -2;
    auto tab = std::make_unique<Tab>();
    tab->text = text;
    if (bitmap)
        tab->bitmap.reset(bitmap->Clone(0, 0, static_cast<INT>(bitmap->GetWidth()),
                                        static_cast<INT>(bitmap->GetHeight()),
                                        Gdiplus::PixelFormat32bppARGB));
    tab->page = page;
    PlacePage(page, TRUE);
    Measure(*tab);
    if (index == -1)
        m_tabs.insert(m_tabs.begin(), std::move(tab));
    else if (index == -2)
        m_tabs.push_back(std::move(tab));
    else
        m_tabs.insert(m_tabs.begin() + index, std::move(tab));
    Redraw();
}

void CTabCtrlEx::InsertTab(CString text, CWnd* page, int index)
{
    InsertTab(text, nullptr, page, index);
}

void CTabCtrlEx::InsertTab(Gdiplus::Bitmap* bitmap, CWnd* page, int index)
{
    InsertTab(CString(), bitmap, page, index);
}

void CTabCtrlEx::RemoveTab(int index)
{
    if (index < 0 || index >= GetTabCount())
        return;
    m_tabs.erase(m_tabs.begin() + index);
    if (index == m_nSelected)
        m_nSelected = -1;
    else if (index < m_nSelected)
        --m_nSelected;
    if (m_nFirstVisible >= GetTabCount())
        m_nFirstVisible = std::max(GetTabCount() - 1, 0);
    Redraw();
}

void CTabCtrlEx::RemoveTab(CString text)
{
    RemoveTab(FindTab(text));
}

void CTabCtrlEx::DeleteAllTabs()
{
    m_tabs.clear();
    m_nSelected = -1;
    m_nFirstVisible = 0;
    Redraw();
}

int CTabCtrlEx::FindTab(CString text)
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (m_tabs[static_cast<size_t>(i)]->text == text)
            return i;
    return -1;
}

CWnd* CTabCtrlEx::GetSelectedTabView()
{
    return GetTabView(m_nSelected);
}

CWnd* CTabCtrlEx::GetTabView(int index)
{
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)]->page : nullptr;
}

CString CTabCtrlEx::GetTabText(int index)
{
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)]->text
                                               : CString();
}

Gdiplus::Bitmap* CTabCtrlEx::GetTabBitmap(int index)
{
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)]->bitmap.get()
                                               : nullptr;
}

void CTabCtrlEx::SetTabView(int index, CWnd* page)
{
    if (index >= 0 && index < GetTabCount())
        m_tabs[static_cast<size_t>(index)]->page = page;
}

void CTabCtrlEx::SetTabText(int index, CString text)
{
    if (index < 0 || index >= GetTabCount())
        return;
    m_tabs[static_cast<size_t>(index)]->text = text;
    Measure(*m_tabs[static_cast<size_t>(index)]);
}

void CTabCtrlEx::SetTabBitmap(int index, Gdiplus::Bitmap* bitmap)
{
    if (index < 0 || index >= GetTabCount()) {
        delete bitmap; // handed over: never leaked
        return;
    }
    m_tabs[static_cast<size_t>(index)]->bitmap.reset(bitmap);
    Measure(*m_tabs[static_cast<size_t>(index)]);
}

void CTabCtrlEx::SelectTab(int index)
{
    if (index < 0 || index >= GetTabCount() || index == m_nSelected)
        return;
    if (CWnd* page = GetTabView(index); page && page->GetSafeHwnd())
        page->ShowWindow(SW_SHOW);
    if (CWnd* old = GetTabView(m_nSelected); old && old->GetSafeHwnd())
        old->ShowWindow(SW_HIDE);
    m_nSelected = index;
    Redraw();
}

void CTabCtrlEx::SetFont(CString face, int size)
{
    m_pFont = std::make_unique<CFontInfo>(face, size, 0);
    m_nTabHeight = 2 * size;
    for (auto& tab : m_tabs)
        Measure(*tab);
}

void CTabCtrlEx::SetTextColor(Gdiplus::Color colour)
{
    m_textColor = colour;
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

BOOL CTabCtrlEx::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && GetTabCount() > 0) {
        const int next = m_nSelected + 1 >= GetTabCount() ? 0 : m_nSelected + 1;
        SelectTab(next);
        if (CWnd* page = GetTabView(next); page && page->GetSafeHwnd())
            page->SetFocus();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CTabCtrlEx::DrawTab(Gdiplus::Graphics& graphics, const Tab& tab, int x, bool active)
{
    const int s = m_nSlantOffset;
    const int h = m_nTabHeight;
    const int w = tab.width;
    const int left = active ? x : x + s;
    const int topRight = active ? x + w + 2 * s - h : x + w + s - h;
    const int bottomRight = active ? x + w + 2 * s : x + w + s;
    const Gdiplus::Point shape[] = {{left, 0}, {topRight, 0}, {bottomRight, h}, {left, h}};

    Gdiplus::SolidBrush fill(active ? m_tabActive : m_tabBG);
    graphics.FillPolygon(&fill, shape, 4);
    Gdiplus::Pen outline(Gdiplus::Color(0xFF000000), 1);
    graphics.DrawPolygon(&outline, shape, 4);
    Gdiplus::Pen light(Gdiplus::Color(0xFFFFFFFF), 1);
    graphics.DrawLine(&light, left + 1, 1, left + 1, h - 1);
    graphics.DrawLine(&light, left + 1, 1, topRight - 1, 1);

    int textX = x + 7;
    if (tab.bitmap) {
        graphics.DrawImage(tab.bitmap.get(), x + 8, (h - m_bitmapSize.Height) / 2,
                           m_bitmapSize.Width, m_bitmapSize.Height);
        textX += m_bitmapSize.Width + 3;
    }
    if (m_bShowText && !tab.text.IsEmpty()) {
        CFontInfo bold(m_pFont->GetFontName(), m_pFont->GetFontHeight(), 1);
        Gdiplus::Font* font = active ? bold.GetFont() : m_pFont->GetFont();
        Gdiplus::SolidBrush ink(m_textColor);
        const std::u16string text = Wide(tab.text);
        graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), font,
                            Gdiplus::PointF(static_cast<Gdiplus::REAL>(textX), 2), &ink);
    }
}

void CTabCtrlEx::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bUpdate)
        return;
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    if (!m_tabs.empty()) {
        CWnd* page = GetSelectedTabView();
        Gdiplus::SolidBrush strip(m_stripBG);
        if (page && page->GetSafeHwnd() && page->IsWindowVisible())
            graphics.FillRectangle(&strip, m_strip.left, m_strip.top, m_strip.Width(),
                                   m_nTabHeight + 1);
        else
            graphics.FillRectangle(&strip, m_strip.left, m_strip.top, m_strip.Width(),
                                   m_strip.Height());
    } else {
        Gdiplus::SolidBrush none(m_noTabBG);
        graphics.FillRectangle(&none, m_strip.left, m_strip.top, m_strip.Width(), m_strip.Height());
    }
    int x = 0;
    int selectedX = -1;
    for (int i = m_nFirstVisible; i < GetTabCount(); ++i) {
        const Tab& tab = *m_tabs[static_cast<size_t>(i)];
        DrawTab(graphics, tab, x, false);
        if (i == m_nSelected)
            selectedX = x;
        x += tab.width + m_nStepOffset - m_nTabHeight;
    }
    if (selectedX >= 0)
        DrawTab(graphics, *m_tabs[static_cast<size_t>(m_nSelected)], selectedX, true);

    if (m_spin.GetSafeHwnd()) {
        m_spin.ShowWindow(IsScrollable() ? SW_SHOW : SW_HIDE);
        if (m_spin.IsWindowVisible())
            m_spin.Invalidate();
    }
}

int CTabCtrlEx::HitTest(CPoint point)
{
    if (point.y < m_strip.top || point.y > m_nTabHeight)
        return -1;
    int hit = -1;
    int a = 0;
    for (int i = m_nFirstVisible; i < GetTabCount(); ++i) {
        const int b = a + m_tabs[static_cast<size_t>(i)]->width + m_nStepOffset - m_nTabHeight;
        if (a < point.x && point.x < b)
            hit = i;
        a = b;
    }
    return hit;
}

void CTabCtrlEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bMouseDown = true;
    CWnd::OnLButtonDown(nFlags, point);
}

void CTabCtrlEx::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bMouseDown) {
        m_bMouseDown = false;
        const int hit = HitTest(point);
        if (hit >= 0 && hit != m_nSelected) {
            if (CWnd* page = GetTabView(hit); page && page->GetSafeHwnd())
                page->ShowWindow(SW_SHOW);
            if (CWnd* old = GetTabView(m_nSelected); old && old->GetSafeHwnd())
                old->ShowWindow(SW_HIDE);
            m_nSelected = hit;
            Redraw();
            TabSelected(hit);
        }
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void CTabCtrlEx::TabSelected(int index) {}

void CTabCtrlEx::OnSpinPressed(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* updown = reinterpret_cast<NMUPDOWN*>(pNotify);
    if (updown->iDelta == 1 && m_nFirstVisible > 0)
        --m_nFirstVisible;
    else if (updown->iDelta == -1 && m_nFirstVisible < GetTabCount() - 1)
        ++m_nFirstVisible;
    Redraw();
    *pResult = 0;
}

BOOL CTabCtrlEx::OnEraseBkgnd(CDC* pDC)
{
    return TRUE;
}

void CTabCtrlEx::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    m_nFirstVisible = 0;
    GetClientRect(&m_strip);
    if (m_spin.GetSafeHwnd())
        m_spin.MoveWindow(cx - 21, 2, 20, m_nTabHeight - 3, FALSE);
    for (auto& tab : m_tabs)
        PlacePage(tab->page, FALSE);
}

void CTabCtrlEx::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
}
