// CDockBar and CMiniDockFrameWnd: the holders of docked and floating control bars that
// extensions of the framework's docking build on.

#include "afxpriv.h"

#include <windows.h>

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

void AFXAPI AfxThrowResourceException()
{
    throw new CResourceException;
}
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_WM_PAINT()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating)
    : m_bFloating(bFloating)
{
    SetBorders(0, 0, 0, 0);
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    return nPos >= 0 && nPos < GetDockedCount() ? static_cast<CControlBar*>(m_arrBars[nPos])
                                                : nullptr;
}

BOOL CDockBar::IsDockedHere(const CControlBar* pBar) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] == pBar)
            return TRUE;
    return FALSE;
}

void CDockBar::SyncPlaces()
{
    // Bars added to m_arrBars by others start in the first row.
    m_places.resize(static_cast<size_t>(m_arrBars.GetSize()));
}

int CDockBar::GetBarRow(const CControlBar* pBar) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] == pBar)
            return static_cast<size_t>(i) < m_places.size() ? m_places[static_cast<size_t>(i)].nRow
                                                            : 0;
    return -1;
}

int CDockBar::GetRowCount() const
{
    int rows = m_arrBars.GetSize() > 0 ? 1 : 0;
    for (const BarPlace& place : m_places)
        rows = std::max(rows, place.nRow + 1);
    return rows;
}

void CDockBar::Adopt(CControlBar* pBar)
{
    // A bar leaves the dock bar or floating frame it was in.
    HWND hOldParent = ::GetParent(pBar->m_hWnd);
    if (hOldParent != m_hWnd) {
        if (auto* pOldDock = dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(hOldParent)))
            pOldDock->RemoveControlBar(pBar);
        ::SetParent(pBar->m_hWnd, m_hWnd);
        if (auto* pOldMini = dynamic_cast<CMiniDockFrameWnd*>(
                CWnd::FromHandlePermanent(::GetParent(hOldParent)));
            pOldMini && pOldMini->m_wndDockBar.GetDockedCount() == 0)
            pOldMini->DestroyWindow();
    } else {
        RemoveControlBar(pBar); // moved within this dock bar: placed again
    }
    const DWORD align = m_bFloating ? (pBar->m_dwStyle & CBRS_ALIGN_ANY) | CBRS_FLOATING
                                    : (m_dwStyle & CBRS_ALIGN_ANY);
    pBar->SetBarStyle((pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pBar->m_pDockSite = m_bFloating ? pBar->m_pDockSite : pFrame;
}

void CDockBar::Insert(CControlBar* pBar, BarPlace place)
{
    SyncPlaces();
    // Kept in order of row, then of place along the side.
    INT_PTR at = m_arrBars.GetSize();
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        const BarPlace& other = m_places[static_cast<size_t>(i)];
        if (other.nRow > place.nRow
            || (other.nRow == place.nRow && other.nOffset > place.nOffset)) {
            at = i;
            break;
        }
    }
    m_arrBars.InsertAt(at, pBar);
    m_places.insert(m_places.begin() + at, place);
}

void CDockBar::CompactRows()
{
    SyncPlaces();
    std::vector<int> used;
    for (const BarPlace& place : m_places)
        if (std::find(used.begin(), used.end(), place.nRow) == used.end())
            used.push_back(place.nRow);
    std::sort(used.begin(), used.end());
    for (BarPlace& place : m_places)
        place.nRow =
            static_cast<int>(std::find(used.begin(), used.end(), place.nRow) - used.begin());
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd || !m_hWnd)
        return;
    Adopt(pBar);
    SyncPlaces();
    BarPlace place;
    const int rows = GetRowCount();
    if (!lpRect) {
        place.nRow = std::max(0, rows - 1);
        place.nOffset = 0; // the layout puts it after the row's last bar
        Insert(pBar, place);
    } else {
        CRect rc(*lpRect);
        ScreenToClient(&rc);
        const bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || m_bFloating;
        const int across = bHorz ? rc.CenterPoint().y : rc.CenterPoint().x;
        place.nOffset = std::max(0, static_cast<int>(bHorz ? rc.left : rc.top));
        // The rows' extents across the side, as last laid out.
        std::vector<std::pair<int, int>> spans(static_cast<size_t>(rows), {INT_MAX, INT_MIN});
        for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
            auto* pOther = static_cast<CControlBar*>(m_arrBars[i]);
            if (!pOther->m_hWnd || !(pOther->GetStyle() & WS_VISIBLE))
                continue;
            CRect other;
            pOther->GetWindowRect(&other);
            ScreenToClient(&other);
            auto& span = spans[static_cast<size_t>(m_places[static_cast<size_t>(i)].nRow)];
            span.first = std::min<int>(span.first, bHorz ? other.top : other.left);
            span.second = std::max<int>(span.second, bHorz ? other.bottom : other.right);
        }
        place.nRow = rows; // past the last row: a new one
        if (rows > 0 && across < 0) {
            for (BarPlace& other : m_places)
                ++other.nRow;
            place.nRow = 0;
        } else {
            for (int r = 0; r < rows; ++r) {
                const auto& span = spans[static_cast<size_t>(r)];
                if (span.first <= span.second && across < span.second) {
                    place.nRow = r;
                    break;
                }
            }
        }
        Insert(pBar, place);
        // The bar stands where it was dropped until the next layout; dock bars that lay out
        // by where their bars stand rely on it.
        pBar->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CompactRows();
}

void CDockBar::DockControlBar(CControlBar* pBar, int nRow, int nOffset)
{
    if (!pBar || !pBar->m_hWnd || !m_hWnd)
        return;
    Adopt(pBar);
    BarPlace place;
    place.nRow = std::clamp(nRow, 0, GetRowCount());
    place.nOffset = std::max(0, nOffset);
    Insert(pBar, place);
    CompactRows();
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar)
{
    SyncPlaces();
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i] == pBar) {
            m_arrBars.RemoveAt(i);
            m_places.erase(m_places.begin() + i);
            CompactRows();
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    if (auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam)) {
        m_rectLayout = lpLayout->rect;
        m_bLayoutQuery = FALSE;
    }
    return CControlBar::OnSizeParent(wParam, lParam);
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Rows across the side, each as thick as its thickest visible bar; in a row the bars keep
    // their places along the side unless the one before reaches further.
    SyncPlaces();
    const int avail = bHorz ? m_rectLayout.Width() : m_rectLayout.Height();
    const int rows = GetRowCount();
    int across = 0;
    int length = 0;
    for (int row = 0; row < rows; ++row) {
        int thickness = 0;
        int along = 0;
        for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
            if (m_places[static_cast<size_t>(i)].nRow != row)
                continue;
            auto* pBar = static_cast<CControlBar*>(m_arrBars[i]);
            if (!pBar->m_hWnd || !(pBar->GetStyle() & WS_VISIBLE))
                continue;
            const CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
            const int extent = bHorz ? size.cx : size.cy;
            int at = std::max(along, m_places[static_cast<size_t>(i)].nOffset);
            if (avail > 0 && at + extent > avail)
                at = std::max(along, avail - extent);
            if (!m_bLayoutQuery) {
                if (bHorz)
                    pBar->SetWindowPos(nullptr, at, across, size.cx, size.cy,
                                       SWP_NOZORDER | SWP_NOACTIVATE);
                else
                    pBar->SetWindowPos(nullptr, across, at, size.cx, size.cy,
                                       SWP_NOZORDER | SWP_NOACTIVATE);
            }
            along = at + extent;
            thickness = std::max<int>(thickness, bHorz ? size.cy : size.cx);
        }
        length = std::max(length, along);
        across += thickness;
    }
    if (across == 0)
        return CSize(0, 0);
    CSize size = bHorz ? CSize(length, across) : CSize(across, length);
    size.cx += m_cxLeftBorder + m_cxRightBorder;
    size.cy += m_cyTopBorder + m_cyBottomBorder;
    if (bStretch)
        (bHorz ? size.cx : size.cy) = 32767;
    return size;
}

void CDockBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        auto* pBar = static_cast<CControlBar*>(m_arrBars[i]);
        if (pBar->m_hWnd && (pBar->GetStyle() & WS_VISIBLE))
            pBar->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    }
}

void CDockBar::DoPaint(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

void CDockBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

// CMiniDockFrameWnd

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_SYSCOMMAND()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd()
    : m_wndDockBar(TRUE)
{}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr,
                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CRect(0, 0, 100, 40),
                  pParent))
        return FALSE;
    return m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY),
                               AFX_IDW_DOCKBAR_FLOAT);
}

CControlBar* CMiniDockFrameWnd::GetControlBar() const
{
    return m_wndDockBar.GetDockedControlBar(0);
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    CControlBar* pBar = GetControlBar();
    if (!pBar || !pBar->m_hWnd || !m_wndDockBar.m_hWnd)
        return;
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rc(rcWindow.TopLeft(), rcBar.Size());
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, rcBar.Width(), rcBar.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CString title;
    pBar->GetWindowText(title);
    SetWindowText(title);
}

namespace {

UINT DockBarIdOfStyle(DWORD dwStyle)
{
    if (dwStyle & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (dwStyle & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (dwStyle & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    return AFX_IDW_DOCKBAR_RIGHT;
}

} // namespace

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // The caption drags the bar with its outline, so it can dock again.
    CControlBar* pBar = GetControlBar();
    if (nHitTest == HTCAPTION && pBar && pBar->m_pDockContext) {
        pBar->m_pDockContext->StartDrag(point);
        return;
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    CControlBar* pBar = GetControlBar();
    CFrameWnd* pFrame = pBar ? pBar->m_pDockSite : nullptr;
    if (nHitTest != HTCAPTION || !pFrame) {
        CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
        return;
    }
    if (pBar->m_pDockContext) {
        // Back where it was docked last; this frame goes with it.
        pBar->m_pDockContext->ToggleDocking();
        return;
    }
    // Back into the frame's dock bar of the first side the bar may dock on, when the frame has
    // dock bars; otherwise the frame docks it itself.
    const DWORD allowed = pBar->m_dwDockStyle ? pBar->m_dwDockStyle : CBRS_ALIGN_TOP;
    for (DWORD side : {DWORD(CBRS_ALIGN_TOP), DWORD(CBRS_ALIGN_BOTTOM), DWORD(CBRS_ALIGN_LEFT),
                       DWORD(CBRS_ALIGN_RIGHT)}) {
        if (!(allowed & side))
            continue;
        auto* pDock = dynamic_cast<CDockBar*>(pFrame->GetDlgItem(DockBarIdOfStyle(side)));
        if (!pDock)
            continue;
        pDock->DockControlBar(pBar);
        pFrame->RecalcLayout();
        return;
    }
    m_wndDockBar.RemoveControlBar(pBar);
    pFrame->DockControlBar(pBar);
    DestroyWindow();
}

void CMiniDockFrameWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == SC_CLOSE) {
        if (CControlBar* pBar = GetControlBar()) {
            pBar->ShowWindow(SW_HIDE);
            ShowWindow(SW_HIDE);
            if (pBar->m_pDockSite)
                pBar->m_pDockSite->RecalcLayout();
            return;
        }
    }
    CMiniFrameWnd::OnSysCommand(nID, lParam);
}

void CMiniDockFrameWnd::OnClose()
{
    // With a bar it only hides; an empty floating frame goes.
    if (GetControlBar())
        OnSysCommand(SC_CLOSE, 0);
    else
        CMiniFrameWnd::OnClose();
}
