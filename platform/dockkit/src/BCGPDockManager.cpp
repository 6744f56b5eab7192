// The docking layout of a frame: toolbar rows, columns of docking bars with their sliders, and
// the auto-hide strips.

#include "BCGCBProInc.h"

#include <algorithm>

namespace {

// Holds a frame's docking layout as four sides, each with toolbar rows, pane columns and
// auto-hidden panes behind a tab strip. Docking calls mostly edit these lists; the windows get
// their places when LayoutToolbars and LayoutPanes run, each cutting its share off the rectangle
// it is given. Index 0 is the outermost row or column, and removing a bar can renumber the rest.
// In a pane drag, FindDropTarget picks the place, ShowDropIndicator frames it and Drop carries it
// out. ApplySavedPlaces rebuilds the lists from the places stored in the bars.
constexpr int kStripThickness = 22;

// Reads the window's own WS_VISIBLE bit and not IsWindowVisible, so a bar counts as shown even
// while its frame is still hidden, and the layout can be worked out before that.
bool Visible(const CWnd* pWnd)
{
    return pWnd && pWnd->m_hWnd && (pWnd->GetStyle() & WS_VISIBLE);
}

UINT DockBarIdOf(DWORD dwSide)
{
    // The whole value is compared, so pass exactly one side flag; a combination of flags ends up
    // at the right dock bar.
    switch (dwSide) {
    case CBRS_ALIGN_TOP:
        return AFX_IDW_DOCKBAR_TOP;
    case CBRS_ALIGN_BOTTOM:
        return AFX_IDW_DOCKBAR_BOTTOM;
    case CBRS_ALIGN_LEFT:
        return AFX_IDW_DOCKBAR_LEFT;
    default:
        return AFX_IDW_DOCKBAR_RIGHT;
    }
}

// Edges of the panes' room within this distance take a dragged pane.
constexpr int kEdgeZone = 12;
constexpr int kIndicatorBorder = 3;

// The room a dragged pane would take, framed in the highlight colour over a light wash of it.
class DropIndicatorWnd : public CWnd
{
public:
    explicit DropIndicatorWnd(CWnd** ppOwner)
        : m_ppOwner(ppOwner)
    {}

    BOOL CreateIn(CWnd* pFrame)
    {
        // The class is registered once and has no background brush, since OnPaint covers the whole
        // client area itself.
        static const CString cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        // It starts empty and hidden; ShowDropIndicator gives it its place and shows it.
        return CreateEx(0, cls, "", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), pFrame,
                        AFX_IDW_CONTROLBAR_LAST - 1);
    }

protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
        // Each channel is one quarter highlight and three quarters white: a value of 120 becomes
        // (120 + 765) / 4 = 221.
        const COLORREF wash =
            RGB((GetRValue(highlight) + 3 * 255) / 4, (GetGValue(highlight) + 3 * 255) / 4,
                (GetBValue(highlight) + 3 * 255) / 4);
        // The highlight fills everything and the wash then covers the inside, which leaves a
        // border 3 pixels wide. A rectangle 6 pixels or less in either direction has no inside and
        // stays plain highlight.
        dc.FillSolidRect(&rc, highlight);
        rc.DeflateRect(kIndicatorBorder, kIndicatorBorder);
        if (!rc.IsRectEmpty())
            dc.FillSolidRect(&rc, wash);
    }
    // Hit tests pass through to the window below, so the indicator does not catch the mouse during
    // a drag.
    afx_msg LRESULT OnNcHitTest(CPoint) { return HTTRANSPARENT; }
    // The object lives as long as its window: it clears the owner's pointer, so that none is left
    // dangling, and then frees itself.
    void PostNcDestroy() override
    {
        if (m_ppOwner && *m_ppOwner == this)
            *m_ppOwner = nullptr;
        delete this;
    }
    DECLARE_MESSAGE_MAP()

private:
    CWnd** m_ppOwner;
};

BEGIN_MESSAGE_MAP(DropIndicatorWnd, CWnd)
ON_WM_PAINT()
ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CRect ScreenRectOf(const CWnd* pWnd)
{
    CRect rc;
    pWnd->GetWindowRect(&rc);
    return rc;
}

} // namespace

CBCGPDockManager::CBCGPDockManager(CFrameWnd* pFrame)
    : m_pFrame(pFrame)
{}

CBCGPDockManager::~CBCGPDockManager()
{
    // Destroying the window is enough, because PostNcDestroy deletes the object and clears
    // m_pDropIndicator.
    if (m_pDropIndicator && m_pDropIndicator->m_hWnd)
        m_pDropIndicator->DestroyWindow();
}

// Gives the index into m_sides. Flags are tested in the order top, bottom, left, so a value with
// several of them takes the first match, and one with none of these counts as right. The numbering
// must agree with the table in SideOf.
int CBCGPDockManager::SideIndex(DWORD dwSide)
{
    if (dwSide & CBRS_ALIGN_TOP)
        return 0;
    if (dwSide & CBRS_ALIGN_BOTTOM)
        return 1;
    if (dwSide & CBRS_ALIGN_LEFT)
        return 2;
    return 3;
}

// Turns an index back into its side flag; i must be 0 to 3.
DWORD CBCGPDockManager::SideOf(int i)
{
    static const DWORD sides[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT,
                                  CBRS_ALIGN_RIGHT};
    return sides[i];
}

DWORD CBCGPDockManager::ChooseSide(CBCGPBaseControlBar* pBar, UINT nDockBarID) const
{
    // A named dock bar wins outright, without a look at the sides the bar or the frame allows.
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        break;
    }
    // A frame mask of 0 means that no limit was set, so only the bar's own mask counts then.
    const DWORD allowed =
        pBar->m_dwDockStyle & (m_dwEnabledDockStyle ? m_dwEnabledDockStyle : CBRS_ALIGN_ANY);
    // Panes go to the sides first, toolbars to the top.
    const bool bPane = dynamic_cast<CBCGPDockingControlBar*>(pBar) != nullptr;
    const DWORD order[] = {bPane ? DWORD(CBRS_ALIGN_LEFT) : DWORD(CBRS_ALIGN_TOP),
                           bPane ? DWORD(CBRS_ALIGN_RIGHT) : DWORD(CBRS_ALIGN_BOTTOM),
                           bPane ? DWORD(CBRS_ALIGN_TOP) : DWORD(CBRS_ALIGN_LEFT),
                           bPane ? DWORD(CBRS_ALIGN_BOTTOM) : DWORD(CBRS_ALIGN_RIGHT)};
    // The side the bar's own style names comes first when it is allowed.
    const DWORD own = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    // With several own sides the preference order decides: a toolbar styled bottom and left, both
    // allowed, gets bottom, because bottom comes before left in its order.
    for (DWORD side : order)
        if ((own & side) && (allowed & side))
            return side;
    for (DWORD side : order)
        if (allowed & side)
            return side;
    // No side is allowed, but the callers still need one, so the preferred side is used anyway.
    return bPane ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
}

CBCGPSlider* CBCGPDockManager::MakeSlider(DWORD dwSide)
{
    auto* pSlider = new CBCGPSlider;
    if (!pSlider->CreateFor(m_pFrame, dwSide)) {
        delete pSlider;
        return nullptr;
    }
    return pSlider;
}

BOOL CBCGPDockManager::IsDockedHere(const CBCGPBaseControlBar* pBar) const
{
    DWORD dwSide = 0;
    int nRow = 0;
    int nOrder = 0;
    return GetPlace(pBar, dwSide, nRow, nOrder);
}

// Looks through the rows, columns and auto-hide list of each side in turn. For a pane in a column
// nRow is the column's index. When the bar is not found the result is FALSE and the output
// arguments keep their values.
BOOL CBCGPDockManager::GetPlace(const CBCGPBaseControlBar* pBar, DWORD& dwSide, int& nRow,
                                int& nOrder) const
{
    for (int s = 0; s < 4; ++s) {
        const Side& side = m_sides[s];
        for (size_t r = 0; r < side.rows.size(); ++r) {
            auto it = std::find(side.rows[r].begin(), side.rows[r].end(), pBar);
            if (it != side.rows[r].end()) {
                dwSide = SideOf(s);
                nRow = static_cast<int>(r);
                nOrder = static_cast<int>(it - side.rows[r].begin());
                return TRUE;
            }
        }
        for (size_t c = 0; c < side.columns.size(); ++c) {
            const auto& bars = side.columns[c].bars;
            auto it = std::find(bars.begin(), bars.end(), pBar);
            if (it != bars.end()) {
                dwSide = SideOf(s);
                nRow = static_cast<int>(c);
                nOrder = static_cast<int>(it - bars.begin());
                return TRUE;
            }
        }
        auto it = std::find(side.autoHide.begin(), side.autoHide.end(), pBar);
        if (it != side.autoHide.end()) {
            dwSide = SideOf(s);
            // An auto-hidden pane has no column; -1 marks this, and nOrder is its position in the
            // auto-hide list, tab-hidden bars included.
            nRow = -1;
            nOrder = static_cast<int>(it - side.autoHide.begin());
            return TRUE;
        }
    }
    return FALSE;
}

// Takes the bar out of whichever lists hold it and then drops rows and columns left empty. Row and
// column numbers read before this call may be stale after it, so callers have to ask for them
// again.
void CBCGPDockManager::RemoveBar(CBCGPBaseControlBar* pBar)
{
    for (int s = 0; s < 4; ++s) {
        Side& side = m_sides[s];
        for (auto& row : side.rows)
            row.erase(std::remove(row.begin(), row.end(), pBar), row.end());
        for (auto& column : side.columns)
            column.bars.erase(std::remove(column.bars.begin(), column.bars.end(), pBar),
                              column.bars.end());
        // A changed length shows that the bar was auto-hidden here; only then is the strip
        // rebuilt, since that replaces all its tabs.
        const size_t before = side.autoHide.size();
        side.autoHide.erase(std::remove(side.autoHide.begin(), side.autoHide.end(), pBar),
                            side.autoHide.end());
        if (side.autoHide.size() != before)
            UpdateStrip(SideOf(s));
    }
    DropEmpty();
}

// Keeps the rule that no empty row or column stays in the layout between operations.
void CBCGPDockManager::DropEmpty()
{
    for (Side& side : m_sides) {
        side.rows.erase(std::remove_if(side.rows.begin(), side.rows.end(),
                                       [](const auto& row) { return row.empty(); }),
                        side.rows.end());
        for (auto it = side.columns.begin(); it != side.columns.end();) {
            if (it->bars.empty()) {
                // The slider's window goes with its column; LayoutPanes would no longer reach it
                // to move or hide it.
                if (it->pSlider && it->pSlider->m_hWnd)
                    it->pSlider->DestroyWindow();
                // erase already gives the following column, so the iterator is advanced only in
                // the other branch.
                it = side.columns.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Moves a bar to a place on a side. The numbers count columns for a pane and rows for other bars,
// they apply to the layout without the bar, and out-of-range values are clamped. A number equal to
// the count opens a new innermost row or column.
void CBCGPDockManager::PutAt(CBCGPBaseControlBar* pBar, DWORD dwSide, int nRow, int nOrder)
{
    // Removal comes first so that the bar is not listed twice; the counts below are then those the
    // clamping needs.
    RemoveBar(pBar);
    Side& side = SideFor(dwSide);
    // Replaces the side bits and clears the floating bit while the other style bits stay.
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | dwSide;
    if (auto* pPane = dynamic_cast<CBCGPDockingControlBar*>(pBar)) {
        // Example: a pane alone in column 0 of two is sent to column 2. Its old column is gone by
        // now, one is left, and 2 is clamped to 1, which opens a new innermost column.
        nRow = std::clamp(nRow, 0, static_cast<int>(side.columns.size()));
        if (nRow == static_cast<int>(side.columns.size())) {
            Column column;
            // The size is the column's thickness: the height for top and bottom, the width for
            // left and right.
            column.nSize =
                (dwSide & CBRS_ORIENT_HORZ) ? pPane->m_sizeDefault.cy : pPane->m_sizeDefault.cx;
            column.pSlider = MakeSlider(dwSide);
            side.columns.push_back(column);
        }
        Column& column = side.columns[static_cast<size_t>(nRow)];
        nOrder = std::clamp(nOrder, 0, static_cast<int>(column.bars.size()));
        // A pane that joins an existing column is laid out at that column's thickness; its own
        // default size is not changed here.
        column.bars.insert(column.bars.begin() + nOrder, pPane);
        return;
    }
    nRow = std::clamp(nRow, 0, static_cast<int>(side.rows.size()));
    if (nRow == static_cast<int>(side.rows.size()))
        side.rows.emplace_back();
    auto& row = side.rows[static_cast<size_t>(nRow)];
    nOrder = std::clamp(nOrder, 0, static_cast<int>(row.size()));
    row.insert(row.begin() + nOrder, pBar);
}

BOOL CBCGPDockManager::DockControlBar(CBCGPBaseControlBar* pBar, UINT nDockBarID)
{
    if (!pBar || !pBar->m_hWnd)
        return FALSE;
    const DWORD dwSide = ChooseSide(pBar, nDockBarID);
    Side& side = SideFor(dwSide);
    // A new row (toolbars) or column (panes) at the inner end of the side.
    const int nNew = dynamic_cast<CBCGPDockingControlBar*>(pBar)
                         ? static_cast<int>(side.columns.size())
                         : static_cast<int>(side.rows.size());
    // The count was taken while the bar could still be in the layout, so it may be one too high;
    // PutAt clamps it after the removal. Only the lists change here, and the windows follow at the
    // next layout.
    PutAt(pBar, dwSide, nNew, 0);
    return TRUE;
}

namespace {

// The band a side's toolbar rows take on the screen: the rows' bars, widened to the whole side;
// an empty side is a line along its edge of the frame's client area.
CRect ToolbarBand(CFrameWnd* pFrame, DWORD dwSide,
                  const std::vector<std::vector<CBCGPBaseControlBar*>>& rows,
                  const CBCGPBaseControlBar* pExcept)
{
    CRect client;
    pFrame->GetClientRect(&client);
    pFrame->ClientToScreen(&client);
    CRect bars;
    for (const auto& row : rows)
        for (CBCGPBaseControlBar* pBar : row) {
            // Hidden bars are left out, since their window rectangles may be out of date and take
            // no room in the layout.
            if (pBar == pExcept || !pBar->m_hWnd || !(pBar->GetStyle() & WS_VISIBLE))
                continue;
            CRect rc;
            pBar->GetWindowRect(&rc);
            // UnionRect ignores an empty rectangle, so the first bar simply becomes the start
            // value.
            bars.UnionRect(&bars, &rc);
        }
    CRect band = client;
    switch (dwSide) {
    case CBRS_ALIGN_TOP:
        // The band is at least one pixel thick, because IntersectRect finds nothing in an empty
        // rectangle. With the client top at 100 and no bars it covers 100 to 101, so the dragged
        // outline has to reach the frame's edge.
        band.bottom = bars.IsRectEmpty() ? client.top + 1 : std::max(bars.bottom, client.top + 1);
        break;
    case CBRS_ALIGN_BOTTOM:
        band.top = bars.IsRectEmpty() ? client.bottom - 1 : std::min(bars.top, client.bottom - 1);
        break;
    case CBRS_ALIGN_LEFT:
        band.right = bars.IsRectEmpty() ? client.left + 1 : std::max(bars.right, client.left + 1);
        break;
    default:
        band.left = bars.IsRectEmpty() ? client.right - 1 : std::min(bars.left, client.right - 1);
        break;
    }
    return band;
}

} // namespace

// Returns the first allowed side, in the order top, bottom, left, right, whose band the dragged
// outline touches, or 0 for none. Top and bottom are tested with the horizontal outline and the
// others with the vertical one, as a toolbar has that shape there. In a corner, top or bottom
// therefore wins.
DWORD CBCGPDockManager::FindToolbarSide(const CRect& rectHorz, const CRect& rectVert,
                                        DWORD dwAllowed) const
{
    if (!m_pFrame || !m_pFrame->m_hWnd)
        return 0;
    for (int s = 0; s < 4; ++s) {
        const DWORD dwSide = SideOf(s);
        if (!(dwAllowed & dwSide))
            continue;
        const CRect band = ToolbarBand(m_pFrame, dwSide, m_sides[s].rows, nullptr);
        CRect overlap;
        if (overlap.IntersectRect(&band, (dwSide & CBRS_ORIENT_HORZ) ? &rectHorz : &rectVert))
            return dwSide;
    }
    return 0;
}

// Docks a toolbar where it was dropped. The centre of rect, in screen coordinates, picks the row
// across the side and the position along it. Unlike DockControlBar, this also lays out the frame
// at once.
void CBCGPDockManager::DockToolbarAt(CBCGPBaseControlBar* pBar, DWORD dwSide, const CRect& rect)
{
    auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(m_pFrame);
    if (!pBar || !pBar->m_hWnd || !pFrame || SideIndex(dwSide) < 0)
        return;
    // Out of its mini frame first, as a call would dock it; then to its place.
    if (pBar->IsFloating())
        pFrame->DockControlBar(pBar, DockBarIdOf(dwSide));
    // Out before the rows are measured, so that its own rectangle does not count and an emptied
    // row cannot shift the indices found below.
    RemoveBar(pBar);
    Side& side = SideFor(dwSide);
    const bool bHorz = (dwSide & CBRS_ORIENT_HORZ) != 0;
    const int across = bHorz ? rect.CenterPoint().y : rect.CenterPoint().x;
    const int along = bHorz ? rect.CenterPoint().x : rect.CenterPoint().y;
    // Rows run from the frame's edge inwards: the outer side of row 0 is the edge.
    const bool bEdgeLow = dwSide == CBRS_ALIGN_TOP || dwSide == CBRS_ALIGN_LEFT;
    int nRow = static_cast<int>(side.rows.size()); // a new innermost row
    bool bNewRow = true;
    for (size_t r = 0; r < side.rows.size(); ++r) {
        CRect span;
        for (CBCGPBaseControlBar* pOther : side.rows[r]) {
            if (!pOther->m_hWnd || !(pOther->GetStyle() & WS_VISIBLE))
                continue;
            CRect rc;
            pOther->GetWindowRect(&rc);
            span.UnionRect(&span, &rc);
        }
        // A row with only hidden bars has no extent on the screen and cannot be hit.
        if (span.IsRectEmpty())
            continue;
        const int lo = bHorz ? span.top : span.left;
        const int hi = bHorz ? span.bottom : span.right;
        // The upper end is excluded, so touching rows do not compete: with rows at 100 to 126 and
        // 126 to 152, a centre at 126 belongs to the second.
        if (across >= lo && across < hi) {
            nRow = static_cast<int>(r);
            bNewRow = false;
            break;
        }
        // Beyond the edge means a smaller coordinate at top and left, a larger one at bottom and
        // right. With row 0 of the top side at 100 to 126, a centre at 95 opens a new row 0. A
        // centre that matches nothing keeps the default, a new innermost row.
        if (r == 0 && (bEdgeLow ? across < lo : across >= hi)) {
            nRow = 0; // beyond the edge row: a new outermost row
            break;
        }
    }
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | dwSide;
    if (bNewRow) {
        side.rows.insert(side.rows.begin() + nRow, std::vector<CBCGPBaseControlBar*>{pBar});
    } else {
        auto& row = side.rows[static_cast<size_t>(nRow)];
        // The bar goes before the first one whose centre lies further along; if there is none,
        // find_if gives the end and the bar becomes the last.
        auto at = std::find_if(row.begin(), row.end(), [&](CBCGPBaseControlBar* pOther) {
            CRect rc;
            pOther->GetWindowRect(&rc);
            return (bHorz ? rc.CenterPoint().x : rc.CenterPoint().y) > along;
        });
        row.insert(at, pBar);
    }
    pFrame->RecalcLayout();
}

BOOL CBCGPDockManager::DockControlBarLeftOf(CBCGPBaseControlBar* pBar, CBCGPBaseControlBar* pLeftOf)
{
    DWORD dwSide = 0;
    int nRow = 0;
    int nOrder = 0;
    // The target must be in the layout and must not be the bar itself, which would lose its
    // reference point once removed.
    if (!pBar || !pLeftOf || pBar == pLeftOf || !GetPlace(pLeftOf, dwSide, nRow, nOrder))
        return FALSE;
    RemoveBar(pBar);
    // Removing the bar may have moved the target.
    GetPlace(pLeftOf, dwSide, nRow, nOrder);
    // Taking the target's own index pushes the target one place on: moving A before T in A, B, T
    // first leaves B, T with T at 1, and then gives B, A, T.
    PutAt(pBar, dwSide, nRow, nOrder);
    return TRUE;
}

// Docks a pane relative to another one. An alignment along the column puts it in the target's
// column, one across gives it a column of its own. If flags for both directions are set, the one
// along the column decides.
BOOL CBCGPDockManager::DockToWindow(CBCGPDockingControlBar* pBar, CBCGPDockingControlBar* pTarget,
                                    DWORD dwAlignment)
{
    DWORD dwSide = 0;
    int nColumn = 0;
    int nOrder = 0;
    if (!pBar || !pTarget || pBar == pTarget || !GetPlace(pTarget, dwSide, nColumn, nOrder)
        || nColumn < 0)
        return FALSE;
    // The removal may drop a column or shift the order, so the target's place is read again
    // afterwards.
    RemoveBar(pBar);
    GetPlace(pTarget, dwSide, nColumn, nOrder);
    const bool bVerticalColumn = (dwSide & CBRS_ORIENT_VERT) != 0;
    // Along the column: before or after the target; across it: a column of its own beside.
    const DWORD along = bVerticalColumn ? (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
                                        : (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    if (dwAlignment & along) {
        const bool bAfter = (dwAlignment & (CBRS_ALIGN_BOTTOM | CBRS_ALIGN_RIGHT)) != 0;
        // With the target at order 1, docking after it inserts at 2; docking before it inserts at
        // 1 and moves the target to 2.
        PutAt(pBar, dwSide, nColumn, nOrder + (bAfter ? 1 : 0));
        return TRUE;
    }
    // The outer side of the frame is column 0.
    const bool bOuter = (dwAlignment & dwSide) != 0;
    Side& side = SideFor(dwSide);
    // PutAt opens a new column only at the inner end, so one between others is built and inserted
    // here.
    Column column;
    column.nSize = bVerticalColumn ? pBar->m_sizeDefault.cx : pBar->m_sizeDefault.cy;
    column.pSlider = MakeSlider(dwSide);
    column.bars.push_back(pBar);
    // On the left side, with the target in column 1, aligning left inserts at 1, nearer the
    // frame's edge, and aligning right inserts at 2, nearer the client area.
    side.columns.insert(side.columns.begin() + nColumn + (bOuter ? 0 : 1), column);
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | dwSide;
    return TRUE;
}

// Puts pNew in the very slot of pOld, so order, column size and slider stay as they are. Only
// columns are searched: for an auto-hidden or floating pOld nothing happens.
void CBCGPDockManager::ReplaceBar(CBCGPDockingControlBar* pOld, CBCGPDockingControlBar* pNew)
{
    for (Side& side : m_sides)
        for (Column& column : side.columns)
            for (auto& pBar : column.bars)
                if (pBar == pOld) {
                    pBar = pNew;
                    // The side is taken from the style of pOld, which must still carry it when
                    // this is called.
                    pNew->m_dwStyle = (pNew->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING))
                                      | (pOld->m_dwStyle & CBRS_ALIGN_ANY);
                    return;
                }
}

// Gives null for a bar that is in no column, such as a floating or auto-hidden one, and also for a
// column whose slider could not be created.
CBCGPSlider* CBCGPDockManager::GetSliderOf(const CBCGPDockingControlBar* pBar) const
{
    for (const Side& side : m_sides)
        for (const Column& column : side.columns)
            if (std::find(column.bars.begin(), column.bars.end(), pBar) != column.bars.end())
                return column.pSlider;
    return nullptr;
}

// A positive nDelta makes the column thicker on whichever side it lies, so the caller has to turn
// the mouse movement into growth. The new size shows at the next layout.
void CBCGPDockManager::ResizeColumn(CBCGPSlider* pSlider, int nDelta)
{
    CRect client;
    m_pFrame->GetClientRect(&client);
    for (Side& side : m_sides)
        for (Column& column : side.columns)
            if (column.pSlider == pSlider) {
                const int limit = (pSlider->IsHorizontal() ? client.Height() : client.Width()) / 2;
                // A column stays between 20 pixels and half the client area: in a client 1000
                // wide, 480 plus 50 stops at 500. The inner max keeps the bounds in order for
                // std::clamp, as a client 30 wide would give a limit of 15, below the minimum.
                column.nSize = std::clamp(column.nSize + nDelta, 20, std::max(20, limit));
                // Each pane takes over the thickness, hidden ones included, so it is kept when the
                // pane later gets a column of its own.
                for (CBCGPDockingControlBar* pBar : column.bars)
                    (pSlider->IsHorizontal() ? pBar->m_sizeDefault.cy : pBar->m_sizeDefault.cx) =
                        column.nSize;
                return;
            }
}

// Brings a side's strip in line with its auto-hide list. The strip exists only while at least one
// bar there has a tab to show; it is created and destroyed here as that changes.
void CBCGPDockManager::UpdateStrip(DWORD dwSide)
{
    Side& side = SideFor(dwSide);
    const bool bAny = std::any_of(side.autoHide.begin(), side.autoHide.end(),
                                  [](const CBCGPDockingControlBar* p) { return !p->m_bTabHidden; });
    if (!bAny) {
        if (side.pStrip) {
            if (side.pStrip->m_hWnd)
                side.pStrip->DestroyWindow();
            delete side.pStrip;
            side.pStrip = nullptr;
        }
        return;
    }
    if (!side.pStrip) {
        side.pStrip = new CBCGPTabWnd;
        // The ID is derived from the side's dock bar, so the four strips have different IDs within
        // the frame.
        side.pStrip->Create(CBCGPTabWnd::STYLE_FLAT, CRect(0, 0, 0, 0), m_pFrame,
                            DockBarIdOf(dwSide) + 0x40,
                            (dwSide & CBRS_ALIGN_BOTTOM) ? CBCGPTabWnd::LOCATION_BOTTOM
                                                         : CBCGPTabWnd::LOCATION_TOP);
        side.pStrip->SetOwner(m_pFrame);
    }
    // The tabs are built anew in list order without the tab-hidden bars, so a tab's index need not
    // match the list's. OnAutoHideTab therefore asks the strip for the window.
    side.pStrip->RemoveAllTabs();
    for (CBCGPDockingControlBar* pBar : side.autoHide) {
        if (pBar->m_bTabHidden)
            continue;
        CString title;
        pBar->GetWindowText(title);
        side.pStrip->AddTab(pBar, title);
    }
    side.pStrip->SetActiveTab(-1);
}

BOOL CBCGPDockManager::SetAutoHide(CBCGPDockingControlBar* pBar, BOOL bMode, DWORD dwSide)
{
    if (!pBar)
        return FALSE;
    // A bar that is already auto-hidden passes even if the side is not allowed; the call then only
    // refreshes its strip.
    if (bMode && !IsAutoHideAllowed(dwSide) && !pBar->m_bAutoHideMode)
        return FALSE;
    Side& side = SideFor(dwSide);
    if (bMode) {
        // A bar already in this mode keeps its side, whatever dwSide says; that is why the strip
        // below is chosen by the stored side.
        if (!pBar->m_bAutoHideMode) {
            // The bar leaves its column before the mode flag is set, and a column left empty goes
            // with its slider.
            RemoveBar(pBar);
            side.autoHide.push_back(pBar);
            pBar->m_bAutoHideMode = TRUE;
            pBar->m_dwAutoHideSide = dwSide;
            pBar->m_bSlidOut = FALSE;
            pBar->ShowWindow(SW_HIDE);
        }
        UpdateStrip(pBar->m_dwAutoHideSide);
        return TRUE;
    }
    if (!pBar->m_bAutoHideMode)
        return TRUE;
    const DWORD dwOld = pBar->m_dwAutoHideSide;
    RemoveBar(pBar);
    pBar->m_bAutoHideMode = FALSE;
    pBar->m_bSlidOut = FALSE;
    pBar->m_bTabHidden = FALSE;
    UpdateStrip(dwOld);
    // The pane returns to the side it was hidden at, not to dwSide, and as a new innermost column;
    // its former column and order are not remembered here.
    PutAt(pBar, dwOld, static_cast<int>(SideFor(dwOld).columns.size()), 0);
    pBar->ShowWindow(SW_SHOWNA);
    return TRUE;
}

// Slides in the bars that are out, on all four sides, except pExcept; with null none is spared.
void CBCGPDockManager::SlideAllIn(CBCGPDockingControlBar* pExcept)
{
    for (Side& side : m_sides)
        for (CBCGPDockingControlBar* pBar : side.autoHide)
            if (pBar != pExcept && pBar->m_bSlidOut)
                pBar->Slide(FALSE);
}

void CBCGPDockManager::OnAutoHideTab(HWND hWndStrip, int iTab)
{
    for (Side& side : m_sides) {
        if (!side.pStrip || side.pStrip->m_hWnd != hWndStrip)
            continue;
        auto* pBar = dynamic_cast<CBCGPDockingControlBar*>(side.pStrip->GetTabWnd(iTab));
        if (!pBar)
            return;
        // The other bars go in first, so two do not lie over the client area together. A second
        // click on the same tab slides its bar back in.
        SlideAllIn(pBar);
        pBar->Slide(!pBar->m_bSlidOut);
        return;
    }
}

// Lays out the rows from the frame's edge inwards and leaves in rect what they do not use. Top and
// bottom come first and span the full width; left and right rows share the height between them.
void CBCGPDockManager::LayoutToolbars(CRect& rect)
{
    for (int s = 0; s < 4; ++s) {
        const DWORD dwSide = SideOf(s);
        const bool bHorz = (dwSide & CBRS_ORIENT_HORZ) != 0;
        for (auto& row : m_sides[s].rows) {
            // A first pass finds the thickest bar, because the bars of a row all get the same
            // thickness.
            int thickness = 0;
            for (CBCGPBaseControlBar* pBar : row)
                if (Visible(pBar)) {
                    const CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
                    thickness = std::max<int>(thickness, bHorz ? size.cy : size.cx);
                }
            // Without a visible bar the row takes no room but stays in the list, so its bars
            // return to it when shown.
            if (thickness == 0)
                continue;
            int pos = bHorz ? rect.left : rect.top;
            const int end = bHorz ? rect.right : rect.bottom;
            for (CBCGPBaseControlBar* pBar : row) {
                if (!Visible(pBar))
                    continue;
                CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
                // The menu bar alone in its row spans it.
                int length = bHorz ? size.cx : size.cy;
                // Hidden bars count in row.size() too, so a menu bar sharing its row with one
                // keeps its own length.
                if (dynamic_cast<CBCGPMenuBar*>(pBar) && row.size() == 1)
                    length = end - pos;
                // A bar is cut to the room left in the row: one that wants 200 with 80 left gets
                // 80, and those after it get 0.
                length = std::max(0, std::min(length, end - pos));
                CRect r;
                if (dwSide == CBRS_ALIGN_TOP)
                    r.SetRect(pos, rect.top, pos + length, rect.top + thickness);
                else if (dwSide == CBRS_ALIGN_BOTTOM)
                    r.SetRect(pos, rect.bottom - thickness, pos + length, rect.bottom);
                else if (dwSide == CBRS_ALIGN_LEFT)
                    r.SetRect(rect.left, pos, rect.left + thickness, pos + length);
                else
                    r.SetRect(rect.right - thickness, pos, rect.right, pos + length);
                pBar->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                                   SWP_NOZORDER | SWP_NOACTIVATE);
                pos += length;
            }
            // The next row of this side starts at the inner edge of this one.
            if (dwSide == CBRS_ALIGN_TOP)
                rect.top += thickness;
            else if (dwSide == CBRS_ALIGN_BOTTOM)
                rect.bottom -= thickness;
            else if (dwSide == CBRS_ALIGN_LEFT)
                rect.left += thickness;
            else
                rect.right -= thickness;
        }
    }
}

void CBCGPDockManager::LayoutPanes(CRect& rect)
{
    // The room is stored before strips and columns are taken off, in the frame's client
    // coordinates; FindDropTarget measures its edges against it.
    m_rectPanes = rect;
    // The auto-hide strips along the outer edges.
    for (int s = 0; s < 4; ++s) {
        CBCGPTabWnd* pStrip = m_sides[s].pStrip;
        if (!pStrip || !pStrip->m_hWnd)
            continue;
        const DWORD dwSide = SideOf(s);
        // The strip starts as the whole remaining room, and the chained assignment moves both
        // inner edges at once: with rect.top at 50 the strip covers 50 to 72 and rect goes on from
        // 72.
        CRect r(rect);
        if (dwSide == CBRS_ALIGN_TOP)
            r.bottom = rect.top += kStripThickness;
        else if (dwSide == CBRS_ALIGN_BOTTOM)
            r.top = rect.bottom -= kStripThickness;
        else if (dwSide == CBRS_ALIGN_LEFT)
            r.right = rect.left += kStripThickness;
        else
            r.left = rect.right -= kStripThickness;
        pStrip->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Columns of panes: left and right first, so they take the whole height.
    static const int order[] = {2, 3, 1, 0};
    const int cxSlider = CBCGPSlider::GetDefaultWidth();
    for (int s : order) {
        const DWORD dwSide = SideOf(s);
        const bool bVertical = (dwSide & CBRS_ORIENT_VERT) != 0;
        for (Column& column : m_sides[s].columns) {
            std::vector<CBCGPDockingControlBar*> shown;
            for (CBCGPDockingControlBar* pBar : column.bars)
                if (Visible(pBar))
                    shown.push_back(pBar);
            // The slider is shown and hidden with the panes of its column; a column with none
            // visible takes no room.
            if (column.pSlider && column.pSlider->m_hWnd)
                column.pSlider->ShowWindow(shown.empty() ? SW_HIDE : SW_SHOWNA);
            if (shown.empty())
                continue;
            const int avail = bVertical ? rect.Width() : rect.Height();
            // The slider must still fit: with 200 available, a slider of 4 and a wanted size of
            // 300, the column gets 196. nSize itself is not changed, so the column grows back when
            // there is room again.
            const int size = std::max(0, std::min(column.nSize, avail - cxSlider));
            CRect band(rect);
            CRect slider(rect);
            // The slider lies on the inner side of its column, and rect shrinks past both, so the
            // next column starts behind the slider.
            if (dwSide == CBRS_ALIGN_LEFT) {
                band.right = band.left + size;
                slider.SetRect(band.right, rect.top, band.right + cxSlider, rect.bottom);
                rect.left = slider.right;
            } else if (dwSide == CBRS_ALIGN_RIGHT) {
                band.left = band.right - size;
                slider.SetRect(band.left - cxSlider, rect.top, band.left, rect.bottom);
                rect.right = slider.left;
            } else if (dwSide == CBRS_ALIGN_TOP) {
                band.bottom = band.top + size;
                slider.SetRect(rect.left, band.bottom, rect.right, band.bottom + cxSlider);
                rect.top = slider.bottom;
            } else {
                band.top = band.bottom - size;
                slider.SetRect(rect.left, band.top - cxSlider, rect.right, band.top);
                rect.bottom = slider.top;
            }
            if (column.pSlider && column.pSlider->m_hWnd)
                column.pSlider->SetWindowPos(nullptr, slider.left, slider.top, slider.Width(),
                                             slider.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            // The bars of a column share its length equally.
            const int n = static_cast<int>(shown.size());
            const int length = bVertical ? band.Height() : band.Width();
            int pos = bVertical ? band.top : band.left;
            for (int i = 0; i < n; ++i) {
                // The last bar takes what the division leaves over: 100 pixels for three bars
                // become 33, 33 and 34.
                const int part =
                    (i == n - 1) ? (bVertical ? band.bottom : band.right) - pos : length / n;
                CRect r = bVertical ? CRect(band.left, pos, band.right, pos + part)
                                    : CRect(pos, band.top, pos + part, band.bottom);
                shown[static_cast<size_t>(i)]->SetWindowPos(
                    nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
                pos += part;
            }
        }
    }
    // A slid-out bar lies over the client area beside its strip.
    for (int s = 0; s < 4; ++s) {
        const DWORD dwSide = SideOf(s);
        for (CBCGPDockingControlBar* pBar : m_sides[s].autoHide) {
            if (!pBar->m_bSlidOut)
                continue;
            // rect itself is not reduced, so the client area keeps its size while a bar is out;
            // the bar is raised above it and is never wider or higher than the room.
            CRect r(rect);
            if (dwSide == CBRS_ALIGN_LEFT)
                r.right = std::min<int>(rect.right, rect.left + pBar->m_sizeDefault.cx);
            else if (dwSide == CBRS_ALIGN_RIGHT)
                r.left = std::max<int>(rect.left, rect.right - pBar->m_sizeDefault.cx);
            else if (dwSide == CBRS_ALIGN_TOP)
                r.bottom = std::min<int>(rect.bottom, rect.top + pBar->m_sizeDefault.cy);
            else
                r.top = std::max<int>(rect.top, rect.bottom - pBar->m_sizeDefault.cy);
            ::SetWindowPos(pBar->m_hWnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(),
                           SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    }
}

// Replays the places stored in the bars in one go: the bars concerned are lifted out, sorted, and
// put back to the outside of those without a saved place. Each place is used once, since bValid is
// cleared as its bar is handled.
void CBCGPDockManager::ApplySavedPlaces()
{
    struct Entry
    {
        CBCGPBaseControlBar* pBar;
        CBCGPBaseControlBar::SavedPlace place;
    };
    std::vector<Entry> entries;
    POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition();
    while (pos) {
        auto* pBar = dynamic_cast<CBCGPBaseControlBar*>(
            static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos)));
        // A bar whose parent is itself a docking pane is skipped, since it moves with that parent.
        if (pBar && pBar->m_hWnd && pBar->m_savedPlace.bValid
            && !dynamic_cast<CBCGPDockingControlBar*>(pBar->GetParent()))
            entries.push_back(Entry{pBar, pBar->m_savedPlace});
    }
    // Every bar with a saved place leaves the layout; the rows and columns it leaves behind hold
    // the bars that keep nothing, which follow the saved ones on their side.
    for (const Entry& e : entries) {
        RemoveBar(e.pBar);
        if (CBCGPMiniFrameWnd* pMini = e.pBar->GetParentMiniFrame(); pMini && !e.place.bFloating) {
            // The bar's window must leave the mini frame before that is destroyed, because
            // DestroyWindow takes child windows with it. A bar that will float again keeps its
            // mini frame.
            pMini->m_pBar = nullptr;
            ::SetParent(e.pBar->m_hWnd, m_pFrame->m_hWnd);
            pMini->DestroyWindow();
        }
        auto* pPane = dynamic_cast<CBCGPDockingControlBar*>(e.pBar);
        // The mode is kept only for a pane whose saved place is auto-hidden as well, which a
        // negative row together with a recorded side tells.
        if (pPane && pPane->m_bAutoHideMode && !(e.place.nRow < 0 && pPane->m_dwAutoHideSide)) {
            pPane->m_bAutoHideMode = FALSE;
            pPane->m_bSlidOut = FALSE;
            pPane->m_bTabHidden = FALSE;
        }
    }
    // Auto-hidden places have negative rows and so come first. Bars of different sides are mixed
    // in this order, which does no harm, as each side only appends its own. Equal places keep the
    // order of the frame's bar list.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.place.nRow != b.place.nRow)
            return a.place.nRow < b.place.nRow;
        return a.place.nOrder < b.place.nOrder;
    });
    Side kept[4];
    for (int s = 0; s < 4; ++s) {
        kept[s].rows = std::move(m_sides[s].rows);
        kept[s].columns = std::move(m_sides[s].columns);
        // A moved-from vector has no specified content, so it is cleared before being filled
        // again.
        m_sides[s].rows.clear();
        m_sides[s].columns.clear();
    }
    for (const Entry& e : entries) {
        auto* pPane = dynamic_cast<CBCGPDockingControlBar*>(e.pBar);
        // The saved size is set before the pane is docked, because the column's thickness is taken
        // from it further down.
        if (pPane && e.place.size.cx > 0 && e.place.size.cy > 0)
            pPane->m_sizeDefault = e.place.size;
        if (e.place.bFloating) {
            e.pBar->FloatControlBar(e.place.rectFloat, DM_UNKNOWN, e.place.bVisible != FALSE);
            e.pBar->m_savedPlace.bValid = FALSE;
            continue;
        }
        if (pPane && pPane->m_dwAutoHideSide && e.place.nRow < 0) {
            // RemoveBar took the pane off the auto-hide list above. With the flag still set,
            // SetAutoHide would only refresh the strip and not list the pane again.
            pPane->m_bAutoHideMode = FALSE;
            pPane->m_bTabHidden = !e.place.bVisible;
            SetAutoHide(pPane, TRUE, pPane->m_dwAutoHideSide);
            e.pBar->m_savedPlace.bValid = FALSE;
            continue;
        }
        const DWORD dwSide = e.place.dwAlign ? e.place.dwAlign : CBRS_ALIGN_TOP;
        Side& side = SideFor(dwSide);
        e.pBar->m_dwStyle = (e.pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | dwSide;
        // Saved rows in their order: a bar whose row number differs from the last one's starts
        // a new row.
        if (pPane) {
            // The last column's nSize holds its saved row as a negative number, row 0 as -1 and
            // row 2 as -3. Panes saved in rows 0, 0 and 2 thus make two columns, and the gap
            // closes.
            if (side.columns.empty() || side.columns.back().nSize != -(e.place.nRow + 1)) {
                Column column;
                column.nSize = -(e.place.nRow + 1); // a marker until the sizes are set below
                column.pSlider = MakeSlider(dwSide);
                side.columns.push_back(column);
            }
            side.columns.back().bars.push_back(pPane);
        } else {
            // Toolbar rows have no size to carry a marker, so the last row number is kept per
            // side. The test for an empty list makes sure the first bar gets a row whatever that
            // number is.
            if (side.rows.empty() || m_lastSavedRow[SideIndex(dwSide)] != e.place.nRow)
                side.rows.emplace_back();
            m_lastSavedRow[SideIndex(dwSide)] = e.place.nRow;
            side.rows.back().push_back(e.pBar);
        }
        e.pBar->ShowWindow(e.place.bVisible ? SW_SHOWNA : SW_HIDE);
        e.pBar->m_savedPlace.bValid = FALSE;
    }
    for (int s = 0; s < 4; ++s) {
        Side& side = m_sides[s];
        const bool bHorzSide = (SideOf(s) & CBRS_ORIENT_HORZ) != 0;
        // Only columns made above are here, as the kept ones follow below, so each size is still a
        // marker. Each got a pane as soon as it was made, so front() is valid.
        for (Column& column : side.columns) {
            CBCGPDockingControlBar* pFirst = column.bars.front();
            column.nSize = bHorzSide ? pFirst->m_sizeDefault.cy : pFirst->m_sizeDefault.cx;
        }
        for (auto& row : kept[s].rows)
            side.rows.push_back(std::move(row));
        for (Column& column : kept[s].columns)
            side.columns.push_back(column);
        // Reset so that the next call does not compare with rows of this one.
        m_lastSavedRow[s] = -1;
    }
    DropEmpty();
}

// Finds the pane under pt, given in the frame's client coordinates, and decides between a place
// beside it and its tab group. Without a suitable pane the target is returned as it was built.
CBCGPDockManager::DropTarget CBCGPDockManager::FindPaneTarget(CBCGPDockingControlBar* pPane,
                                                              CPoint pt, DWORD allowed) const
{
    DropTarget target;
    const bool bGroup = dynamic_cast<CBCGPTabbedControlBar*>(pPane) != nullptr;
    // Over another pane: beside it near its ends along the column, in its tab group elsewhere.
    for (int s = 0; s < 4; ++s) {
        const DWORD dwSide = SideOf(s);
        const bool bVertical = (dwSide & CBRS_ORIENT_VERT) != 0;
        for (const Column& column : m_sides[s].columns)
            for (CBCGPDockingControlBar* pOther : column.bars) {
                // The side on which the other pane is docked has to be allowed for the dragged
                // one, also for joining its tab group.
                if (pOther == pPane || !Visible(pOther) || !(allowed & dwSide))
                    continue;
                CRect rc = ScreenRectOf(pOther);
                m_pFrame->ScreenToClient(&rc);
                if (!rc.PtInRect(pt))
                    continue;
                target.pTarget = pOther;
                const int along = bVertical ? pt.y - rc.top : pt.x - rc.left;
                const int length = bVertical ? rc.Height() : rc.Width();
                // Over the caption the pane goes into the tab group even close to an end, so the
                // test for the ends starts below it.
                const bool bCaption = pt.y < rc.top + pOther->GetCaptionHeight();
                // In a pane 200 long, 0 to 49 docks before it, 150 to 199 after it, and the middle
                // makes a tab group. For the ends the rectangle is halved to the 100 pixels the
                // new pane is shown to take.
                if (!bCaption && along < length / 4) {
                    target.kind = DropTarget::Beside;
                    target.dwAlign = bVertical ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
                    (bVertical ? rc.bottom : rc.right) =
                        (bVertical ? rc.top : rc.left) + length / 2;
                } else if (!bCaption && along >= length - length / 4) {
                    target.kind = DropTarget::Beside;
                    target.dwAlign = bVertical ? CBRS_ALIGN_BOTTOM : CBRS_ALIGN_RIGHT;
                    (bVertical ? rc.top : rc.left) = (bVertical ? rc.top : rc.left) + length / 2;
                } else if (!bGroup) {
                    target.kind = DropTarget::Tab;
                } else {
                    target.pTarget = nullptr;
                    return target; // a tab group does not go into another
                }
                target.rect = rc;
                return target;
            }
    }

    return target;
}

// Turns the mouse position into a docking place for a dragged pane, trying the edges of the room
// first and the panes under the mouse after that. The lists are left alone, so it can be called on
// each mouse move.
CBCGPDockManager::DropTarget CBCGPDockManager::FindDropTarget(CBCGPBaseControlBar* pBar,
                                                              CPoint ptScreen) const
{
    DropTarget target;
    auto* pPane = dynamic_cast<CBCGPDockingControlBar*>(pBar);
    // Toolbars get no target here; they go through FindToolbarSide. The room is empty until
    // LayoutPanes has run.
    if (!pPane || !m_pFrame || !m_pFrame->m_hWnd || m_rectPanes.IsRectEmpty())
        return target;
    CPoint pt = ptScreen;
    m_pFrame->ScreenToClient(&pt);
    if (!m_rectPanes.PtInRect(pt))
        return target;
    const DWORD allowed =
        pBar->m_dwDockStyle & (m_dwEnabledDockStyle ? m_dwEnabledDockStyle : CBRS_ALIGN_ANY);

    // At an edge of the panes' room (over the pane there too): a new outer column on that side.
    const int distances[] = {pt.y - m_rectPanes.top, m_rectPanes.bottom - 1 - pt.y,
                             pt.x - m_rectPanes.left, m_rectPanes.right - 1 - pt.x};
    // The distances stand in the order of SideOf, and the last pixel inside counts as 0 on each
    // side. At 5 from the top and 3 from the left, left wins; on a tie the earlier side does.
    // Sides that are not allowed do not compete.
    int nearest = -1;
    for (int s = 0; s < 4; ++s)
        if (distances[s] < kEdgeZone && (allowed & SideOf(s))
            && (nearest < 0 || distances[s] < distances[nearest]))
            nearest = s;
    if (nearest < 0)
        return FindPaneTarget(pPane, pt, allowed);
    target.kind = DropTarget::Edge;
    target.dwAlign = SideOf(nearest);
    CRect rc = m_rectPanes;
    // Only the indicator is held to half the room; Drop gives the column the pane's full default
    // size, which LayoutPanes then fits in.
    const int cx = std::min(pPane->m_sizeDefault.cx, m_rectPanes.Width() / 2);
    const int cy = std::min(pPane->m_sizeDefault.cy, m_rectPanes.Height() / 2);
    switch (target.dwAlign) {
    case CBRS_ALIGN_TOP:
        rc.bottom = rc.top + cy;
        break;
    case CBRS_ALIGN_BOTTOM:
        rc.top = rc.bottom - cy;
        break;
    case CBRS_ALIGN_LEFT:
        rc.right = rc.left + cx;
        break;
    default:
        rc.left = rc.right - cx;
        break;
    }
    target.rect = rc;
    return target;
}

BOOL CBCGPDockManager::Drop(CBCGPBaseControlBar* pBar, const DropTarget& target)
{
    auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(m_pFrame);
    auto* pPane = dynamic_cast<CBCGPDockingControlBar*>(pBar);
    if (!pFrame || !pPane || target.kind == DropTarget::None)
        return FALSE;
    // Docked first as by call, so it leaves its mini frame and gets its caption back.
    pFrame->DockControlBar(pPane, DockBarIdOf(target.kind == DropTarget::Edge
                                                  ? target.dwAlign
                                                  : (target.pTarget->m_dwStyle & CBRS_ALIGN_ANY)));
    switch (target.kind) {
    case DropTarget::Edge: {
        // The outer column of that side.
        Side& side = SideFor(target.dwAlign);
        // Taken out of the place the docking call gave it, so that it is not listed twice.
        RemoveBar(pPane);
        Column column;
        column.nSize =
            (target.dwAlign & CBRS_ORIENT_HORZ) ? pPane->m_sizeDefault.cy : pPane->m_sizeDefault.cx;
        column.pSlider = MakeSlider(target.dwAlign);
        column.bars.push_back(pPane);
        // Index 0 is the frame's edge. PutAt with row 0 would join an existing outer column
        // instead of opening a new one.
        side.columns.insert(side.columns.begin(), column);
        pPane->m_dwStyle = (pPane->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | target.dwAlign;
        pFrame->RecalcLayout();
        break;
    }
    case DropTarget::Beside:
        pPane->DockToWindow(target.pTarget, target.dwAlign);
        break;
    case DropTarget::Tab:
        pPane->AttachToTabWnd(target.pTarget, DM_MOUSE);
        break;
    default:
        break;
    }
    return TRUE;
}

void CBCGPDockManager::ShowDropIndicator(const DropTarget& target)
{
    // The window is only hidden, so the next target can use it again.
    if (target.kind == DropTarget::None) {
        if (m_pDropIndicator && m_pDropIndicator->m_hWnd)
            m_pDropIndicator->ShowWindow(SW_HIDE);
        return;
    }
    if (!m_pDropIndicator) {
        // The window gets the address of the member and clears it when it is destroyed, also when
        // the frame takes it down as a child.
        auto* pIndicator = new DropIndicatorWnd(&m_pDropIndicator);
        m_pDropIndicator = pIndicator;
        if (!pIndicator->CreateIn(m_pFrame)) {
            delete pIndicator;
            m_pDropIndicator = nullptr;
            return;
        }
    }
    // A null insert-after handle is HWND_TOP, and without SWP_NOZORDER each move also raises the
    // indicator above the panes.
    m_pDropIndicator->SetWindowPos(nullptr, target.rect.left, target.rect.top, target.rect.Width(),
                                   target.rect.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_pDropIndicator->Invalidate();
    // Painted at once, without waiting for the message queue to run empty, so the indicator keeps
    // up with the drag.
    m_pDropIndicator->UpdateWindow();
}
