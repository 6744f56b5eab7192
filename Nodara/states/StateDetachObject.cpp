/*
 * Raises selected sub-branches and floating objects to the map's root, or copies the selected
 * branch into a new map. OnCmdMsg sends both commands either to an update method or to the method
 * that carries them out. Detach works in place and saves one undo step for the whole selection.
 * DetachAsNewDocument takes the selection as bytes from this view's clipboard state, runs File New
 * and lets the new view's clipboard state insert them, so the system clipboard plays no part.
 */
#include "states/StateDetachObject.h"

#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/MindMapView.h"
#include "states/StateClipboard.h"
#include "states/internal/WaitCursorScope.h"

#include <NdBase/BranchView.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>

#include <afxwin.h>

#include <platform/TypeName.h>

#include <vector>

namespace {

// Compares exact class names, so an object of a class derived from these two does not count.
bool DetachObjectIsFloating(const CString& type)
{
    return type == "CFloatingImageView" || type == "CNoteTextView";
}

IMapFrame* DetachObjectMainFrame()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? IMapFrame::Of(pApp->m_pMainWnd) : nullptr;
}

} // namespace

BOOL CStateDetachObject::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_STATE_DETACH_BRANCH && nID != ID_DETACH_AS_NEW_MAP)
        return FALSE;
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (!pCmdUI)
            return TRUE;
        if (nID == ID_STATE_DETACH_BRANCH)
            UpdateDetach(pCmdUI);
        else
            UpdateDetachAsNewDocument(pCmdUI);
    } else if (nCode == static_cast<int>(CN_COMMAND)) {
        if (nID == ID_STATE_DETACH_BRANCH)
            Detach();
        else
            DetachAsNewDocument();
    }
    return TRUE;
}

void CStateDetachObject::UpdateDetach(CCmdUI* pCmdUI)
{
    CMindMapDoc* pDocument = GetMapDocument();
    bool bEnable = false;
    if (pDocument && pDocument->GetCount() == 1) {
        CDisplayableObject* pObject = pDocument->GetAt(1);
        const CString type = platform::TypeName(typeid(*pObject));
        // An object the root already owns is detached, so the command is off for it.
        bEnable = pObject->GetOwner() != pDocument->GetDocumentNode()
                  && (type == "CNode" || DetachObjectIsFloating(type));
    }
    pCmdUI->Enable(bEnable);
}

void CStateDetachObject::UpdateDetachAsNewDocument(CCmdUI* pCmdUI)
{
    CMindMapDoc* pDocument = GetMapDocument();
    bool bEnable = false;
    if (pDocument && pDocument->GetCount() == 1) {
        auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(1));
        // The cast also accepts classes derived from CNode, where UpdateDetach asks for exactly
        // that class.
        bEnable = pNode && pNode->GetLevel() != 1 && pNode != pDocument->GetDrawNode();
    }
    pCmdUI->Enable(bEnable);
}

void CStateDetachObject::Detach()
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pRoot = pDocument ? dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode()) : nullptr;
    if (!pRoot)
        return;
    CWaitCursorScope wait(pDocument);
    // Detaching changes owners, and with them what the selection walk would see next.
    std::vector<CDisplayableObject*> selected;
    // The selection counts from 1, so its last object is at GetCount().
    for (int i = 1; i <= pDocument->GetCount(); ++i)
        selected.push_back(pDocument->GetAt(i));
    bool bChanged = false;
    for (CDisplayableObject* pObject : selected) {
        if (pObject->GetOwner() == pRoot)
            continue;
        const CString type = platform::TypeName(typeid(*pObject));
        if (DetachObjectIsFloating(type)) {
            auto* pNode = dynamic_cast<CBaseNode*>(pObject->GetOwner());
            // The root takes the object only after its topic has let go of it, so it has one owner
            // at a time.
            if (pNode && pNode->RemoveExternalObject(pObject)) {
                pRoot->AddExternalObject(pObject);
                pObject->Update(DIRTY_APPEARANCE);
                bChanged = true;
            }
        } else if (auto* pNode = dynamic_cast<CNode*>(pObject); pNode && type == "CNode") {
            pDocument->ResetClippingRegion();
            // The branch view is unhooked before it is deleted, so that the topic keeps no pointer
            // to a dead object.
            if (CBranchView* pBranch = pNode->GetBranchView()) {
                pNode->SetBranchView(nullptr);
                pBranch->Delete();
            }
            pNode->SetCollapsed(false);
            pRoot->InsertBack(pNode);
            // The branch is arranged once at its new place; after that its layout follows the
            // document's automatic-layout setting.
            if (CLayout* pLayout = pNode->GetLayout()) {
                pLayout->AutoArrange();
                pLayout->EnableLayout(pDocument->IsAutoLayout());
            }
            bChanged = true;
        }
    }
    if (bChanged) {
        // The objects under the cursor may include a branch view deleted above.
        if (CMindMapView* pView = GetMapView())
            pView->GetObjectsUnderCursor().ClearAll();
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_DETACH_SUB_BRANCH));
        if (CMindMapView* pView = GetMapView())
            pView->InvalidateDirtyRegion();
    }
}

void CStateDetachObject::DetachAsNewDocument()
{
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    auto* pCopier = dynamic_cast<CStateClipboard*>(LookupState("CStateClipboard"));
    if (!pDocument || !pView || !pCopier || !pDocument->GetDocumentNode())
        return;
    IDocumentApp& app = GetDocumentApp();
    const CString folder = app.GetProfileString("Options", "TemplatePath", "");
    if (folder.IsEmpty())
        return;
    // The template is picked by root class: a CTDDocumentNode map gives the folder plus "Clean
    // Topdown.ndt". No separator is added, so the stored folder must end with one. Other roots,
    // such as a time line, return before a new map is made.
    const CString style = platform::TypeName(typeid(*pDocument->GetDocumentNode()));
    CString name;
    if (style == "CMMDocumentNode")
        name = "Clean Mindmap";
    else if (style == "CTDDocumentNode")
        name = "Clean Topdown";
    else if (style == "CLRDocumentNode")
        name = "Clean LeftRight";
    else
        return;
    // Taken before File New, which may change the selection's view.
    const std::vector<BYTE> branch = pCopier->StoreSelection();
    if (branch.empty())
        return;

    // The template is a setting of the application, so the former value is put back for later uses
    // of File New.
    const CString previous = app.GetNewDocumentTemplate();
    app.SetNewDocumentTemplate(folder + name + ".ndt");
    app.RunFileNew();
    app.SetNewDocumentTemplate(previous);

    // Only a map that File New really made takes the branch.
    IMapFrame* pFrame = DetachObjectMainFrame();
    auto* pNewView = pFrame ? dynamic_cast<CMindMapView*>(pFrame->GetActiveMapView()) : nullptr;
    if (!pNewView || pNewView == pView)
        return;
    auto* pNewDocument = pNewView->GetMapDocument();
    auto* pNewRoot =
        pNewDocument ? dynamic_cast<CBaseNode*>(pNewDocument->GetDocumentNode()) : nullptr;
    // The clipboard state of the new view does the inserting, since the one found above belongs to
    // the old view.
    auto* pPaster = dynamic_cast<CStateClipboard*>(pNewView->LookupHook("CStateClipboard"));
    if (!pNewRoot || pNewDocument == pDocument || !pPaster)
        return;
    pNewDocument->SetLanguage(pDocument->GetLanguage());

    // The branch is the new map's only main topic: the template's own topic goes.
    pNewDocument->CSelectSet::Clear(false);
    pNewView->GetObjectsUnderCursor().ClearAll();
    // Walks a copy, as deleting a topic changes the root's list.
    for (CBaseNode* pMain :
         std::vector<CBaseNode*>(pNewRoot->GetSubNodes().begin(), pNewRoot->GetSubNodes().end()))
        pMain->Delete();
    pPaster->InsertTransferData(branch.data(), static_cast<LONG>(branch.size()), pNewRoot, true);
    pNewDocument->UpdateDirtyObjects();
    if (pNewRoot->GetSubNodes().empty())
        return;
    auto* pMain = dynamic_cast<CNode*>(pNewRoot->GetSubNodes().front());
    if (pMain) {
        if (CBranchView* pBranch = pMain->GetBranchView()) {
            pMain->SetBranchView(nullptr);
            pBranch->Delete();
        }
        if (CLayout* pLayout = pMain->GetLayout())
            pLayout->AutoArrange();
        pNewDocument->UpdateDirtyObjects();
    }
    pNewView->InvalidateDirtyRegion();
    if (pMain)
        pNewView->ScrollObjectIntoView(pMain);
    // Emptying the undo list keeps undo from going back to the template's topic. The class name
    // picks this Clear over the one of CSelectSet, which the document also has.
    pNewDocument->CUndoManager::Clear();
}
