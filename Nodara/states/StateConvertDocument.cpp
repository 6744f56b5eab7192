/*
 * Moves a whole map from a root node of one class to a new root of another, and answers the
 * commands that ask for it. OnCmdMsg and RouteViewCommand turn a command into a root class name
 * through TargetOf and hand it to ConvertTo. ConvertTo swaps the root first, then moves topics and
 * external objects over, lays them out, stacks the main topics and only then records the undo
 * step. The outline and Gantt commands convert nothing and are passed on, except that a Gantt
 * command is swallowed when the map has no Gantt chart to show.
 */
#include "states/StateConvertDocument.h"

#include "document/MindMapDoc.h"
#include "res/DocumentRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Layout.h>

#include <afxwin.h>

#include <cstring>
#include <vector>

namespace {

CString RootClass(CMindMapBaseDoc* pDocument)
{
    CDisplayableObject* pRoot = pDocument ? pDocument->GetDocumentNode() : nullptr;
    return pRoot ? pRoot->GetType() : CString();
}

} // namespace

const char* CStateConvertDocument::TargetOf(UINT nID)
{
    switch (nID) {
    case ID_VIEW_AS_MINDMAP:
        return "CMMDocumentNode";
    case ID_VIEW_AS_TOPDOWN:
        return "CTDDocumentNode";
    case ID_VIEW_AS_LEFTRIGHT:
        return "CLRDocumentNode";
    case ID_VIEW_AS_TIMELINE:
        return "CTimeLineDocumentNode";
    default:
        return nullptr;
    }
}

// Looks only for null pointers. A name that no root class bears passes here and is left to
// CreateDocumentNode, whose null result makes ConvertTo return false.
bool CStateConvertDocument::IsStyleAvailable(CMindMapBaseDoc* pDocument, const char* pszClassName)
{
    return pszClassName && pDocument;
}

bool CStateConvertDocument::IsGanttAvailable(CMindMapBaseDoc* pDocument)
{
    return pDocument
           && (pDocument->GetProject()
               || dynamic_cast<CTimeTypeTaskManagement*>(pDocument->GetTimeType()));
}

void CStateConvertDocument::UpdateCommand(CMindMapBaseDoc* pDocument,
                                          std::optional<IDocumentView::ViewKind> nView,
                                          CCmdUI* pCmdUI)
{
    if (!pCmdUI || !pDocument || !pDocument->GetDocumentNode())
        return;
    const UINT nID = pCmdUI->m_nID;
    const char* pszTarget = TargetOf(nID);
    bool bEnable = true;
    // The map styles need a class name, and the time line also a time type in the document. The
    // outline command matches neither branch and stays enabled.
    if (pszTarget)
        bEnable = IsStyleAvailable(pDocument, pszTarget)
                  && (nID != ID_VIEW_AS_TIMELINE || pDocument->GetTimeType());
    else if (nID == ID_VIEW_AS_GANTT)
        bEnable = IsGanttAvailable(pDocument);
    // A missing nView equals none of the kinds, so no item is checked then. In a Gantt or outline
    // window the item of that kind is enabled and checked whatever was worked out above; the Gantt
    // item, for instance, stays enabled there even when IsGanttAvailable says no.
    bool bCheck = false;
    if (nView == IDocumentView::VIEW_MAP)
        bCheck = pszTarget && RootClass(pDocument) == pszTarget;
    else if (nView == IDocumentView::VIEW_GANTT && nID == ID_VIEW_AS_GANTT)
        bEnable = bCheck = true;
    else if (nView == IDocumentView::VIEW_OUTLINE && nID == ID_VIEW_AS_OUTLINE)
        bEnable = bCheck = true;
    pCmdUI->Enable(bEnable);
    pCmdUI->SetCheck(bCheck ? 1 : 0);
}

void CStateConvertDocument::ArrangeMainNodes(CBaseNode* pDocumentNode)
{
    if (!pDocumentNode || pDocumentNode->GetSubNodes().size() < 2)
        return;
    // Copied first: the list is not walked while its members move.
    std::vector<CBaseNode*> mains;
    for (CBaseNode* pMain : pDocumentNode->GetSubNodes())
        mains.push_back(pMain);
    // After a topic is placed, a is its middle and b half its height, so a + b is its lower edge
    // and the next topic starts 50 below it. With heights 100 and 60, the first top is 500 + 0 +
    // 50 = 550 and its lower edge 650; then a = 600, b = 50 and the second top is 700. An odd
    // height loses one unit in the division, which makes the gap 49.
    int a = 500;
    int b = 0;
    for (CBaseNode* pMain : mains) {
        Gdiplus::Rect r;
        pMain->GetFilteredBoundingRect(r, BOUNDS_NO_RELATIONS);
        // The move is an offset from the present rectangle: a topic at X 100 with width 200 moves
        // by 1500 - 100 - 100 = 1300, which puts its middle at 1500.
        pMain->MoveRecursive(Gdiplus::Point(1500 - r.Width / 2 - r.X, a + b - r.Y + 50), true);
        a = a + b + r.Height / 2 + 50;
        b = r.Height / 2;
    }
}

namespace {

UINT UndoTextOf(const char* pszClassName)
{
    const CString name = pszClassName;
    if (name == "CTDDocumentNode")
        return IDS_DOC_CONVERT_TOPDOWN;
    if (name == "CLRDocumentNode")
        return IDS_DOC_CONVERT_LEFTRIGHT;
    if (name == "CTimeLineDocumentNode")
        return IDS_DOC_CONVERT_TIMELINE;
    return IDS_DOC_CONVERT_MINDMAP;
}

/// The wait cursor while a whole map is rebuilt.
class CWaitWhileConverting
{
public:
    explicit CWaitWhileConverting(CCmdTarget* pTarget)
        : m_pTarget(pTarget)
    {
        if (m_pTarget)
            m_pTarget->BeginWaitCursor();
    }
    // Runs on the early returns of ConvertTo too, so the wait cursor ends with them.
    ~CWaitWhileConverting()
    {
        if (m_pTarget)
            m_pTarget->EndWaitCursor();
    }
    CWaitWhileConverting(const CWaitWhileConverting&) = delete;
    CWaitWhileConverting& operator=(const CWaitWhileConverting&) = delete;

private:
    CCmdTarget* m_pTarget;
};

// Switches the layout of the root and its direct topics, not of topics further down; nodes without
// a layout are skipped.
void SetMainLayouts(CDocumentNode* pRoot, bool bEnable)
{
    if (CLayout* pLayout = pRoot->GetLayout())
        pLayout->EnableLayout(bEnable);
    for (CBaseNode* pMain : pRoot->GetSubNodes())
        if (CLayout* pLayout = pMain->GetLayout())
            pLayout->EnableLayout(bEnable);
}

} // namespace

bool CStateConvertDocument::ConvertTo(CMindMapBaseDoc* pDocument, const char* pszClassName,
                                      bool bRecordUndo)
{
    if (!pDocument || !IsStyleAvailable(pDocument, pszClassName))
        return false;
    CWaitWhileConverting wait(pDocument);
    pDocument->CSelectSet::Clear(true);
    auto* pOld = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    if (!pOld)
        return false;
    // A map already in the wanted style gets no new root and no undo step: its main topics are
    // stacked again and the map is shown.
    if (pOld->GetType() == pszClassName) {
        ArrangeMainNodes(pOld);
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->PostMessage(WM_COMMAND, ID_DOC_SHOW_AS_MAP);
        return true;
    }
    CDocumentNode* pNew = pDocument->CreateDocumentNode(pszClassName);
    if (!pNew)
        return false;
    auto* pMapDocument = dynamic_cast<CMindMapDoc*>(pDocument);
    auto* pView =
        pMapDocument ? dynamic_cast<CMindMapView*>(pMapDocument->GetFirstEnabledView()) : nullptr;
    // From here to SetRedraw(TRUE) below there is no return; an added one would have to turn
    // drawing on again, or the view would stay frozen.
    if (pView && pView->GetSafeHwnd())
        pView->SetRedraw(FALSE);

    // pOld is still read after the swap, for its colour, text wrapping, topics and external
    // objects, so it must outlive this call.
    pDocument->SetDocumentNode(pNew);
    pNew->SetBGColor(pOld->GetBGColor());
    const bool bAutoLayout = !pMapDocument || pMapDocument->IsAutoLayout();
    pNew->ForceUpdate(true);
    if (CLayout* pLayout = pNew->GetLayout())
        pLayout->EnableLayout(bAutoLayout);
    pNew->WordWrapText(pOld->WordWrapText());
    for (CBaseNode* pMain :
         std::vector<CBaseNode*>(pOld->GetSubNodes().begin(), pOld->GetSubNodes().end()))
        pNew->InsertBack(pMain);
    if (pView)
        pView->GetObjectsUnderCursor().ClearAll();
    pNew->SetTempFilePath(pOld->GetTempFilePath());
    // An object goes to the new root once the old one has given it up, so a refused removal does
    // not lead to two owners.
    for (CDisplayableObject* pObject : std::vector<CDisplayableObject*>(
             pOld->GetExternalObjectList().begin(), pOld->GetExternalObjectList().end()))
        if (pOld->RemoveExternalObject(pObject))
            pNew->AddExternalObject(pObject);
    pNew->ForceUpdate(false);

    if (bAutoLayout) {
        pDocument->UpdateDirtyObjects();
    } else {
        // A map without automatic layout is laid out once in its new style.
        SetMainLayouts(pNew, true);
        // The layouts must stay on until AutoArrange is done; they go off again afterwards because
        // the document has automatic layout turned off.
        pNew->AutoLayout();
        pDocument->UpdateDirtyObjects();
        if (CLayout* pLayout = pNew->GetLayout())
            pLayout->AutoArrange();
        SetMainLayouts(pNew, false);
    }
    // Comes after the layout, because the stacking depends on the topics' final sizes.
    ArrangeMainNodes(pNew);
    pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    // Saved once the topics stand in their final places, so the undo step holds the finished map.
    if (bRecordUndo)
        pDocument->SaveState(pDocument->GetAppString(UndoTextOf(pszClassName)));
    else
        pDocument->UpdateDirtyObjects();
    if (pView && pView->GetSafeHwnd()) {
        CBaseNode* pFirst = pNew->GetSubNodes().empty() ? nullptr : pNew->GetSubNodes().front();
        // A time line shows no main topic: the line itself is what the view is to show.
        if (pFirst && !pNew->IsObjectVisible(pFirst))
            pView->CenterOnObject(pNew);
        else if (pFirst)
            pView->CenterOnObject(pFirst);
        else
            pView->ZoomToFit(100);
        pView->SetRedraw(TRUE);
        pView->Invalidate();
    }
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, ID_DOC_SHOW_AS_MAP);
    return true;
}

BOOL CStateConvertDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                     AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // MFC passes handler info when it asks who would handle a command instead of running it; this
    // state names no handler then.
    if (pHandlerInfo)
        return FALSE;
    if (nID != ID_VIEW_AS_MINDMAP && nID != ID_VIEW_AS_TOPDOWN && nID != ID_VIEW_AS_LEFTRIGHT
        && nID != ID_VIEW_AS_OUTLINE && nID != ID_VIEW_AS_TIMELINE && nID != ID_VIEW_AS_GANTT)
        return FALSE;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return FALSE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (!pDocument->GetDocumentNode())
            return TRUE;
        const bool bMapView =
            dynamic_cast<CMindMapView*>(pDocument->GetFirstEnabledView()) != nullptr;
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (bMapView && pCmdUI && nID == ID_VIEW_AS_GANTT) {
            // In the map the Gantt item keeps its enable state and shows no check.
            pCmdUI->Enable(IsGanttAvailable(pDocument));
            pCmdUI->SetCheck(0);
        } else {
            UpdateCommand(pDocument,
                          bMapView ? std::optional(IDocumentView::VIEW_MAP) : std::nullopt, pCmdUI);
        }
        return TRUE;
    }
    if (nCode != CN_COMMAND || IsOtherStateActive())
        return FALSE;
    if (const char* pszTarget = TargetOf(nID)) {
        ConvertTo(pDocument, pszTarget);
        return TRUE; // a style the map cannot take does nothing
    }
    // TRUE ends the routing, so a map without a Gantt chart is not switched to that view.
    if (nID == ID_VIEW_AS_GANTT && !IsGanttAvailable(pDocument))
        return TRUE;
    return FALSE;
}

BOOL CStateConvertDocument::RouteViewCommand(CView* pView, IDocumentView::ViewKind nView, UINT nID,
                                             int nCode, void* pExtra,
                                             AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (pHandlerInfo)
        return FALSE;
    if (nID != ID_VIEW_AS_MINDMAP && nID != ID_VIEW_AS_TOPDOWN && nID != ID_VIEW_AS_LEFTRIGHT
        && nID != ID_VIEW_AS_OUTLINE && nID != ID_VIEW_AS_TIMELINE && nID != ID_VIEW_AS_GANTT)
        return FALSE;
    auto* pDocument = dynamic_cast<CMindMapBaseDoc*>(pView ? pView->GetDocument() : nullptr);
    if (!pDocument || !pDocument->GetDocumentNode())
        return FALSE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        UpdateCommand(pDocument, nView, static_cast<CCmdUI*>(pExtra));
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    if (const char* pszTarget = TargetOf(nID)) {
        ConvertTo(pDocument, pszTarget);
        return TRUE;
    }
    if (nID == ID_VIEW_AS_GANTT && !IsGanttAvailable(pDocument))
        return TRUE;
    return FALSE; // the document switches the view
}
