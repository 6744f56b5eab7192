// CStatusBar: the message pane and the indicator panes, drawn by the bar and updated through
// CCmdUI when the program is idle.

#include "afxext.h"
#include "afxwin.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

namespace {

constexpr int kPaneGap = 2;    // between panes
constexpr int kTextMargin = 4; // inside a pane's border, left and right

HFONT BarFont()
{
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

int TextWidth(HWND hWnd, const CString& text)
{
    HDC hdc = ::GetDC(hWnd);
    HGDIOBJ old = ::SelectObject(hdc, BarFont());
    SIZE size{};
    ::GetTextExtentPoint32(hdc, text, text.GetLength(), &size);
    ::SelectObject(hdc, old);
    ::ReleaseDC(hWnd, hdc);
    return size.cx;
}

// The pane's state as update handlers see it: enabled, checked (popped out) and its text.
class CStatusCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        const UINT nStyle = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex));
        const UINT nNew = bOn ? (nStyle & ~SBPS_DISABLED) : (nStyle | SBPS_DISABLED);
        if (nNew != nStyle)
            m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetCheck(int nCheck) override
    {
        const UINT nStyle = m_pBar->GetPaneStyle(static_cast<int>(m_nIndex));
        const UINT nNew = nCheck ? (nStyle | SBPS_POPOUT) : (nStyle & ~SBPS_POPOUT);
        if (nNew != nStyle)
            m_pBar->SetPaneStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetText(LPCTSTR lpszText) override
    {
        m_pBar->SetPaneText(static_cast<int>(m_nIndex), lpszText);
    }

    CStatusBar* m_pBar = nullptr;
};

} // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    SetBorders(0, 2, 0, 0);
    if (!CreateBar(nullptr, dwStyle, pParentWnd, nID))
        return FALSE;
    SetFont(CFont::FromHandle(BarFont()), FALSE);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0)
        return FALSE;
    m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
    BOOL bResult = TRUE;
    for (int i = 0; i < nIDCount; ++i) {
        Pane& pane = m_panes[static_cast<size_t>(i)];
        pane.nID = lpIDArray ? lpIDArray[i] : 0;
        if (pane.nID != ID_SEPARATOR) {
            char buffer[256];
            if (AfxLoadString(pane.nID, buffer, sizeof buffer) > 0) {
                pane.strText = buffer;
                pane.cxText = TextWidth(m_hWnd, pane.strText);
            } else {
                bResult = FALSE; // an indicator without its text
            }
        }
    }
    // The first separator is the message pane: no border, takes the spare room.
    if (!m_panes.empty() && m_panes[0].nID == ID_SEPARATOR)
        m_panes[0].nStyle |= SBPS_NOBORDERS | SBPS_STRETCH;
    m_nCount = nIDCount;
    if (m_hWnd)
        Invalidate();
    return bResult;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size())
               ? m_panes[static_cast<size_t>(nIndex)].nID
               : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

void CStatusBar::Layout(std::vector<CRect>& rects) const
{
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
    rects.assign(m_panes.size(), CRect());
    int fixed = 0;
    int stretchCount = 0;
    for (const Pane& pane : m_panes) {
        if (pane.nStyle & SBPS_STRETCH)
            ++stretchCount;
        else
            fixed += pane.cxText + 2 * kTextMargin;
        fixed += kPaneGap;
    }
    const int spare = std::max(0, client.Width() - fixed);
    int x = client.left;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        const int cx = (pane.nStyle & SBPS_STRETCH) ? spare / std::max(1, stretchCount)
                                                    : pane.cxText + 2 * kTextMargin;
        rects[i] = CRect(x, client.top, x + cx, client.bottom);
        x += cx + kPaneGap;
    }
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    std::vector<CRect> rects;
    Layout(rects);
    if (nIndex >= 0 && nIndex < static_cast<int>(rects.size()))
        *lpRect = rects[static_cast<size_t>(nIndex)];
    else
        ::SetRectEmpty(lpRect);
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size())
               ? m_panes[static_cast<size_t>(nIndex)].strText
               : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    const CString text = lpszNewText ? lpszNewText : "";
    if (pane.strText == text)
        return TRUE;
    pane.strText = text;
    if (bUpdate && m_hWnd) {
        CRect rc;
        GetItemRect(nIndex, &rc);
        InvalidateRect(&rc);
    }
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) {
        nID = nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxText = cxWidth;
    if (m_hWnd)
        Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size())
               ? m_panes[static_cast<size_t>(nIndex)].nStyle
               : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    if (pane.nStyle == nStyle)
        return;
    pane.nStyle = nStyle;
    if (m_hWnd) {
        CRect rc;
        GetItemRect(nIndex, &rc);
        InvalidateRect(&rc);
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(hdc, BarFont());
    TEXTMETRIC tm{};
    ::GetTextMetrics(hdc, &tm);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    const int cy = tm.tmHeight + 8 + m_cyTopBorder + m_cyBottomBorder;
    return CSize(bStretch ? 32767 : 0, cy);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    CStatusCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        // The message pane belongs to the frame's messages, not to a command.
        if (state.m_nID == ID_SEPARATOR)
            continue;
        // Indicators are states, not commands: one without a handler is left as it is.
        state.DoUpdate(pTarget, FALSE);
    }
}

void CStatusBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    std::vector<CRect> rects;
    Layout(rects);
    CFont* pOld = dc.SelectObject(CFont::FromHandle(BarFont()));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const Pane& pane = m_panes[i];
        CRect rc = rects[i];
        if (!(pane.nStyle & SBPS_NOBORDERS)) {
            if (pane.nStyle & SBPS_POPOUT)
                dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT),
                              ::GetSysColor(COLOR_BTNSHADOW));
            else
                dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNSHADOW),
                              ::GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        // A disabled indicator shows an empty pane, as for Caps Lock off.
        if (pane.nStyle & SBPS_DISABLED)
            continue;
        rc.DeflateRect(kTextMargin, 1);
        dc.DrawText(pane.strText, &rc,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc.SelectObject(pOld);
    // A size grip in the corner when the frame can be resized.
    CWnd* pParent = GetParent();
    if (pParent && (pParent->GetStyle() & WS_THICKFRAME) && !pParent->IsZoomed()) {
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        for (int i = 0; i < 3; ++i) {
            const int off = 4 + i * 4;
            CPen penShadow(PS_SOLID, 1, shadow);
            CPen* pOldPen = dc.SelectObject(&penShadow);
            dc.MoveTo(client.right - off, client.bottom - 1);
            dc.LineTo(client.right - 1, client.bottom - off);
            CPen penLight(PS_SOLID, 1, light);
            dc.SelectObject(&penLight);
            dc.MoveTo(client.right - off - 1, client.bottom - 1);
            dc.LineTo(client.right - 1, client.bottom - off - 1);
            dc.SelectObject(pOldPen);
        }
    }
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    Invalidate();
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    const int nIndex = CommandToIndex(ID_SEPARATOR);
    if (nIndex < 0)
        return FALSE;
    return SetPaneText(nIndex, reinterpret_cast<LPCTSTR>(lParam));
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    const int nIndex = CommandToIndex(ID_SEPARATOR);
    const CString text = nIndex >= 0 ? GetPaneText(nIndex) : CString();
    auto* buffer = reinterpret_cast<LPTSTR>(lParam);
    if (!buffer || wParam == 0)
        return 0;
    const int n = std::min(static_cast<int>(wParam) - 1, text.GetLength());
    std::memcpy(buffer, static_cast<LPCTSTR>(text), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    const int nIndex = CommandToIndex(ID_SEPARATOR);
    return nIndex >= 0 ? GetPaneText(nIndex).GetLength() : 0;
}
