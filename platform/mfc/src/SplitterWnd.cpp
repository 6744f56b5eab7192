// CSplitterWnd: views in rows and columns with bars between them; dragging a bar moves it.

#include "afxext.h"
#include "afxwin.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {

constexpr int kMaxPanes = 16; // pane ids are AFX_IDW_PANE_FIRST + row * 16 + column

} // namespace

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

// Sets up a fixed grid. The maximum equals the count, so SplitRow and SplitColumn refuse to add to
// it. The window starts at zero size and without panes; the caller fills each cell through
// CreateView.
BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes)
        return FALSE;
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    m_rows.assign(static_cast<size_t>(nRows), RowColInfo{});
    m_cols.assign(static_cast<size_t>(nCols), RowColInfo{});
    // The scroll styles ask for bars the panes share, not for bars of the splitter's own
    // frame; this splitter keeps no shared bars (its views carry their own), so they are not
    // the window's: a bar beside the panes would scroll nothing.
    const DWORD style = dwStyle & ~(SPLS_DYNAMIC_SPLIT | WS_HSCROLL | WS_VSCROLL);
    return CWnd::CreateEx(0,
                          AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                          nullptr, style | WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                          pParentWnd, nID);
}

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin,
                          CCreateContext* pContext, DWORD dwStyle, UINT nID)
{
    // A splitter that can be split later holds at most two rows and two columns, and needs a view
    // class to fill the new panes with.
    if (!pContext || !pContext->m_pNewViewClass || nMaxRows < 1 || nMaxCols < 1 || nMaxRows > 2
        || nMaxCols > 2)
        return FALSE;
    m_pDynamicViewClass = pContext->m_pNewViewClass;
    m_sizeMin = sizeMin;
    if (!CreateStatic(pParentWnd, 1, 1, dwStyle, nID))
        return FALSE;
    // Set after CreateStatic, which has just put both limits to 1.
    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    return CreateView(0, 0, m_pDynamicViewClass, CSize(0, 0), pContext);
}

int CSplitterWnd::IdFromRowCol(int row, int col) const
{
    // Row 1, column 2 gives AFX_IDW_PANE_FIRST + 18. IsChildPane undoes this, so both must use the
    // same factor.
    return AFX_IDW_PANE_FIRST + row * kMaxPanes + col;
}

// Creates the view of one cell as a child window whose id encodes the cell; no table of panes is
// kept, so the id is what GetPane finds it by later. The row and column must already be counted in
// m_nRows and m_nCols.
BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || !pViewClass)
        return FALSE;
    if (GetDlgItem(IdFromRowCol(row, col)))
        return FALSE; // the pane already has its view
    // The size belongs to the whole row and column, so of several panes in one row the last
    // created decides its height.
    m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    CObject* pObject = pViewClass->CreateObject();
    auto* pWnd = dynamic_cast<CWnd*>(pObject);
    if (!pWnd) {
        delete pObject;
        return FALSE;
    }
    CCreateContext context;
    if (pContext)
        context = *pContext;
    context.m_pNewViewClass = pViewClass;
    if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), &context)) {
        if (!pWnd->m_hWnd)
            delete pWnd;
        return FALSE;
    }
    // The pane was created with no size and gets its place here.
    RecalcLayout();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols)
        return nullptr;
    // Null for a cell outside the grid as well as for one that has no view yet.
    return GetDlgItem(IdFromRowCol(row, col));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol)
{
    // Only direct children count, so a control inside a pane is not taken for the pane.
    if (!pWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    const int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    if (id < 0 || id >= kMaxPanes * kMaxPanes)
        return FALSE;
    if (pRow)
        *pRow = id / kMaxPanes;
    if (pCol)
        *pCol = id % kMaxPanes;
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    // at throws std::out_of_range for a row that does not exist.
    const RowColInfo& info = m_rows.at(static_cast<size_t>(row));
    cyCur = info.nCurSize;
    cyMin = info.nMinSize;
}

// Only records the sizes; the panes move at the next RecalcLayout.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    RowColInfo& info = m_rows.at(static_cast<size_t>(row));
    info.nIdealSize = cyIdeal;
    info.nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    const RowColInfo& info = m_cols.at(static_cast<size_t>(col));
    cxCur = info.nCurSize;
    cxMin = info.nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    RowColInfo& info = m_cols.at(static_cast<size_t>(col));
    info.nIdealSize = cxIdeal;
    info.nMinSize = cxMin;
}

namespace {

// Gives each pane its ideal size in order; the last one takes what is left.
void Distribute(int total, int gap, int count, int* ideal, int* cur)
{
    // With a total of 300, a gap of 7 and ideals of 200 and 200 for the first two of three panes,
    // 286 are left to share and the sizes are 200, 86 and 0. Too little room thus shrinks the
    // later panes to nothing, and no size goes negative.
    int left = total - gap * (count - 1);
    for (int i = 0; i < count; ++i) {
        if (i == count - 1) {
            cur[i] = std::max(0, left);
        } else {
            cur[i] = std::clamp(ideal[i], 0, std::max(0, left));
            left -= cur[i];
        }
    }
}

} // namespace

// Turns ideal sizes into current ones and places each pane by them. HitTestBar, OnPaint and the
// mouse handlers read nCurSize, so a change to sizes or to the number of panes has to end here.
// The minimum sizes play no part; OnMouseMove applies those.
void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    std::vector<int> idealRows(m_rows.size());
    std::vector<int> curRows(m_rows.size());
    std::vector<int> idealCols(m_cols.size());
    std::vector<int> curCols(m_cols.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        idealRows[i] = m_rows[i].nIdealSize;
    for (size_t i = 0; i < m_cols.size(); ++i)
        idealCols[i] = m_cols[i].nIdealSize;
    // Panes without an ideal size share the room evenly.
    for (size_t i = 0; i + 1 < m_rows.size(); ++i)
        if (idealRows[i] <= 0)
            idealRows[i] = (client.Height() - m_cySplitter * (m_nRows - 1)) / m_nRows;
    // The last column is left out, as Distribute gives it the remainder. Three columns in a width
    // of 300 with bars of 7 get (300 - 14) / 3 = 95 each and the last one 96.
    for (size_t i = 0; i + 1 < m_cols.size(); ++i)
        if (idealCols[i] <= 0)
            idealCols[i] = (client.Width() - m_cxSplitter * (m_nCols - 1)) / m_nCols;
    Distribute(client.Height(), m_cySplitter, m_nRows, idealRows.data(), curRows.data());
    Distribute(client.Width(), m_cxSplitter, m_nCols, idealCols.data(), curCols.data());
    int y = 0;
    for (int row = 0; row < m_nRows; ++row) {
        m_rows[static_cast<size_t>(row)].nCurSize = curRows[static_cast<size_t>(row)];
        int x = 0;
        for (int col = 0; col < m_nCols; ++col) {
            m_cols[static_cast<size_t>(col)].nCurSize = curCols[static_cast<size_t>(col)];
            if (CWnd* pPane = GetPane(row, col))
                pPane->SetWindowPos(nullptr, x, y, curCols[static_cast<size_t>(col)],
                                    curRows[static_cast<size_t>(row)],
                                    SWP_NOZORDER | SWP_NOACTIVATE);
            x += curCols[static_cast<size_t>(col)] + m_cxSplitter;
        }
        y += curRows[static_cast<size_t>(row)] + m_cySplitter;
    }
    Invalidate();
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CWnd* pView = nullptr;
    if (CFrameWnd* pFrame = GetParentFrame())
        pView = pFrame->GetActiveView();
    // Without a frame or an active view, the focus window may still be a pane.
    if (!pView)
        pView = GetFocus();
    // pRow and pCol are written only when the window is a pane.
    if (pView && !IsChildPane(pView, pRow, pCol))
        pView = nullptr;
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    CWnd* pPane = pWnd ? pWnd : GetPane(row, col);
    if (!pPane)
        return;
    auto* pView = dynamic_cast<CView*>(pPane);
    CFrameWnd* pFrame = GetParentFrame();
    // Going through the frame lets it record the active view, which GetActivePane reads back.
    if (pView && pFrame)
        pFrame->SetActiveView(pView);
    else
        pPane->SetFocus();
}

BOOL CSplitterWnd::SplitRow(int cyBefore)
{
    if (m_nRows >= m_nMaxRows || !m_pDynamicViewClass)
        return FALSE;
    m_rows[0].nIdealSize = cyBefore;
    m_rows.push_back(RowColInfo{});
    // Counted before the views exist, as CreateView refuses cells outside m_nRows.
    ++m_nRows;
    CView* pActive = dynamic_cast<CView*>(GetPane(0, 0));
    CCreateContext context;
    // The new views get the document of the first pane, so they show the same data.
    context.m_pCurrentDoc = pActive ? pActive->GetDocument() : nullptr;
    context.m_pLastView = pActive;
    for (int col = 0; col < m_nCols; ++col) {
        if (!CreateView(m_nRows - 1, col, m_pDynamicViewClass, CSize(0, 0), &context)) {
            // Removes the new row again, with the panes already made in it.
            DeleteRow(m_nRows - 1);
            return FALSE;
        }
        if (auto* pView = dynamic_cast<CView*>(GetPane(m_nRows - 1, col)))
            pView->OnInitialUpdate();
    }
    RecalcLayout();
    return TRUE;
}

BOOL CSplitterWnd::SplitColumn(int cxBefore)
{
    if (m_nCols >= m_nMaxCols || !m_pDynamicViewClass)
        return FALSE;
    m_cols[0].nIdealSize = cxBefore;
    m_cols.push_back(RowColInfo{});
    // Works like SplitRow with rows and columns exchanged: the new column is counted first, and a
    // failure takes it out again.
    ++m_nCols;
    CView* pActive = dynamic_cast<CView*>(GetPane(0, 0));
    CCreateContext context;
    context.m_pCurrentDoc = pActive ? pActive->GetDocument() : nullptr;
    context.m_pLastView = pActive;
    for (int row = 0; row < m_nRows; ++row) {
        if (!CreateView(row, m_nCols - 1, m_pDynamicViewClass, CSize(0, 0), &context)) {
            DeleteColumn(m_nCols - 1);
            return FALSE;
        }
        if (auto* pView = dynamic_cast<CView*>(GetPane(row, m_nCols - 1)))
            pView->OnInitialUpdate();
    }
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::DeleteRow(int rowDelete)
{
    if (rowDelete < 0 || rowDelete >= m_nRows || m_nRows <= 1)
        return;
    for (int col = 0; col < m_nCols; ++col) {
        if (CWnd* pPane = GetPane(rowDelete, col))
            pPane->DestroyWindow();
    }
    // The panes below move up one row and take its ids.
    for (int row = rowDelete + 1; row < m_nRows; ++row) {
        // Taking the rows in rising order means each target id has just been given up, so no two
        // panes share one. With row 0 deleted, row 1 goes from offset 16 to 0 before row 2 goes
        // from 32 to 16.
        for (int col = 0; col < m_nCols; ++col) {
            if (CWnd* pPane = GetPane(row, col))
                pPane->SetDlgCtrlID(IdFromRowCol(row - 1, col));
        }
    }
    // Only after the ids are moved, as GetPane checks against the old count.
    m_rows.erase(m_rows.begin() + rowDelete);
    --m_nRows;
    RecalcLayout();
}

void CSplitterWnd::DeleteColumn(int colDelete)
{
    if (colDelete < 0 || colDelete >= m_nCols || m_nCols <= 1)
        return;
    for (int row = 0; row < m_nRows; ++row) {
        if (CWnd* pPane = GetPane(row, colDelete))
            pPane->DestroyWindow();
    }
    // Columns to the right close up in the same rising order; within a row the offset drops by
    // one, as from 2 to 1.
    for (int col = colDelete + 1; col < m_nCols; ++col) {
        for (int row = 0; row < m_nRows; ++row) {
            if (CWnd* pPane = GetPane(row, col))
                pPane->SetDlgCtrlID(IdFromRowCol(row, col - 1));
        }
    }
    m_cols.erase(m_cols.begin() + colDelete);
    --m_nCols;
    RecalcLayout();
}

BOOL CSplitterWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands the splitter does not handle go to its frame.
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame && pFrame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Returns 1 for a bar between rows, 2 for one between columns and 0 for none, the same codes
// m_nTracking holds. *pIndex gets the pane before the bar and is untouched on a miss. Rows are
// tested first, so they win where bars cross. The sums must match those in RecalcLayout and
// OnPaint.
int CSplitterWnd::HitTestBar(CPoint point, int* pIndex) const
{
    int y = 0;
    for (int row = 0; row + 1 < m_nRows; ++row) {
        y += m_rows[static_cast<size_t>(row)].nCurSize;
        // With a first row of 100 and a bar of 7, y from 100 to 106 hits bar 0.
        if (point.y >= y && point.y < y + m_cySplitter) {
            *pIndex = row;
            return 1;
        }
        y += m_cySplitter;
    }
    int x = 0;
    for (int col = 0; col + 1 < m_nCols; ++col) {
        x += m_cols[static_cast<size_t>(col)].nCurSize;
        if (point.x >= x && point.x < x + m_cxSplitter) {
            *pIndex = col;
            return 2;
        }
        x += m_cxSplitter;
    }
    return 0;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    int y = 0;
    for (int row = 0; row + 1 < m_nRows; ++row) {
        y += m_rows[static_cast<size_t>(row)].nCurSize;
        CRect bar(0, y, client.right, y + m_cySplitter);
        dc.FillSolidRect(&bar, face);
        dc.Draw3dRect(&bar, light, shadow);
        y += m_cySplitter;
    }
    // Drawn second, so the column bars cover the row bars where they cross.
    int x = 0;
    for (int col = 0; col + 1 < m_nCols; ++col) {
        x += m_cols[static_cast<size_t>(col)].nCurSize;
        CRect bar(x, 0, x + m_cxSplitter, client.bottom);
        dc.FillSolidRect(&bar, face);
        dc.Draw3dRect(&bar, light, shadow);
        x += m_cxSplitter;
    }
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    int index = -1;
    const int hit = HitTestBar(point, &index);
    if (!hit) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    m_nTracking = hit;
    m_nTrackIndex = index;
    // The bar moves with the mouse, keeping the point where it was grabbed.
    int start = 0;
    const std::vector<RowColInfo>& infos = hit == 1 ? m_rows : m_cols;
    const int gap = hit == 1 ? m_cySplitter : m_cxSplitter;
    // Adds up to the leading edge of the bar: panes up to index and the gaps between them. A bar
    // at 100 grabbed at 103 gives an offset of 3, which OnMouseMove subtracts again.
    for (int i = 0; i <= index; ++i)
        start += infos[static_cast<size_t>(i)].nCurSize + (i < index ? gap : 0);
    m_nTrackOffset = (hit == 1 ? point.y : point.x) - start;
    // Keeps the moves coming here while the mouse is over a pane or outside the window.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_nTracking || GetCapture() != this) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    // The pane before the bar ends where the mouse is; the ones after it keep their sizes.
    std::vector<RowColInfo>& infos = m_nTracking == 1 ? m_rows : m_cols;
    const int gap = m_nTracking == 1 ? m_cySplitter : m_cxSplitter;
    int start = 0;
    for (int i = 0; i < m_nTrackIndex; ++i)
        start += infos[static_cast<size_t>(i)].nCurSize + gap;
    const int pos = (m_nTracking == 1 ? point.y : point.x) - m_nTrackOffset;
    RowColInfo& before = infos[static_cast<size_t>(m_nTrackIndex)];
    // Exists for each bar, as HitTestBar finds none after the last pane.
    RowColInfo& after = infos[static_cast<size_t>(m_nTrackIndex) + 1];
    const int total = before.nCurSize + after.nCurSize;
    // Sizes 100 and 200 with minimums 20 and 30 allow 20 to 270, and the pane after the bar takes
    // the rest of the 300. If both minimums do not fit, max keeps the upper limit from falling
    // below the lower, which std::clamp requires, and the pane before the bar keeps its minimum.
    const int newSize =
        std::clamp(pos - start, before.nMinSize, std::max(before.nMinSize, total - after.nMinSize));
    before.nIdealSize = newSize;
    after.nIdealSize = total - newSize;
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nTracking) {
        // The sizes were already applied by the last move; only the state is reset.
        m_nTracking = 0;
        m_nTrackIndex = -1;
        if (GetCapture() == this)
            ::ReleaseCapture();
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Over a pane pWnd is that pane, and the cursor is left to the base class.
    if (nHitTest == HTCLIENT && pWnd == this) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        int index = -1;
        switch (HitTestBar(pt, &index)) {
        case 1:
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
            return TRUE;
        case 2:
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        default:
            break;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnCancelMode()
{
    // Ends the drag where it stands; the sizes of the last move remain.
    m_nTracking = 0;
    if (GetCapture() == this)
        ::ReleaseCapture();
    CWnd::OnCancelMode();
}
