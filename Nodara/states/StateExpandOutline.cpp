/*
 * Drives one outline grid that is filled with a branch, placed at a collapse marker, shown, and
 * unbound from the document when it closes. A left click finds the marker and calls ShowPreview,
 * which binds, fills and sizes the grid and activates the state. Close only asks for the current
 * row's topic to be selected and leaves the hiding, saving and unbinding to Activate(false). The
 * document is observed from the grid's creation until the hook manager is taken away or the state
 * is destroyed, but its notices count only while the preview is active.
 */
#include "states/StateExpandOutline.h"

#include "document/MindMapDoc.h"
#include "outline/GridCellBranchPicture.h"
#include "outline/GridCellComment.h"
#include "outline/GridCellIcons.h"
#include "outline/GridCellNdBase.h"
#include "outline/GridCellResources.h"
#include "outline/GridCellTaskDuration.h"
#include "outline/GridCellTaskFinishTime.h"
#include "outline/GridCellTaskStartTime.h"
#include "outline/GridCellTimeInfoEndTime.h"
#include "outline/GridCellTimeInfoStartTime.h"
#include "outline/GridCellTreeCtrl.h"
#include "outline/OutlineGridCtrl.h"
#include "res/OutlineRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateTimeInfo.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"
#include "timeline/TLCollapsedView.h"

#include <NdBase/Node.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kExpandOutlineGridId = 500;
constexpr int kExpandOutlineBranchWidth = 100;

LOGFONT ExpandOutlineFont(const char* face, LONG weight)
{
    LOGFONT font{};
    // A negative height asks Windows for the character height instead of the cell height.
    font.lfHeight = -11;
    font.lfWeight = weight;
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the last
    // one stays zero and ends the name even when a long one is cut.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

/// The marker the point is on: the first one hit, or that of the topic hit.
CTLCollapsedView* ExpandOutlineMarkerAt(const CState& state, CMindMapDoc* pDocument, CPoint point)
{
    // This lookup is not given the point; only the fallback below tests the coordinates passed in.
    if (auto* pMarker =
            dynamic_cast<CTLCollapsedView*>(state.ObjectUnderCursor({"CTLCollapsedView"})))
        return pMarker;
    auto* pNode = dynamic_cast<CNode*>(state.ObjectUnderCursor({"CNode"}));
    // The cast leaves out topics whose marker is of another collapsed-view class, so a click on
    // such a marker opens no preview.
    auto* pMarker = pNode ? dynamic_cast<CTLCollapsedView*>(pNode->GetColapsedView()) : nullptr;
    if (!pMarker || !pDocument
        || !pMarker->HitTest(pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y)), false))
        return nullptr;
    return pMarker;
}

} // namespace

// The grid object lives as long as the state, but its window comes later in CreateGrid. That is
// why the other methods test GetSafeHwnd() and not the pointer.
CStateExpandOutline::CStateExpandOutline()
    : m_pGrid(std::make_unique<COutlineGridCtrl>())
{}

// The document must drop its pointer to this observer before the object goes. The grid is then
// unbound and its window destroyed while the grid object still exists, as the members are released
// only after this body.
CStateExpandOutline::~CStateExpandOutline()
{
    if (m_pObserved)
        m_pObserved->RemoveObserver(this);
    if (m_pGrid->GetSafeHwnd()) {
        m_pGrid->SetDocument(nullptr, 0);
        m_pGrid->DestroyWindow();
    }
}

// CreateGrid loads the column layout under this name and Activate saves it under the same one, so
// changing a string loses the layouts kept so far. A null document gets the plain preview name.
const char* CStateExpandOutline::ColumnStateName(CMindMapBaseDoc* pDocument)
{
    CTimeType* pType = pDocument ? pDocument->GetTimeType() : nullptr;
    return dynamic_cast<CTimeTypeProjectManagement*>(pType) ? "OutlineStatePreviewPM"
                                                            : "OutlineStatePreview";
}

// A null manager means the state is being detached: it stops observing and unbinds the grid before
// the base class is told. With a manager, the grid is made at once if a document is there,
// otherwise ShowPreview makes it.
void CStateExpandOutline::SetMsgHookManager(CMsgHookManager* pManager)
{
    if (!pManager && m_pObserved) {
        m_pObserved->RemoveObserver(this);
        m_pObserved = nullptr;
        if (m_pGrid->GetSafeHwnd())
            m_pGrid->SetDocument(nullptr, 0);
    }
    CState::SetMsgHookManager(pManager);
    if (!GetDocument())
        return;
    CreateGrid();
}

// Does its work once, as an existing window makes it return. Both callers have checked the
// document before the call, so it is not tested here.
void CStateExpandOutline::CreateGrid()
{
    CMindMapBaseDoc* pDocument = GetDocument();
    CMindMapView* pView = GetMapView();
    if (m_pGrid->GetSafeHwnd() || !pView || !pView->GetSafeHwnd())
        return;
    // The qualified name picks the state manager's one-argument SetDocument, which is a different
    // call from the two-argument one that binds the grid below.
    m_pGrid->CStateManager::SetDocument(pDocument);
    // Without WS_VISIBLE the window starts hidden, and the size given here only lasts until
    // ShowPreview sets the real one.
    if (!m_pGrid->Create(CRect(0, 0, 200, 300), pView, kExpandOutlineGridId,
                         WS_CHILD | WS_CLIPCHILDREN | WS_THICKFRAME | WS_TABSTOP))
        return;
    m_pGrid->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // The preview shows one branch: it neither follows the map's filter nor selects topics
    // while the user looks through it.
    m_pGrid->EnableTitleTips(TRUE);
    m_pGrid->SetFollowDrawNode(false);
    m_pGrid->SetNotifyAfterSelectionSync(false);

    CTimeType* pType = pDocument->GetTimeType();
    const bool bProject = dynamic_cast<CTimeTypeProjectManagement*>(pType) != nullptr;
    const bool bTask = dynamic_cast<CTimeTypeTaskManagement*>(pType) != nullptr;
    // A project map ends up with eight columns: five common ones, the duration, and the task start
    // and finish. A task map has seven, without the duration, and other maps have seven with the
    // time-info start and end instead.
    const auto add = [this](CRuntimeClass* pHeading, CRuntimeClass* pCell, UINT nHeading,
                            int nWidth = 0) {
        m_pGrid->AddColumn(new CGridColumn(pHeading, pCell, nHeading, TRUE, TRUE, nWidth));
    };
    add(RUNTIME_CLASS(CGridCellBranchPicture), RUNTIME_CLASS(CGridCellBranchPicture),
        IDS_OUTLINE_BRANCH_PICTURE);
    add(RUNTIME_CLASS(CGridCellComment), RUNTIME_CLASS(CGridCellComment), IDS_OUTLINE_COMMENT);
    add(RUNTIME_CLASS(CGridCellResources), RUNTIME_CLASS(CGridCellResources),
        IDS_OUTLINE_ATTACHED_OBJECTS);
    add(RUNTIME_CLASS(CGridCellIcons), RUNTIME_CLASS(CGridCellIcons), IDS_OUTLINE_ICONS);
    add(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTreeCtrl), IDS_OUTLINE_BRANCH_NAME,
        kExpandOutlineBranchWidth);
    if (bProject)
        add(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskDuration),
            IDS_OUTLINE_TASK_DURATION);
    if (bProject || bTask) {
        add(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskStartTime),
            IDS_OUTLINE_TASK_START);
        add(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTaskFinishTime), IDS_OUTLINE_TASK_END);
    } else {
        add(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTimeInfoStartTime),
            IDS_OUTLINE_TIMEINFO_START);
        add(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CGridCellTimeInfoEndTime),
            IDS_OUTLINE_TIMEINFO_END);
    }
    m_pGrid->SetDocument(pDocument, 0);
    m_pGrid->UpdateColumns();

    m_pGrid->SetGridBkColor(RGB(255, 255, 255));
    if (CGridCellBase* pHeading = m_pGrid->GetDefaultCell(TRUE, FALSE)) {
        const LOGFONT font = ExpandOutlineFont("Verdana", FW_BOLD);
        pHeading->SetFont(&font);
        pHeading->SetTextClr(RGB(61, 67, 91));
        pHeading->SetBackClr(RGB(255, 255, 255));
    }
    if (CGridCellBase* pCell = m_pGrid->GetDefaultCell(FALSE, FALSE)) {
        const LOGFONT font = ExpandOutlineFont("Arial", FW_NORMAL);
        pCell->SetFont(&font);
    }
    // The columns have to be added before their saved layout can be applied to them.
    m_pGrid->LoadColumnState(ColumnStateName(pDocument));
    m_pGrid->AddHook(new CStateTimeInfo);
    // Bound only while it shows a branch.
    m_pGrid->SetDocument(nullptr, 0);
    // Set only after the window exists, so after a failed Create the pointer stays null and the
    // next ShowPreview tries again from the start.
    m_pObserved = pDocument;
    m_pObserved->AddObserver(this);
}

// On false the corner is left unset, so callers must test the result before they use it.
bool CStateExpandOutline::MarkerCorner(CBaseNode* pNode, CPoint& corner) const
{
    auto* pContainer = dynamic_cast<CNode*>(pNode);
    CCollapsedView* pMarker = pContainer ? pContainer->GetColapsedView() : nullptr;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pMarker || !pDocument)
        return false;
    const CGDIRect rect = pMarker->GetBoundingRect();
    const Gdiplus::Point at = pDocument->VDocToPaper(
        Gdiplus::Point(static_cast<int>(rect.right), static_cast<int>(rect.bottom)));
    corner = CPoint(at.X, at.Y);
    return true;
}

void CStateExpandOutline::ShowPreview(CBaseNode* pNode, CPoint at)
{
    CMindMapBaseDoc* pDocument = GetDocument();
    // A view may register its states before it shows its document: the grid is made then.
    if (pDocument)
        CreateGrid();
    if (!pNode || !pDocument || !m_pGrid->GetSafeHwnd())
        return;
    m_pGrid->CStateManager::SetDocument(pDocument);
    m_pGrid->SetDocument(pDocument, 0);
    // Remembered so that OnNotify can tell a change that moved the topic from one that did not.
    const Gdiplus::Point fixed = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    m_nMarkerX = fixed.X;
    m_nMarkerY = fixed.Y;
    m_pGrid->Refill(pNode);
    // A date or name wider than its column would show cut off: such a column widens to it.
    // Columns a person made wider stay as they are.
    for (int nCol = 0; nCol < m_pGrid->GetColumnCount(); ++nCol) {
        const int before = m_pGrid->GetColumnWidth(nCol);
        m_pGrid->AutoSizeColumn(nCol);
        // A column 100 wide whose contents need 80 goes back to 100; one whose contents need 130
        // stays at 130.
        if (m_pGrid->GetColumnWidth(nCol) < before)
            m_pGrid->SetColumnWidth(nCol, before);
    }
    // Room for a scroll bar is added before the cap. With a 17-pixel bar, columns of 450 in total
    // give a width of 467, while 700 gives 600 and the rest is reached by scrolling.
    const int width = std::min<int>(
        m_pGrid->GetTotalColumnWidth() + ::GetSystemMetrics(SM_CXVSCROLL), kMaxPreviewSize);
    const int height = std::min<int>(
        m_pGrid->GetTotalRowHeight() + ::GetSystemMetrics(SM_CYHSCROLL), kMaxPreviewSize);
    m_pGrid->SetWindowPos(nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (CMindMapView* pView = GetMapView())
        pView->ScrollRectIntoView(CRect(at.x, at.y, at.x + width, at.y + height));
    Activate(true);
    m_pGrid->ShowWindow(SW_SHOW);
}

void CStateExpandOutline::Close()
{
    if (!IsActive())
        return;
    // Activate(false) takes this request up. Deactivating the state directly leaves the flag
    // false, and the map's selection is then not changed.
    m_bSelectOnClose = true;
    Activate(false);
}

void CStateExpandOutline::Activate(bool bActivate)
{
    CState::Activate(bActivate);
    if (bActivate)
        return;
    // Copied and cleared before the early return below, so that a request cannot carry over to a
    // later closing that did not ask for it.
    const bool bSelect = m_bSelectOnClose;
    m_bSelectOnClose = false;
    if (!m_pGrid->GetSafeHwnd())
        return;
    m_pGrid->ShowWindow(SW_HIDE);
    CMindMapBaseDoc* pDocument = GetDocument();
    m_pGrid->SaveColumnState(ColumnStateName(pDocument));
    // A cell edit still open is ended while the grid is bound, before the current row is read and
    // the document is taken away.
    if (CState* pGridState = m_pGrid->GetActiveState())
        pGridState->Activate(false);
    if (bSelect && pDocument) {
        const CCellID cell = m_pGrid->GetFocusCell();
        // A row below 1 gives column -1, then a null cell and no topic, so the selection is left
        // alone.
        const int nColumn = cell.row > 0 ? m_pGrid->GetBranchColumn(cell.row) : -1;
        CGridCellNdBase* pCell = nColumn >= 0 ? m_pGrid->GetNdCell(cell.row, nColumn) : nullptr;
        // Without a current row the map keeps its selection.
        if (CBaseNode* pNode = pCell ? pCell->GetBaseNode() : nullptr) {
            pDocument->CSelectSet::Clear(false);
            Select(pNode, true);
        }
    }
    // Comes last, because finding the current row's topic above needs the filled grid.
    m_pGrid->SetDocument(nullptr, 0);
}

int CStateExpandOutline::LButtonDown(UINT, CPoint& point)
{
    // While the preview is open, a click that reaches this state only closes it, even on another
    // marker; opening that one takes a second click.
    if (IsActive()) {
        Close();
        return 1;
    }
    CTLCollapsedView* pMarker = ExpandOutlineMarkerAt(*this, GetMapDocument(), point);
    auto* pNode = pMarker ? dynamic_cast<CBaseNode*>(pMarker->GetOwner()) : nullptr;
    CPoint corner;
    if (!pNode || !MarkerCorner(pNode, corner))
        return 0;
    ShowPreview(pNode, corner);
    return 1;
}

int CStateExpandOutline::RButtonDown(UINT, CPoint&)
{
    Close();
    return 0;
}

int CStateExpandOutline::DoSetCursor(UINT, UINT)
{
    CMindMapView* pView = GetMapView();
    if (!pView)
        return 0;
    CPoint point;
    ::GetCursorPos(&point);
    // GetCursorPos gives screen coordinates, while the marker test expects a point in the view's
    // client area.
    pView->ScreenToClient(&point);
    if (!ExpandOutlineMarkerAt(*this, GetMapDocument(), point))
        return 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return 1;
}

BOOL CStateExpandOutline::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                               LRESULT& lResult, DWORD dwMsgMapID)
{
    // A zoom closes the preview and still takes place.
    if (uMsg == CMindMapView::WM_SET_ZOOM
        || (uMsg == WM_COMMAND && (LOWORD(wParam) == ID_ZOOM_IN || LOWORD(wParam) == ID_ZOOM_OUT)))
        Close();
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

BOOL CStateExpandOutline::OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The menus' and toolbars' zoom comes as a routed command, not as a window message; with
    // handler information the toolbar only asks whether anyone takes the command.
    if (nCode == CN_COMMAND && !pHandlerInfo && (nID == ID_ZOOM_IN || nID == ID_ZOOM_OUT))
        Close();
    return FALSE;
}

BOOL CStateExpandOutline::PreTranslateMessage(MSG* pMsg)
{
    // Escape in a cell editor ends the edit, not the preview.
    if (!pMsg || pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_ESCAPE || !IsActive()
        || m_pGrid->GetActiveState())
        return FALSE;
    Close();
    return TRUE;
}

void CStateExpandOutline::OnNotify(unsigned int code)
{
    if (!IsActive())
        return;
    // The columns were chosen for one time type, so a preview cannot stay open across a change of
    // it.
    if (code == CMindMapBaseDoc::NOTICE_AFTER_DRAW_NODE
        || code == CMindMapBaseDoc::NOTICE_BEFORE_TIME_TYPE) {
        Close();
        return;
    }
    if (code != CMindMapBaseDoc::NOTICE_MODIFIED)
        return;
    CBaseNode* pNode = m_pGrid->GetRootNode();
    // With no root topic there is nothing left to follow.
    if (!pNode) {
        Close();
        return;
    }
    const Gdiplus::Point fixed = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    CPoint corner;
    // If the topic stays at (120, 40) the window is left alone; at (120, 90) it moves to the
    // marker's new corner. When the marker cannot be found, the old position stays remembered, so
    // the next change tries again.
    if ((fixed.X == m_nMarkerX && fixed.Y == m_nMarkerY) || !MarkerCorner(pNode, corner))
        return;
    m_nMarkerX = fixed.X;
    m_nMarkerY = fixed.Y;
    // SWP_NOSIZE makes the zero width and height ignored, so the preview keeps its size.
    m_pGrid->SetWindowPos(nullptr, corner.x, corner.y, 0, 0,
                          SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}
