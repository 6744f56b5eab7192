// The kit's status bar: panes drawn in the visual manager's look.

#include "BCGCBProInc.h"

// Paints the framework's status bar in the visual manager's look and adds a text colour for each
// pane. The colours sit in m_textColors, indexed like m_panes but filled only once a colour is
// set. The value -1 means no colour of its own, and OnPaint then uses the system's button text
// colour.
IMPLEMENT_DYNAMIC(CBCGPStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CBCGPStatusBar, CStatusBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CBCGPStatusBar::SetPaneWidth(int nIndex, int cx)
{
    UINT nID = 0;
    UINT nStyle = 0;
    int cxOld = 0;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    // SetPaneInfo replaces id, style and width together, so the first two are read and written
    // back unchanged.
    GetPaneInfo(nIndex, nID, nStyle, cxOld);
    SetPaneInfo(nIndex, nID, nStyle, cx);
}

int CBCGPStatusBar::GetPaneWidth(int nIndex) const
{
    CRect rect;
    GetItemRect(nIndex, &rect);
    return rect.Width();
}

void CBCGPStatusBar::SetPaneTextColor(int nIndex, COLORREF clrText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    // Grows to one entry per pane and keeps the colours already set. Colouring pane 2 of 4 first
    // gives -1, -1, the colour, -1.
    if (m_textColors.size() < m_panes.size())
        m_textColors.resize(m_panes.size(), static_cast<COLORREF>(-1));
    m_textColors[static_cast<size_t>(nIndex)] = clrText;
    if (bUpdate && m_hWnd)
        Invalidate();
}

COLORREF CBCGPStatusBar::GetPaneTextColor(int nIndex) const
{
    // Tested against the colours, not the panes, because the list may still be empty or shorter.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_textColors.size()))
        return static_cast<COLORREF>(-1);
    return m_textColors[static_cast<size_t>(nIndex)];
}

void CBCGPStatusBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBCGPVisualManager* pVM = CBCGPVisualManager::GetInstance();
    pVM->OnFillBarBackground(&dc, this, client, client);
    std::vector<CRect> rects;
    Layout(rects);
    CFont* pOld =
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    dc.SetBkMode(TRANSPARENT);
    for (size_t i = 0; i < m_panes.size() && i < rects.size(); ++i) {
        const Pane& pane = m_panes[i];
        pVM->OnDrawStatusBarPaneBorder(&dc, this, rects[i], pane.nID, pane.nStyle);
        // A disabled pane keeps its border but shows no text.
        if (pane.nStyle & SBPS_DISABLED)
            continue;
        COLORREF clr = GetPaneTextColor(static_cast<int>(i));
        dc.SetTextColor(clr == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_BTNTEXT) : clr);
        CRect rectText(rects[i]);
        rectText.DeflateRect(3, 0);
        dc.DrawText(pane.strText, &rectText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    dc.SelectObject(pOld);
}
