/*
 * An MDI child frame with a fixed splitter of one row and two columns, whose right pane carries
 * the vertical scroll bar for both. The scroll methods find that pane through GetScrollPane and do
 * nothing or return 0 when it is missing. ScrollPanesTo sends WM_VSCROLL to both panes, and
 * ComputeScrollPos turns such a message back into a row position. The width of the left column is
 * read from the project at creation and written back after each layout.
 */
#include "app/SplitterFrame.h"

#include "app/MainFrame.h"
#include "document/MindMapDoc.h"
#include "gantt/GanttOutlineView.h"
#include "tasks/NdProject.h"

#include <algorithm>

namespace {

void SplitterFramePostToMain(UINT message)
{
    CWnd* pMain = AfxGetMainWnd();
    // Posted rather than sent, so the main frame handles it after the current creation or
    // activation message has finished.
    if (pMain && pMain->GetSafeHwnd())
        pMain->PostMessage(message);
}

CNdProject* SplitterFrameProject(CDocument* pDocument)
{
    auto* pMap = dynamic_cast<CMindMapDoc*>(pDocument);
    return pMap ? dynamic_cast<CNdProject*>(pMap->GetProject()) : nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CSplitWnd, CSplitterWnd)

void CSplitWnd::RecalcLayout()
{
    CSplitterWnd::RecalcLayout();
    // The task list keeps the width the user drags it to with the map.
    CFrameWnd* pFrame = GetParentFrame();
    CNdProject* pProject = pFrame ? SplitterFrameProject(pFrame->GetActiveDocument()) : nullptr;
    if (!pProject || GetColumnCount() < 2)
        return;
    int width = 0;
    int minimum = 0;
    GetColumnInfo(0, width, minimum);
    // A collapsed column reports 0; skipping it keeps the last usable width in the project.
    if (width > 0)
        pProject->SetGanttOutlineSplitterWidth(width);
}

IMPLEMENT_DYNCREATE(CSplitterFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CSplitterFrame, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

// The main frame learns which map is active, so a map opened straight into its Gantt window
// gets its tools.
int CSplitterFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIChildWnd::OnCreate(lpcs) == -1)
        return -1;
    SplitterFramePostToMain(WM_NODARA_CHILD_ACTIVATED);
    return 0;
}

void CSplitterFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    // Runs for deactivation as well as activation, so the main frame is told in both cases.
    SplitterFramePostToMain(WM_NODARA_CHILD_ACTIVATED);
}

BOOL CSplitterFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                    AFX_IDW_PANE_FIRST))
        return FALSE;
    const CNdProject* pProject = SplitterFrameProject(pContext ? pContext->m_pCurrentDoc : nullptr);
    const int width =
        pProject ? pProject->GetGanttOutlineSplitterWidth() : CNdProject::kDefaultOutlineWidth;
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CGanttOutlineView), CSize(width, 50),
                                  pContext))
        return FALSE;
    // The right view may have zero size here because the splitter gives its last column whatever
    // room is left.
    if (!pContext
        || !m_wndSplitter.CreateView(0, 1, pContext->m_pNewViewClass, CSize(0, 0), pContext))
        return FALSE;
    SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 0)));
    return TRUE;
}

CWnd* CSplitterFrame::GetScrollPane()
{
    if (!m_wndSplitter.GetSafeHwnd() || m_wndSplitter.GetColumnCount() < 2)
        return nullptr;
    return m_wndSplitter.GetPane(0, 1);
}

bool CSplitterFrame::IsScrollBarVisible()
{
    CWnd* pPane = GetScrollPane();
    return pPane && (pPane->GetStyle() & WS_VSCROLL) != 0;
}

void CSplitterFrame::SetScrollRange(int page, int max)
{
    CWnd* pPane = GetScrollPane();
    if (!pPane)
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_PAGE | SIF_RANGE;
    info.nMin = 0;
    // With a page set, the highest position the thumb reaches is max - page + 1: a max of 99 and a
    // page of 20 stop at 80.
    info.nMax = max;
    info.nPage = static_cast<UINT>(page);
    pPane->SetScrollInfo(SB_VERT, &info, TRUE);
}

int CSplitterFrame::GetScrollPos()
{
    CWnd* pPane = GetScrollPane();
    return pPane ? pPane->GetScrollPos(SB_VERT) : 0;
}

void CSplitterFrame::SetScrollPos(int pos)
{
    if (IsScrollBarVisible())
        GetScrollPane()->SetScrollPos(SB_VERT, pos, TRUE);
}

int CSplitterFrame::GetScrollMax()
{
    if (!IsScrollBarVisible())
        return 0;
    int minPos = 0;
    int maxPos = 0;
    GetScrollPane()->GetScrollRange(SB_VERT, &minPos, &maxPos);
    return maxPos;
}

// Scrolls both panes to one row. SendMessage returns only after the pane has handled the message,
// so m_nPanesTarget is valid for exactly that time; restoring the previous value keeps a nested
// call from ending the outer one's target.
void CSplitterFrame::ScrollPanesTo(int pos)
{
    if (!IsScrollBarVisible())
        return;
    const int previous = m_nPanesTarget;
    m_nPanesTarget = std::max(pos, 0);
    // Only 16 bits fit beside the code: position 70000 travels as 4464, and WholeThumbPos recovers
    // 70000 from m_nPanesTarget.
    const WPARAM wParam = MAKEWPARAM(SB_THUMBTRACK, m_nPanesTarget);
    GetScrollPane()->SendMessage(WM_VSCROLL, wParam);
    if (CWnd* pLeft = m_wndSplitter.GetPane(0, 0))
        pLeft->SendMessage(WM_VSCROLL, wParam);
    m_nPanesTarget = previous;
}

int CSplitterFrame::WholeThumbPos(int thumb)
{
    const auto sameLowWord = [thumb](int pos) { return (pos & 0xFFFF) == (thumb & 0xFFFF); };
    if (m_nPanesTarget >= 0 && sameLowWord(m_nPanesTarget))
        return m_nPanesTarget;
    // During a user's drag the bar itself knows the 32-bit track position. It is believed only if
    // its low word equals the thumb's; otherwise the thumb is returned unchanged.
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    if (CWnd* pPane = GetScrollPane();
        pPane && pPane->GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS) && sameLowWord(info.nTrackPos))
        return info.nTrackPos;
    return thumb;
}

bool CSplitterFrame::ShowScrollBar(bool show)
{
    CWnd* pPane = GetScrollPane();
    if (!pPane)
        return false;
    // The reset must come before the style is removed, since SetScrollPos ignores a pane without a
    // visible bar.
    if (!show)
        SetScrollPos(0);
    const bool visible = (pPane->GetStyle() & WS_VSCROLL) != 0;
    if (visible == show)
        return false;
    // Changing the style alone does not rearrange the panes, so the splitter is laid out again.
    // The result is true only when the visibility really changed.
    pPane->ModifyStyle(show ? 0 : WS_VSCROLL, show ? WS_VSCROLL : 0);
    m_wndSplitter.RecalcLayout();
    return true;
}

int CSplitterFrame::ComputeScrollPos(int code, int thumb, int line, int page)
{
    if (!IsScrollBarVisible())
        return 0;
    // The result is not limited to the range: a line up from position 0 gives -line.
    const int current = GetScrollPos();
    switch (code) {
    case SB_LINEUP:
        return current - line;
    case SB_LINEDOWN:
        return current + line;
    case SB_PAGEUP:
        return current - page;
    case SB_PAGEDOWN:
        return current + page;
    case SB_THUMBTRACK:
        return WholeThumbPos(thumb);
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return GetScrollMax();
    default:
        return current;
    }
}

CWnd* CSplitterFrame::GetListPane()
{
    return m_wndSplitter.GetPane(0, 0);
}
