/*
 * Handles two Ctrl shortcuts that change the selection directly. The key handler checks for the
 * document once, and both helpers rely on that check.
 */
#include "states/StateGeneric.h"

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"

#include <NdBase/Node.h>

#include <afxwin.h>

#include <list>

int CStateGeneric::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (!(::GetKeyState(VK_CONTROL) & 0x8000) || !GetMapDocument())
        return 0;
    if (nChar == 'A') {
        SelectAll();
        return 1;
    }
    if (nChar == VK_HOME) {
        GoToMainNode();
        return 1;
    }
    return 0;
}

void CStateGeneric::SelectAll()
{
    CMindMapDoc* pDocument = GetMapDocument();
    CDisplayableObject* pRoot = pDocument->GetDocumentNode();
    if (!pRoot)
        return;
    std::list<CDisplayableObject*> found;
    pRoot->HitTest(Gdiplus::Rect(0, 0, 100000, 100000), found, true);
    if (found.empty())
        return;
    // The old selection is dropped only once something was found. It also has to be empty for the
    // loop below, because ToggleSelect would deselect an object that is still selected.
    pDocument->CSelectSet::Clear(false);
    pDocument->ResetClippingRegion();
    // Notices are held back during the loop, so the listeners hear of the new selection once and
    // not for each object.
    pDocument->HoldBackNotices(true);
    for (CDisplayableObject* pObject : found)
        pDocument->ToggleSelect(pObject, false);
    pDocument->UpdateDirtyObjects();
    if (CMindMapView* pView = GetMapView(); pView && pView->GetSafeHwnd())
        pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pDocument->NotifyWindows(CSelectSet::SELECTION_ADDED); // ends the hold-back
}

void CStateGeneric::GoToMainNode()
{
    CMindMapDoc* pDocument = GetMapDocument();
    // A single selected topic supplies its own main topic through GetNode(1). With several objects
    // or another kind selected, the drawn node decides below.
    if (pDocument->GetCount() == 1) {
        if (auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(1))) {
            CBaseNode* pMain = pNode->GetNode(1);
            pDocument->CSelectSet::Clear(false);
            Select(pMain, true);
            return;
        }
    }
    CDisplayableObject* pDrawn = pDocument->GetDrawNode();
    auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
    // When the document's root itself is drawn, its first subtopic is selected. A root without
    // subtopics fails this test.
    if (pDrawn == pRoot && pRoot && !pRoot->GetSubNodes().empty()) {
        pDocument->CSelectSet::Clear(false);
        Select(pRoot->GetSubNodes().front(), true);
    } else if (pDocument->IsViewFiltered()) {
        pDocument->CSelectSet::Clear(false);
        Select(pDrawn, true);
    }
}
