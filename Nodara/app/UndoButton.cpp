#include "app/UndoButton.h"

IMPLEMENT_SERIAL(CUndoButton, CBCGPToolbarMenuButton, 1)

CUndoButton::CUndoButton() = default;

CUndoButton::CUndoButton(UINT uiCmdID, LPCTSTR lpszText)
    : CBCGPToolbarMenuButton(uiCmdID, nullptr, GetCmdMgr()->GetCmdImage(uiCmdID, FALSE), lpszText)
{}

void CUndoButton::CopyFrom(const CBCGPToolbarButton& src)
{
    CBCGPToolbarMenuButton::CopyFrom(src);
    if (const auto* pOther = dynamic_cast<const CUndoButton*>(&src)) {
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
