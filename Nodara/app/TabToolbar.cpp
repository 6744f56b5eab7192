/*
 * A docking bar with a strip of tab buttons along one edge and, beside it, the panels of the
 * selected tab stacked under captions. Selecting tab -1 collapses the bar to the strip. Each panel
 * holds a share of the client height; LayoutPanels turns shares into pixels, and dragging a
 * caption moves share between two neighbours. Panels should be added before LoadPanelLayout, which
 * restores shares only for those already present; SavePanelLayout writes them back to the profile.
 */
#include "app/TabToolbar.h"

#include "app/BCGColors.h"
#include "app/MainFrame.h"

#include <cmath>
#include <cstring>

BEGIN_MESSAGE_MAP(CTabToolbar, CBCGPDockingControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_NODARA_SHOW_TAB_PANELS, OnShowTabPanels)
ON_MESSAGE(WM_NODARA_SHOW_PANEL, OnShowPanel)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

int CTabToolbar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CBCGPDockingControlBar::OnCreate(lpcs) == -1)
        return -1;
    m_wndButtons.Create(this, m_bRight, 0);
    return 0;
}

int CTabToolbar::AddTab(UINT nStringId)
{
    CString text;
    text.LoadString(nStringId);
    return m_wndButtons.AddTab(text);
}

// Panels of a tab stack from top to bottom in the order they are added. Each Panel is allocated on
// its own, so pointers such as pPrevious and m_pDragged stay valid when the vector grows.
bool CTabToolbar::AddPanel(int nTab, CWnd* pWnd, UINT nStringId)
{
    auto pPanel = std::make_unique<Panel>();
    pPanel->nStringId = nStringId;
    pPanel->pWnd = pWnd;
    pPanel->name.LoadString(nStringId);
    pPanel->nTab = nTab;
    pPanel->pPrevious = m_panels.empty() ? nullptr : m_panels.back().get();
    m_panels.push_back(std::move(pPanel));
    return true;
}

void CTabToolbar::UpdateWidth()
{
    const int target = GetSelectedTab() < 0 ? kStripWidth : m_nExpandedWidth;
    auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(GetParentFrame());
    CBCGPSlider* pSlider = GetDefaultSlider();
    // A docked bar takes the width of its column.
    if (pFrame && pSlider)
        pFrame->GetDockManager()->ResizeColumn(pSlider, target - m_sizeDefault.cx);
    else
        m_sizeDefault.cx = target;
    // A collapsed bar has nothing to resize, so its slider is disabled.
    if (pSlider)
        pSlider->EnableWindow(GetSelectedTab() >= 0);
    if (pFrame)
        pFrame->RecalcLayout();
}

// Splits the height among the panels of every tab, hidden ones included, so a tab is already
// arranged when it is shown. Without stored shares the split is even and the last panel takes the
// rounding remainder: three panels in 100 pixels get 0.33, 0.33 and 0.34, and keep these
// proportions when the height changes.
void CTabToolbar::LayoutPanels()
{
    CRect client;
    GetClientRect(&client);
    const int height = client.Height();
    if (height <= 0)
        return;
    for (int tab = 0; tab < m_wndButtons.GetTabCount(); ++tab) {
        std::vector<Panel*> panels;
        for (const auto& pPanel : m_panels)
            if (pPanel->nTab == tab)
                panels.push_back(pPanel.get());
        const int count = static_cast<int>(panels.size());
        if (count == 0)
            continue;
        const int share = height / count;
        int used = 0;
        for (int i = 0; i < count; ++i) {
            Panel& panel = *panels[static_cast<size_t>(i)];
            const bool last = i == count - 1;
            // -1 marks a panel without a share yet. It is assigned as this exact constant, so the
            // exact float comparison works.
            if (panel.share == -1.0f)
                panel.share = static_cast<float>(last ? height - used : share) / height;
            const int whole = static_cast<int>(height * panel.share);
            // The caption comes out of the panel's own part, and the last panel leaves one pixel
            // for the bottom line that OnPaint draws.
            const int windowHeight = whole - kCaptionHeight - (last ? 1 : 0);
            const int x = m_bRight ? 1 : kStripWidth;
            const int width = client.Width() - kStripWidth - (m_bRight ? 1 : 0);
            if (panel.pWnd && panel.pWnd->GetSafeHwnd())
                panel.pWnd->MoveWindow(x, used + kCaptionHeight, width, windowHeight, TRUE);
            used += whole;
        }
    }
}

void CTabToolbar::OnSize(UINT nType, int cx, int cy)
{
    if (m_wndButtons.GetSafeHwnd())
        m_wndButtons.MoveWindow(m_bRight ? cx - kStripWidth : 0, 0, kStripWidth, cy);
    CRect client;
    GetClientRect(&client);
    m_closeButton.Move(CPoint(client.right - (m_bRight ? kStripWidth : 0) - 15, client.top + 4));
    CBCGPDockingControlBar::OnSize(nType, cx, cy);
    // Only widths beyond the bare strip are remembered, so collapsing does not overwrite the width
    // to return to.
    if (cx > kStripWidth)
        m_nExpandedWidth = cx;
    LayoutPanels();
    Invalidate();
}

LRESULT CTabToolbar::OnShowTabPanels(WPARAM, LPARAM)
{
    const int selected = GetSelectedTab();
    // With no tab selected the index is negative and matches no panel of a real tab, so they are
    // all hidden.
    for (const auto& pPanel : m_panels)
        if (pPanel->pWnd && pPanel->pWnd->GetSafeHwnd())
            pPanel->pWnd->ShowWindow(pPanel->nTab == selected ? SW_SHOW : SW_HIDE);
    UpdateWidth();
    Invalidate();
    return 1;
}

LRESULT CTabToolbar::OnShowPanel(WPARAM wParam, LPARAM lParam)
{
    auto* pWnd = reinterpret_cast<CWnd*>(wParam);
    // A nonzero lParam shows the bar and switches to the panel's tab unless it is already
    // selected. Zero hides the entire bar, whichever panel wParam names, and clears the selection.
    if (lParam) {
        if (!IsVisible())
            ShowControlBar(TRUE, FALSE, FALSE);
        for (const auto& pPanel : m_panels)
            if (pPanel->pWnd == pWnd && pPanel->nTab != GetSelectedTab()) {
                SelectTab(pPanel->nTab);
                break;
            }
    } else if (IsVisible()) {
        ShowControlBar(FALSE, FALSE, FALSE);
        if (GetSelectedTab() >= 0)
            SelectTab(-1);
    }
    return 1;
}

BOOL CTabToolbar::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, which skips the default fill before OnPaint.
    return TRUE;
}

void CTabToolbar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_wndButtons.GetTabCount() == 0) {
        dc.FillSolidRect(client, RGB(255, 255, 255));
        return;
    }
    const CBCGColors* pColors = GetBCGColors();
    CFont font;
    // The size is in tenths of a point, so 90 means 9 points. The call takes no weight, hence the
    // detour through LOGFONT to make a bold copy.
    font.CreatePointFont(90, "Arial");
    LOGFONT lf{};
    font.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&lf);
    CFont* pOldFont = dc.SelectObject(&bold);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    for (const auto& pPanel : m_panels) {
        if (pPanel->nTab != GetSelectedTab() || !pPanel->pWnd || !pPanel->pWnd->GetSafeHwnd())
            continue;
        CRect panel;
        pPanel->pWnd->GetWindowRect(&panel);
        ScreenToClient(&panel);
        CRect caption(panel.left, panel.top - kCaptionHeight, panel.right, panel.top);
        FillVerticalGradient(dc, caption, pColors ? pColors->m_colors[CBCGColors::kPlainFirst] : 0,
                             pColors ? pColors->m_colors[CBCGColors::kPlainSecond] : 0);
        CRect text = caption;
        text.left += 5;
        dc.DrawText(pPanel->name, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // The old font goes back before the bold one is destroyed at the end of the function, as a
    // font must not be deleted while selected.
    dc.SelectObject(pOldFont);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&black);
    dc.MoveTo(0, 0);
    dc.LineTo(client.right, 0);
    dc.MoveTo(0, client.bottom - 1);
    dc.LineTo(client.right, client.bottom - 1);
    // The side line runs along the inner edge: x 0 for a bar on the right, the last column for one
    // on the left.
    const int side = m_bRight ? 0 : client.right - 1;
    dc.MoveTo(side, 0);
    dc.LineTo(side, client.bottom);
    dc.SelectObject(pOldPen);
    if (GetSelectedTab() >= 0) {
        if (m_bCloseHot)
            if (CBCGPVisualManager* pManager = CBCGPVisualManager::GetInstance()) {
                CRect frame = m_closeButton.GetRect();
                frame.InflateRect(2, 2, 1, 2);
                CBCGPToolbarButton button;
                pManager->OnDrawButtonBorder(&dc, &button, frame,
                                             CBCGPVisualManager::ButtonsIsHighlighted);
            }
        m_closeButton.OnDraw(&dc, FALSE, TRUE, TRUE, FALSE);
    }
}

void CTabToolbar::LoadPanelLayout(int nToolbar, const CString& section)
{
    m_nToolbar = nToolbar;
    UpdateWidth();
    CWinApp* pApp = AfxGetApp();
    const CString key = section + "\\panel";
    CString name;
    for (const auto& pPanel : m_panels) {
        pPanel->share = -1.0f;
        name.Format("Toolbar%dTab_%s", nToolbar, pPanel->name.GetString());
        LPBYTE pData = nullptr;
        UINT bytes = 0;
        // A missing value or one of another size leaves the share at -1, and LayoutPanels then
        // assigns a default.
        if (pApp && pApp->GetProfileBinary(key, name, &pData, &bytes) && bytes == sizeof(float))
            std::memcpy(&pPanel->share, pData, sizeof(float));
        // GetProfileBinary allocates the buffer with new[] and leaves it to the caller; deleting
        // null is harmless.
        delete[] pData;
    }
    name.Format("Toolbar%dTab", nToolbar);
    const int tab = pApp ? static_cast<int>(pApp->GetProfileInt(key, name, -1)) : -1;
    name.Format("Toolbar%dTabWidth", nToolbar);
    // The width is read before the tab is selected, so it is in place when the expanded bar is
    // next sized.
    m_nExpandedWidth = pApp ? static_cast<int>(pApp->GetProfileInt(key, name, 200)) : 200;
    if (tab != GetSelectedTab())
        SelectTab(tab);
    LayoutPanels();
}

void CTabToolbar::SavePanelLayout(const CString& section)
{
    CWinApp* pApp = AfxGetApp();
    // Toolbar number 0 means there is no layout to store under.
    if (m_nToolbar == 0 || !pApp)
        return;
    const CString key = section + "\\panel";
    CString name;
    name.Format("Toolbar%dTab", m_nToolbar);
    pApp->WriteProfileInt(key, name, GetSelectedTab());
    for (const auto& pPanel : m_panels) {
        // The panel's displayed name is part of the key: a panel named Notes on toolbar 2 is
        // stored as Toolbar2Tab_Notes. Another text for it therefore starts without a stored
        // share.
        name.Format("Toolbar%dTab_%s", m_nToolbar, pPanel->name.GetString());
        pApp->WriteProfileBinary(key, name, reinterpret_cast<LPBYTE>(&pPanel->share),
                                 sizeof(float));
    }
    name.Format("Toolbar%dTabWidth", m_nToolbar);
    pApp->WriteProfileInt(key, name, m_nExpandedWidth);
}

// Moves delta from the panel above to the grabbed one, keeping their sum. Shares 0.3 and 0.5 with
// delta 0.1 become 0.4 and 0.4. If either would drop below minimum, nothing changes and the result
// is false.
bool CTabToolbar::ShiftShare(float& grabbed, float& above, float delta, float minimum)
{
    if (grabbed + delta < minimum || grabbed + delta > grabbed + above - minimum)
        return false;
    grabbed += delta;
    above -= delta;
    return true;
}

// Remembers the latest panel of the same tab while walking in stacking order. The topmost panel
// gets null, which is why CaptionAt offers no grip for it.
CTabToolbar::Panel* CTabToolbar::PanelAbove(const Panel* pPanel) const
{
    Panel* pAbove = nullptr;
    for (const auto& pOther : m_panels) {
        if (pOther.get() == pPanel)
            return pAbove;
        if (pOther->nTab == pPanel->nTab)
            pAbove = pOther.get();
    }
    return nullptr;
}

CTabToolbar::Panel* CTabToolbar::CaptionAt(CPoint point) const
{
    for (const auto& pPanel : m_panels) {
        if (pPanel->nTab != GetSelectedTab() || !pPanel->pWnd || !pPanel->pWnd->GetSafeHwnd()
            || !PanelAbove(pPanel.get()))
            continue;
        CRect rect;
        pPanel->pWnd->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // The grip reaches two pixels beyond the caption above and below, to make it easier to
        // catch.
        const CRect grip(rect.left - 1, rect.top - kCaptionHeight - 2, rect.right + 1,
                         rect.top + 2);
        if (grip.PtInRect(point))
            return pPanel.get();
    }
    return nullptr;
}

void CTabToolbar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Capture keeps the mouse messages coming here when a drag leaves the bar, including the
    // release that ends it.
    SetCapture();
    m_pDragged = CaptionAt(point);
    m_lastDrag = point;
    if (m_pDragged)
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    CBCGPDockingControlBar::OnLButtonDown(nFlags, point);
}

void CTabToolbar::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const bool bCloseHot = m_closeButton.GetRect().PtInRect(point) != FALSE;
    if (bCloseHot != m_bCloseHot) {
        m_bCloseHot = bCloseHot;
        CRect rect = m_closeButton.GetRect();
        // The highlight frame is drawn up to two pixels outside the button, so the repainted area
        // must be larger than the button itself.
        rect.InflateRect(3, 3);
        InvalidateRect(rect);
    }
    if (m_pDragged && client.Height() > 0) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
        const float height = static_cast<float>(client.Height());
        Panel* pAbove = PanelAbove(m_pDragged);
        // Upward movement enlarges the dragged panel, since y grows downwards: 20 pixels up in a
        // height of 400 gives a delta of 0.05. The minimum keeps room for a caption in both
        // panels.
        if (pAbove
            && ShiftShare(m_pDragged->share, pAbove->share,
                          static_cast<float>(m_lastDrag.y - point.y) / height,
                          kCaptionHeight / height)) {
            LayoutPanels();
            Invalidate();
        }
        // Updated even after a refused move, so each delta covers only the movement since the
        // previous message.
        m_lastDrag = point;
    } else if (CaptionAt(point) && !(nFlags & MK_LBUTTON)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    }
    CBCGPDockingControlBar::OnMouseMove(nFlags, point);
}

void CTabToolbar::OnLButtonUp(UINT nFlags, CPoint point)
{
    ReleaseCapture();
    m_pDragged = nullptr;
    if (CaptionAt(point))
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    // The close button acts on release and collapses the bar to its strip instead of hiding it.
    if (m_closeButton.GetRect().PtInRect(point) && GetSelectedTab() >= 0)
        SelectTab(-1);
    CBCGPDockingControlBar::OnLButtonUp(nFlags, point);
}
