// A strip of tabs naming windows.

#include "BCGCBProInc.h"

// Keeps a list of window handles with labels, draws them as a row of tabs and tracks which is
// active. It neither shows nor hides the windows: a click selects the tab and sends
// BCGM_CHANGE_ACTIVE_TAB, and the receiver does the rest. Tab rectangles are not stored;
// GetTabRect measures them afresh for both painting and hit testing, so the two agree.
// m_iActiveTab is -1 while there are no tabs.
IMPLEMENT_DYNCREATE(CBCGPTabWnd, CWnd)

BEGIN_MESSAGE_MAP(CBCGPTabWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CBCGPTabWnd::Create(Style style, const RECT& rect, CWnd* pParentWnd, UINT nID,
                         Location location, BOOL)
{
    m_style = style;
    m_location = location;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "BCGPTabWnd";
    // Succeeds if the class is already registered, so every tab window can repeat it.
    AfxRegisterClass(&wc);
    return CWnd::Create("BCGPTabWnd", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect,
                        pParentWnd, nID);
}

int CBCGPTabWnd::AddTab(CWnd* pTabWnd, LPCTSTR lpszTabLabel, UINT)
{
    // Only the handle is kept, so the strip does not own the window, and whoever destroys it must
    // remove its tab.
    m_tabs.push_back(
        Tab{pTabWnd ? pTabWnd->GetSafeHwnd() : nullptr, lpszTabLabel ? lpszTabLabel : ""});
    // The first tab becomes active by itself; later ones leave the selection alone.
    if (m_iActiveTab < 0)
        m_iActiveTab = 0;
    if (m_hWnd)
        Invalidate();
    return GetTabsNum() - 1;
}

BOOL CBCGPTabWnd::RemoveTab(int iTab)
{
    if (iTab < 0 || iTab >= GetTabsNum())
        return FALSE;
    // With A, B, C and C active at 2, removing A gives 1, still C, and removing C gives 1, now B.
    // If B is active and removed, 1 stays and means C. Removing the only tab gives -1.
    m_tabs.erase(m_tabs.begin() + iTab);
    // The active tab stays the same window; when it goes, its neighbour takes over.
    if (m_iActiveTab > iTab || m_iActiveTab >= GetTabsNum())
        --m_iActiveTab;
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CBCGPTabWnd::RemoveAllTabs()
{
    m_tabs.clear();
    m_iActiveTab = -1;
    if (m_hWnd)
        Invalidate();
}

CWnd* CBCGPTabWnd::GetTabWnd(int iTab) const
{
    if (iTab < 0 || iTab >= GetTabsNum())
        return nullptr;
    // FromHandle returns the permanent object if the handle has one, which lets callers cast the
    // result to their own class.
    return CWnd::FromHandle(m_tabs[static_cast<size_t>(iTab)].hWnd);
}

int CBCGPTabWnd::GetTabFromHwnd(HWND hwnd) const
{
    for (int i = 0; i < GetTabsNum(); ++i)
        if (m_tabs[static_cast<size_t>(i)].hWnd == hwnd)
            return i;
    return -1;
}

// Sends no message, so an owner can call it while handling BCGM_CHANGE_ACTIVE_TAB without starting
// a loop.
BOOL CBCGPTabWnd::SetActiveTab(int iTab)
{
    if (iTab < 0 || iTab >= GetTabsNum())
        return FALSE;
    if (iTab != m_iActiveTab) {
        m_iActiveTab = iTab;
        if (m_hWnd)
            Invalidate();
    }
    return TRUE;
}

BOOL CBCGPTabWnd::GetTabLabel(int iTab, CString& strLabel) const
{
    if (iTab < 0 || iTab >= GetTabsNum())
        return FALSE;
    strLabel = m_tabs[static_cast<size_t>(iTab)].strLabel;
    return TRUE;
}

BOOL CBCGPTabWnd::SetTabLabel(int iTab, const CString& strLabel)
{
    if (iTab < 0 || iTab >= GetTabsNum())
        return FALSE;
    if (m_tabs[static_cast<size_t>(iTab)].strLabel != strLabel) {
        m_tabs[static_cast<size_t>(iTab)].strLabel = strLabel;
        if (m_hWnd)
            Invalidate();
    }
    return TRUE;
}

BOOL CBCGPTabWnd::GetTabRect(int iTab, CRect& rect) const
{
    // Measuring text needs a device context, so there are no rectangles before the window exists.
    if (iTab < 0 || iTab >= GetTabsNum() || !m_hWnd)
        return FALSE;
    CClientDC dc(const_cast<CBCGPTabWnd*>(this));
    CFont* pOld =
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    CRect client;
    GetClientRect(&client);
    int x = 2;
    for (int i = 0; i <= iTab; ++i) {
        // Each tab is its text plus 16 pixels, with 1 pixel between tabs. Texts of 40 and 30 give
        // tabs from 2 to 58 and from 59 to 105.
        const int cx = dc.GetTextExtent(m_tabs[static_cast<size_t>(i)].strLabel).cx + 16;
        if (i == iTab)
            rect.SetRect(x, client.top + 2, x + cx, client.bottom - 1);
        x += cx + 1;
    }
    dc.SelectObject(pOld);
    return TRUE;
}

int CBCGPTabWnd::GetTabFromPoint(CPoint pt) const
{
    // A point in the gap between two tabs or past the last one hits nothing and gives -1.
    for (int i = 0; i < GetTabsNum(); ++i) {
        CRect rect;
        if (GetTabRect(i, rect) && rect.PtInRect(pt))
            return i;
    }
    return -1;
}

BOOL CBCGPTabWnd::OnEraseBkgnd(CDC*)
{
    // Claims the erase as done, which avoids flicker; OnPaint hands the whole area to
    // OnEraseTabsArea first.
    return TRUE;
}

void CBCGPTabWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBCGPVisualManager* pVM = CBCGPVisualManager::GetInstance();
    pVM->OnEraseTabsArea(&dc, client, this);
    CFont* pOld =
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetTabsNum(); ++i) {
        CRect rect;
        GetTabRect(i, rect);
        pVM->OnDrawTab(&dc, rect, i, i == m_iActiveTab, this);
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        dc.DrawText(m_tabs[static_cast<size_t>(i)].strLabel, &rect,
                    DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc.SelectObject(pOld);
}

void CBCGPTabWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int iTab = GetTabFromPoint(point);
    if (iTab < 0) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // Selected before the message goes out, so the receiver already finds the new active tab.
    SetActiveTab(iTab);
    // Every click is told, so a click on the active tab can toggle what it shows.
    if (CWnd* pOwner = GetOwner() ? GetOwner() : GetParent())
        pOwner->SendMessage(BCGM_CHANGE_ACTIVE_TAB, static_cast<WPARAM>(iTab),
                            reinterpret_cast<LPARAM>(m_hWnd));
}
