/*
 * Moves branches by dragging them, or by Ctrl with an arrow key. LButtonDown only notes the
 * pressed node; MouseMove activates the state once the pointer is far enough away and keeps the
 * candidate and location current for DoSetCursor, Draw and LButtonUp. The release then attaches
 * the selection to a node, shifts it freely or inserts it beside the candidate, and
 * Activate(false) clears the gesture and its preview. The same three moves can be requested by
 * messages through PreTranslateMessage. Drag distances are taken between points converted by
 * PaperToVDoc, not between client points.
 */
#include "states/StateBranchMove.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/DrawingEngine.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>

#include <afxwin.h>

#include <cmath>
#include <vector>

namespace {

bool KeyDown(int nVirtKey)
{
    // The high bit tells that the key is down, the low bit only its toggle state. GetKeyState
    // matches the message being handled, not the keyboard at this instant.
    return (::GetKeyState(nVirtKey) & 0x8000) != 0;
}

double Length(CSize size)
{
    return std::hypot(static_cast<double>(size.cx), static_cast<double>(size.cy));
}

// Location 0 means onto the target itself, any other value beside it. A target that is null or has
// no layout refuses.
bool IsValidMove(CBaseNode* pTarget, CBaseNode* pNode, int nLocation)
{
    CLayout* pLayout = pTarget ? pTarget->GetLayout() : nullptr;
    return pLayout && pLayout->IsValidMove(pTarget, pNode, nLocation);
}

void SetCursorResource(UINT nID, LPCSTR fallback)
{
    // A missing cursor resource falls back to the system cursor.
    HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nID));
    ::SetCursor(hCursor ? hCursor : ::LoadCursor(nullptr, fallback));
}

/// Switches the undo recording off for its lifetime, as the preview of a drag is no edit.
class CUndoPause
{
public:
    explicit CUndoPause(CMindMapDoc* pDocument)
        : m_pDocument(pDocument)
        , m_bWasOn(pDocument && pDocument->DirtyObject(nullptr)) // answers whether it records
    {
        // If recording was already off, the destructor leaves it off, so of two nested pauses only
        // the outer one switches it on again.
        if (m_bWasOn)
            m_pDocument->DisableUndo();
    }
    ~CUndoPause()
    {
        if (m_bWasOn)
            m_pDocument->EnableUndo(true);
    }
    // A destroyed copy would switch recording on while the original pause still runs.
    CUndoPause(const CUndoPause&) = delete;
    CUndoPause& operator=(const CUndoPause&) = delete;

private:
    CMindMapDoc* m_pDocument;
    bool m_bWasOn;
};

/// The wait cursor while a move runs.
class CWaitScope
{
public:
    // The document must not be null; the moves check it before they create the scope. The
    // destructor ends the wait cursor on each way out.
    explicit CWaitScope(CMindMapDoc* pDocument)
        : m_pDocument(pDocument)
    {
        m_pDocument->BeginWaitCursor();
    }
    ~CWaitScope() { m_pDocument->EndWaitCursor(); }
    CWaitScope(const CWaitScope&) = delete;
    CWaitScope& operator=(const CWaitScope&) = delete;

private:
    CMindMapDoc* m_pDocument;
};

} // namespace

CStateBranchMove::CStateBranchMove()
{
    m_clrHighlight = Gdiplus::Color(0xFF1E90FF);
}

CStateBranchMove::~CStateBranchMove() = default;

CNode* CStateBranchMove::NodeUnderCursor() const
{
    return dynamic_cast<CNode*>(ObjectUnderCursor({"CNode"}));
}

// For Draw, which is given no mouse point. Without a document the point stays unconverted.
Gdiplus::Point CStateBranchMove::CursorInMap() const
{
    CPoint point;
    ::GetCursorPos(&point);
    if (HWND hWnd = GetViewWindow())
        ::ScreenToClient(hWnd, &point);
    CMindMapDoc* pDocument = GetMapDocument();
    return pDocument ? pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y))
                     : Gdiplus::Point(point.x, point.y);
}

bool CStateBranchMove::WantsActivation()
{
    return KeyDown(VK_LBUTTON) && !IsOtherStateActive() && NodeUnderCursor();
}

int CStateBranchMove::LButtonDown(UINT, CPoint& point)
{
    if (!WantsActivation())
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    m_pDragNode = NodeUnderCursor();
    if (!m_pDragNode || !pDocument)
        return 0;
    // Counted, not set: a drag needs exactly one press. A second press without a release between
    // makes it 2, which MouseMove does not start from and LButtonUp resets to 0.
    ++m_nPressed;
    m_nLocation = 0;
    m_pCandidate = nullptr;
    // Kept in the same coordinates as the later points that are subtracted from it.
    const Gdiplus::Point press = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    m_ptPress = CPoint(press.X, press.Y);
    m_szDrag = CSize(0, 0);
    return 0;
}

int CStateBranchMove::MouseMove(UINT nFlags, CPoint& point)
{
    const bool bActive = IsActive();
    if (!bActive && !(nFlags & MK_LBUTTON))
        m_nPressed = 0; // a release another state took
    // A pressed node keeps the gesture even when a quick move already left it.
    if (!bActive && !WantsActivation() && !(m_nPressed == 1 && (nFlags & MK_LBUTTON)))
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pDocument || !pView)
        return 0;
    if (bActive && !(nFlags & MK_LBUTTON)) {
        Activate(false); // released where the view did not see it
        return 0;
    }
    // The manager needs no null check here, as IsActive is true only with one.
    if (bActive)
        GetStateManager()->StartTimer(TIMER_DRAG_SCROLL, this,
                                      static_cast<UINT>(m_nScrollInterval));
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    // The whole way from the press, not the step since the last move, so LButtonUp can hand it to
    // MoveSelectionBy as it is.
    m_szDrag = CSize(at.X - m_ptPress.x, at.Y - m_ptPress.y);
    if (!bActive) {
        // A distance of exactly kStartDistance does not start the drag yet. Once it is exceeded,
        // this same move goes on to look for a target.
        if (m_nPressed != 1 || Length(m_szDrag) <= kStartDistance)
            return 0;
        Activate(true);
    }
    if (!m_pDragNode)
        return 0;

    CNode* pUnder = NodeUnderCursor();
    // A candidate exists only while the cursor is over no node. The location is not reset with it,
    // so the other methods use 0 over a node instead of m_nLocation.
    m_pCandidate = nullptr;
    if (!pUnder && m_nPressed == 1) {
        CBaseNode* pDrawNode = dynamic_cast<CBaseNode*>(pDocument->GetDrawNode());
        m_pCandidate =
            pDrawNode ? dynamic_cast<CNode*>(pDrawNode->FindClosestNodeFromPoint(at)) : nullptr;
        if (m_pCandidate) {
            const Gdiplus::Point centre = m_pCandidate->GetFixedPosition(Gdiplus::Point(0, 0));
            // One bit for each axis: 8 when the cursor's Y is larger than the candidate's, else 4;
            // 2 when its X is larger, else 1. With the candidate at (100, 50) and the cursor at
            // (130, 20) this gives 4 | 2 = 6. Equal coordinates count as 4 and 1.
            m_nLocation = (centre.Y < at.Y ? 8 : 4) | (centre.X < at.X ? 2 : 1);
        }
    }
    // Over its own branch the drag has no target, and no reason to scroll.
    if (pUnder && (pUnder == m_pDragNode || pUnder->IsParent(m_pDragNode))) {
        // Both flags are off just for the base call below and are set again after it.
        m_bHighlightTargets = false;
        m_bScrollEnabled = 0;
    }
    // Beside a candidate the highlight goes to the topic that would become the parent.
    CDisplayableObjectList& underCursor = pView->GetObjectsUnderCursor();
    // Remembered so that the entry can be taken out again after the base call; left in the list,
    // the parent would pass for a node under the cursor.
    CBaseNode* pParent = nullptr;
    if (m_pCandidate && !pUnder && IsValidMove(m_pCandidate, m_pDragNode, m_nLocation)) {
        pParent = m_pCandidate->GetParentNode();
        underCursor.AddObject(pParent);
    }
    CStateTextSelector::MouseMove(nFlags, point);
    if (pParent)
        underCursor.RemoveObject(pParent);
    m_bHighlightTargets = true;
    m_bScrollEnabled = 1;
    // Has Draw paint the preview at the new place, without erasing the background first.
    pView->Invalidate(FALSE);
    return 0;
}

int CStateBranchMove::DoSetCursor(UINT, UINT)
{
    if (!IsActive() || !m_pDragNode)
        return 0;
    // Stays true where no target is asked, as over empty space with a main topic, which can be
    // dropped there freely.
    bool bAllowed = true;
    if (CNode* pUnder = NodeUnderCursor())
        bAllowed = IsValidMove(pUnder, m_pDragNode, 0);
    else if (m_pCandidate && m_pDragNode->GetLevel() != 1)
        bAllowed = IsValidMove(m_pCandidate, m_pDragNode, m_nLocation);
    if (bAllowed)
        SetCursorResource(kAllowedCursor, IDC_ARROW);
    else
        SetCursorResource(kRefusedCursor, IDC_NO);
    return 1;
}

int CStateBranchMove::LButtonUp(UINT, CPoint& point)
{
    // Compares the count before lowering it. A count of 1 becomes 0 and the release goes on; 2
    // would leave 1, and a release without a press -1, so both are set to 0 and ignored.
    if (m_nPressed-- != 1) {
        m_nPressed = 0;
        return 0;
    }
    CMindMapDoc* pDocument = GetMapDocument();
    if (!IsActive() || !pDocument)
        return 0;
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
    m_szDrag = CSize(at.X - m_ptPress.x, at.Y - m_ptPress.y);
    CNode* pUnder = NodeUnderCursor();
    // The distance is tested again, so dragging back close to the press point and releasing there
    // moves nothing.
    if (Length(m_szDrag) > kStartDistance && m_pDragNode) {
        // A candidate still set here means the last mouse move was over empty space, so the
        // release is not taken as a drop onto this node.
        if (pUnder && pUnder != m_pDragNode) {
            if (!m_pCandidate)
                AttachSelectionTo(pUnder);
        } else if (!pUnder) {
            const bool bAuto = pDocument->IsAutoLayout();
            const int nLevel = m_pDragNode->GetLevel();
            // With automatic layout only level 1 is placed freely, without it level 2 as well.
            // Deeper nodes go beside the candidate, which without automatic layout must be below
            // level 2 itself: a level 3 node released near a level 2 candidate then stays where it
            // was.
            if ((bAuto && nLevel == 1) || (!bAuto && nLevel <= 2))
                MoveSelectionBy(m_szDrag.cx, m_szDrag.cy);
            else if (m_pCandidate && (bAuto || m_pCandidate->GetLevel() > 2))
                InsertSelectionBeside(m_pCandidate, m_nLocation);
        }
    }
    // Comes after the move because it clears the drag node and the candidate.
    Activate(false);
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 0;
}

void CStateBranchMove::Activate(bool bActivate)
{
    CStateTextSelector::Activate(bActivate);
    if (bActivate)
        return;
    m_nPressed = 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    m_pCandidate = nullptr;
    m_pDragNode = nullptr;
    CMindMapDoc* pDocument = GetMapDocument();
    // The id is null when Draw has shown no preview, so there is nothing to take back.
    if (m_previewId == ID_NULL_OBJECT || !pDocument)
        return;
    if (auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode())) {
        CUndoPause pause(pDocument);
        pRoot->EndInsertNotification(m_previewId);
    }
    // Cleared so that a second deactivation does not end the same preview again and the next drag
    // begins without one.
    m_previewId = ID_NULL_OBJECT;
    if (HWND hWnd = GetViewWindow())
        ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CStateBranchMove::Draw(CDrawingEngine* pEngine)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!IsActive() || m_nPressed != 1 || !m_pDragNode || !pEngine || !pDocument)
        return;
    // Over a node the preview shows attaching, with location 0; elsewhere it shows inserting
    // beside the candidate. A main topic gets none there, as it is shifted freely.
    CBaseNode* pTarget = NodeUnderCursor();
    int nLocation = 0;
    if (!pTarget) {
        pTarget = m_pCandidate;
        nLocation = m_nLocation;
        if (!pTarget || m_pDragNode->GetLevel() == 1)
            return;
    }
    if (!IsValidMove(pTarget, m_pDragNode, nLocation))
        return;
    // Follows the condition in LButtonUp, which without automatic layout does not insert beside a
    // candidate of level 1 or 2.
    if (!pDocument->IsAutoLayout() && nLocation != 0
        && (!m_pCandidate || m_pCandidate->GetLevel() <= 2))
        return;
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    Gdiplus::Graphics* pGraphics = pEngine->GetTopGraphics(eGraphicBitmap);
    if (!pRoot || !pGraphics)
        return;
    // Scale, unit and smoothing are changed for the preview only; without the restore they would
    // carry over to later painting on the same graphics.
    const Gdiplus::GraphicsState saved = pGraphics->Save();
    // The zoom is a percentage: 150 gives a page scale of 1.5.
    pGraphics->SetPageScale(pEngine->GetZoomFactor() * 0.01f);
    pGraphics->SetPageUnit(Gdiplus::UnitPixel);
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const Gdiplus::PointF offset = pEngine->GetBitmapOffset();
    const Gdiplus::Point cursor = CursorInMap();
    {
        // Activate(false) later ends this preview by the same m_previewId.
        CUndoPause pause(pDocument);
        pRoot->ShowInsertNotification(
            m_pDragNode, pTarget, nLocation, pGraphics,
            Gdiplus::Point(static_cast<int>(offset.X), static_cast<int>(offset.Y)), cursor,
            m_previewId);
    }
    pGraphics->Restore(saved);
}

int CStateBranchMove::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    // The arrows alone are left to others. With Ctrl, 1 is returned only when the branch moved, so
    // a key without effect is passed on too.
    if (!KeyDown(VK_CONTROL))
        return 0;
    switch (nChar) {
    case VK_LEFT:
        return MoveByKey(kLeft) ? 1 : 0;
    case VK_RIGHT:
        return MoveByKey(kRight) ? 1 : 0;
    case VK_UP:
        return MoveByKey(kUp) ? 1 : 0;
    case VK_DOWN:
        return MoveByKey(kDown) ? 1 : 0;
    default:
        return 0;
    }
}

BOOL CStateBranchMove::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (!IsActive())
        return 0;
    // While dragging, what would change the map waits.
    CCmdUI* pCmdUI =
        nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) ? static_cast<CCmdUI*>(pExtra) : nullptr;
    // No command is exempt here, unlike in brainstorm mode.
    return BlockCommand(nID, pCmdUI, -1);
}

BOOL CStateBranchMove::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->hwnd != GetViewWindow())
        return 0;
    switch (pMsg->message) {
    case WM_MOVE_SELECTION: {
        // Signed words: a selection can be moved left and up as well.
        const int dx = static_cast<short>(LOWORD(pMsg->lParam));
        // The cast to short keeps the sign: a word of 0xFFF6 becomes -10 instead of 65526.
        const int dy = static_cast<short>(HIWORD(pMsg->lParam));
        return MoveSelectionBy(dx, dy) ? 1 : 0;
    }
    // PreTranslateMessage sees only queued messages, so the request has to be posted, and the node
    // in wParam must still exist when it is fetched.
    case WM_INSERT_SELECTION:
        return InsertSelectionBeside(reinterpret_cast<CNode*>(pMsg->wParam),
                                     static_cast<int>(pMsg->lParam))
                   ? 1
                   : 0;
    case WM_ATTACH_SELECTION:
        return AttachSelectionTo(reinterpret_cast<CNode*>(pMsg->wParam)) ? 1 : 0;
    default:
        return 0;
    }
}

bool CStateBranchMove::MoveByKey(int nDirection)
{
    CMindMapDoc* pDocument = GetMapDocument();
    // Works on exactly one selected object; with none or several the key does nothing.
    if (!pDocument || pDocument->GetCount() != 1)
        return false;
    auto* pNode = dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
    CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
    // A node without a parent has no layout to move in, and the node a filtered view is drawn from
    // stays in place.
    if (!pParent || (pDocument->IsViewFiltered() && pNode == pDocument->GetDrawNode()))
        return false;
    CLayout* pLayout = pParent->GetLayout();
    if (!pLayout)
        return false;
    CBaseNode* pNeighbour = nullptr;
    UINT nDescription = 0;
    switch (nDirection) {
    case kLeft:
        pNeighbour = pLayout->GetLeftNode(pNode, false);
        nDescription = IDS_STATE_MOVE_BRANCH_LEFT;
        break;
    case kRight:
        pNeighbour = pLayout->GetRightNode(pNode, false);
        nDescription = IDS_STATE_MOVE_BRANCH_RIGHT;
        break;
    case kUp:
        pNeighbour = pLayout->GetTopNode(pNode, false);
        nDescription = IDS_STATE_MOVE_BRANCH_UP;
        break;
    case kDown:
        pNeighbour = pLayout->GetBottomNode(pNode, false);
        nDescription = IDS_STATE_MOVE_BRANCH_DOWN;
        break;
    default:
        return false;
    }
    // No neighbour on that side, so the node is already at the edge and the key is passed on.
    if (!pNeighbour)
        return false;
    // The direction doubles as the location argument, so the direction constants must keep values
    // that Insert understands.
    pLayout->Insert(pNeighbour, pNode, nDirection);
    // Nothing pending means the layout changed nothing, and no undo step is saved.
    if (!pDocument->HasPendingChanges())
        return false;
    pDocument->UpdateDirtyObjects();
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    pDocument->SaveState(pDocument->GetAppString(nDescription));
    return true;
}

// Relies on the caller having checked the document. Without pending changes it neither notifies
// nor saves an undo step, so a move without effect leaves no trace in the history.
void CStateBranchMove::FinishMove(UINT nDescription)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument->HasPendingChanges())
        return;
    pDocument->UpdateDirtyObjects();
    pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    pDocument->SaveState(pDocument->GetAppString(nDescription));
}

bool CStateBranchMove::MoveSelectionBy(int dx, int dy)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return false;
    CWaitScope wait(pDocument);
    // MoveRecursive runs for each selected node, so a topic listed together with its ancestor
    // would be shifted twice.
    pDocument->ReduceSelection(true);
    std::vector<CDisplayableObject*> selected;
    for (int n = 1; n <= pDocument->GetCount(); ++n)
        selected.push_back(pDocument->GetAt(n));
    for (CDisplayableObject* pObject : selected) {
        if (auto* pNode = dynamic_cast<CBaseNode*>(pObject)) {
            pDocument->ResetClippingRegion();
            pNode->MoveRecursive(Gdiplus::Point(dx, dy), true);
        } else if (pObject) {
            pObject->Move(Gdiplus::Point(dx, dy), true);
        }
    }
    // Asked before FinishMove, which works off the pending changes, so that the answer still
    // describes this move.
    const bool bChanged = pDocument->HasPendingChanges();
    FinishMove(IDS_STATE_MOVE);
    if (bChanged)
        pDocument->SetModifiedFlag();
    return true;
}

bool CStateBranchMove::AttachSelectionTo(CNode* pTarget)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pTarget)
        return false;
    CWaitScope wait(pDocument);
    // The selection is copied first, from index 1 up to the count, so that the loop does not
    // depend on it while nodes move.
    std::vector<CDisplayableObject*> selected;
    for (int n = 1; n <= pDocument->GetCount(); ++n)
        selected.push_back(pDocument->GetAt(n));
    for (CDisplayableObject* pObject : selected) {
        if (auto* pNode = dynamic_cast<CBaseNode*>(pObject)) {
            // A node that is already a child of the target keeps its place among its siblings.
            if (pNode == pTarget || pNode->GetParentNode() == pTarget)
                continue;
            pDocument->ResetClippingRegion();
            if (pTarget->IsParent(pNode) || pTarget == pNode)
                continue; // not into its own branch
            // Opened so that the attached branch does not vanish into a collapsed one.
            if (pTarget->IsCollapsed())
                pTarget->SetCollapsed(false);
            if (CLayout* pLayout = pTarget->GetLayout())
                pLayout->Insert(pTarget, pNode, 0);
        } else if (auto* pOwner =
                       pObject ? dynamic_cast<CBaseNode*>(pObject->GetOwner()) : nullptr) {
            // A floating object goes along unless its topic moves anyway.
            if (pDocument->IsSelected(pOwner) || pOwner == pTarget)
                continue;
            // Added to the target only after its old owner has let it go, so it does not end up
            // with two owners.
            if (pOwner->RemoveExternalObject(pObject)) {
                pTarget->AddExternalObject(pObject);
                pObject->Update(DIRTY_APPEARANCE);
            }
        }
    }
    FinishMove(IDS_STATE_MOVE);
    pDocument->SetModifiedFlag();
    return true;
}

bool CStateBranchMove::InsertSelectionBeside(CNode* pCandidate, int nLocation)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pCandidate)
        return false;
    CWaitScope wait(pDocument);
    std::vector<CDisplayableObject*> selected;
    for (int n = 1; n <= pDocument->GetCount(); ++n)
        selected.push_back(pDocument->GetAt(n));
    for (CDisplayableObject* pObject : selected) {
        auto* pNode = dynamic_cast<CBaseNode*>(pObject);
        // Objects that are not nodes are skipped here, while AttachSelectionTo takes them along.
        if (!pNode || pNode == pCandidate || pCandidate->IsParent(pNode))
            continue; // not beside a topic of its own branch
        pDocument->ResetClippingRegion();
        // The candidate only marks the place; the node goes into the layout of the candidate's
        // parent. A candidate without a parent has no place beside it.
        CBaseNode* pParent = pCandidate->GetParentNode();
        if (!pParent)
            continue;
        if (pParent->IsCollapsed())
            pParent->SetCollapsed(false);
        if (CLayout* pLayout = pParent->GetLayout())
            pLayout->Insert(pCandidate, pNode, nLocation);
    }
    FinishMove(IDS_STATE_MOVE);
    // True tells that the request was handled, even if each selected object was skipped.
    return true;
}
