/*
 * Gives a drop-down tree its picking rules: the sink's press and release handlers decide together
 * whether a click picks an item, and an end that was not cancelled posts the selected item to the
 * target window.
 */
#include "TreeCtrlEx.h"

int CTreeCtrlEx::GetItemPos(HTREEITEM item) const
{
    if (!item)
        return 0;
    int position = 1;
    for (HTREEITEM top = GetRootItem(); top; top = GetNextSiblingItem(top), ++position)
        if (top == item)
            return position;
    // Reached only when no top-level item matched, so position has stepped past the last one:
    // among 3 top-level items, a child gives 4.
    return position;
}

void CTreeCtrlEx::CSink::OnShowPopup()
{
    m_tree.SetFocus();
}

void CTreeCtrlEx::CSink::OnEndPopup(bool cancelled)
{
    if (!cancelled && m_pTarget && m_pTarget->GetSafeHwnd())
        m_pTarget->PostMessage(m_nCommand, reinterpret_cast<WPARAM>(m_tree.GetSelectedItem()),
                               reinterpret_cast<LPARAM>(&m_tree));
}

int CTreeCtrlEx::CSink::OnPopupKeyDown(UINT nChar, UINT, UINT)
{
    return nChar == VK_RETURN ? Accept : HandleNormally;
}

int CTreeCtrlEx::CSink::OnPopupLButtonDown(UINT, int x, int y)
{
    UINT flags = 0;
    m_tree.HitTest(CPoint(x, y), &flags);
    // A press on the indent or the expand button only opens or closes a branch.
    m_bReleaseAccepts = !(flags & (TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON));
    return HandleNormally;
}

int CTreeCtrlEx::CSink::OnPopupLButtonUp(UINT, int x, int y)
{
    UINT flags = 0;
    const HTREEITEM item = m_tree.HitTest(CPoint(x, y), &flags);
    const bool onItem =
        item && (flags & TVHT_ONITEM) && !(flags & (TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON));
    // Both halves must agree: a press on the expand button followed by a release on a label does
    // not pick.
    return m_bReleaseAccepts && onItem ? Accept : HandleNormally;
}
