/*
 * Gives a toolbar button a drop-down with the steps that can be undone or redone. The command id
 * decides which of the two it is. CreatePopupMenu collects the descriptions from the active
 * document into m_lstActions each time, before the menu is returned, and CUndoBar reads them from
 * there.
 */
#include "app/UndoButton.h"

#include "app/UndoMenu.h"
#include "res/resource.h"

#include <Vault/UndoManager.h>

IMPLEMENT_SERIAL(CUndoButton, CBCGPToolbarMenuButton, 1)

CUndoButton::CUndoButton() = default;

CUndoButton::CUndoButton(UINT uiCmdID, LPCTSTR lpszText)
    : CBCGPToolbarMenuButton(uiCmdID, nullptr, GetCmdMgr()->GetCmdImage(uiCmdID, FALSE), lpszText)
{}

void CUndoButton::CopyFrom(const CBCGPToolbarButton& src)
{
    CBCGPToolbarMenuButton::CopyFrom(src);
    if (const auto* pOther = dynamic_cast<const CUndoButton*>(&src)) {
        // Emptied first, so copying onto a button that already holds steps doesn't append to them.
        m_lstActions.RemoveAll();
        for (POSITION pos = pOther->m_lstActions.GetHeadPosition(); pos;)
            m_lstActions.AddTail(pOther->m_lstActions.GetNext(pos));
        m_nSelNum = pOther->m_nSelNum;
    }
}

void CUndoButton::OnChangeParentWnd(CWnd* pWndParent)
{
    CBCGPToolbarMenuButton::OnChangeParentWnd(pWndParent);
    // Without a menu of its own the button still opens its list from its arrow.
    m_bDrawDownArrow = TRUE;
}

void CUndoButton::FillActions()
{
    m_lstActions.RemoveAll();
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* pChild = pFrame ? pFrame->GetActiveFrame() : nullptr;
    // GetActiveFrame returns the frame itself when no child is active, hence the comparison.
    // Without a child, view or document that is a CUndoManager, the list stays empty.
    CView* pView = pChild && pChild != pFrame ? pChild->GetActiveView() : nullptr;
    auto* pUndo = pView ? dynamic_cast<CUndoManager*>(pView->GetDocument()) : nullptr;
    if (!pUndo)
        return;
    CStringArray descriptions;
    if (m_nID == ID_EDIT_REDO_STEP)
        pUndo->GetRedoDescription(descriptions);
    else
        pUndo->GetUndoDescription(descriptions);
    for (INT_PTR i = 0; i < descriptions.GetSize(); ++i)
        m_lstActions.AddTail(descriptions[i]);
}

CBCGPPopupMenu* CUndoButton::CreatePopupMenu()
{
    // No menu opens while the toolbars are being customized.
    if (CBCGPToolBar::IsCustomizeMode())
        return nullptr;
    auto* pMenu = new CUndoMenu;
    m_nSelNum = 0;
    FillActions();
    pMenu->m_wndUndoBar.m_bIsUndo = m_nID == ID_EDIT_UNDO_STEP ? 1 : 0;
    return pMenu;
}
