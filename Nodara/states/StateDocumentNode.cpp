/*
 * Opens the context menu of the map's root after selecting that root. The target is the root when
 * nothing is under the cursor; a menu opened from the keyboard first looks for a selected root.
 */
#include "states/StateDocumentNode.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"

#include <NdBase/DocumentNode.h>

#include <BCGPPopupMenu.h>
#include <afxwin.h>

int CStateDocumentNode::ContextMenu(CWnd*, CPoint point)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pDocument || !pView)
        return 0;
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    const bool bNothingUnderCursor = pView->GetObjectsUnderCursor().IsEmpty();
    CDocumentNode* pTarget = nullptr;
    // Windows reports (-1, -1) for a menu opened from the keyboard; the cursor position then
    // stands in for the point.
    if (point.x == -1 && point.y == -1) {
        pTarget = dynamic_cast<CDocumentNode*>(SelectedAt(1));
        if (!pTarget && bNothingUnderCursor)
            pTarget = pRoot;
        ::GetCursorPos(&point);
    } else if (bNothingUnderCursor) {
        pTarget = pRoot;
    }
    if (!pTarget)
        return 0;
    // The old selection goes first, so the menu's commands meet the root alone.
    pDocument->CSelectSet::Clear(false);
    Select(pTarget, true);

    // When the module MFC searches has no such menu, the program's own module is tried.
    HMENU hMenus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus)
        hMenus = ::LoadMenu(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus)
        return 1;
    HMENU hMenu = ::GetSubMenu(hMenus, IDR_STATE_POPUP_DOCUMENT);
    if (!hMenu) {
        ::DestroyMenu(hMenus);
        return 1;
    }
    // A time line has no main topics to add.
    if (pRoot && pRoot->GetType() == "CTimeLineDocumentNode")
        ::DeleteMenu(hMenu, ID_STATE_NEW_MAP, MF_BYCOMMAND);
    // Commands go to the main frame, which routes them to this view; a view without a frame
    // takes them itself.
    CWnd* pOwner = AfxGetMainWnd();
    auto* pPopup = new CBCGPPopupMenu;
    pPopup->Create(pOwner ? pOwner : pView, point.x, point.y, hMenu, FALSE, pOwner == nullptr);
    ::DestroyMenu(hMenus);
    return 1;
}
