/*
 * Keeps search hits as borrowed item pointers and draws their count behind the category's name.
 * Hits come in through AddResourceItem with their owner left as it was, which later lets
 * RemoveResourceItem pass a removal on to the owning category. Pending paths play no part:
 * UpdateResources and Load just drop them, and Save goes straight to CArborNode, past the
 * inherited saving of the list.
 */
#include "ShelfSearchNode.h"

#include "ResourceItem.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

#include <algorithm>

// {2BBBE823-85EC-4A1A-98CC-A08CD2B40146}
static constexpr GUID ShelfSearchNodeId = {
    0x2BBBE823, 0x85EC, 0x4A1A, {0x98, 0xCC, 0xA0, 0x8C, 0xD2, 0xB4, 0x01, 0x46}};

CShelfSearchNode::CShelfSearchNode()
{
    m_nIcon = shelf::internal::AddShelfIcon(IDI_SHELF_SEARCH);
    m_nSelIcon = m_nIcon;
    m_sFontFace = "Arial";
    m_nFontHeight = -12;
    m_nFontWeight = 700;
}

GUID CShelfSearchNode::CreateObjectId()
{
    return ShelfSearchNodeId;
}

bool CShelfSearchNode::AddResourceItem(CResourceItem* pItem)
{
    m_resources.push_back(pItem);
    return true;
}

bool CShelfSearchNode::RemoveResourceItem(CResourceItem* pItem)
{
    const auto found = std::find(m_resources.begin(), m_resources.end(), pItem);
    if (found != m_resources.end())
        m_resources.erase(found);
    // The owner's override decides what removal means. Its failure text is moved to this node
    // because the caller asked this node and will call TakeFailure here.
    auto* pOwner = pItem ? dynamic_cast<CShelfTreeNode*>(pItem->GetOwner()) : nullptr;
    if (!pOwner)
        return false;
    const bool bRemoved = pOwner->RemoveResourceItem(pItem);
    m_failure = pOwner->TakeFailure();
    return bRemoved;
}

void CShelfSearchNode::UpdateResources(CShelfTreeNode* /*pRoot*/)
{
    // The row's text contains the count, so the row is repainted to show the current number.
    if (CListBox* pList = GetListBox())
        if (m_nIndex >= 0) {
            CRect row;
            if (pList->GetItemRect(m_nIndex, &row) != LB_ERR)
                pList->InvalidateRect(&row);
        }
    m_pendingPaths.clear();
}

CString CShelfSearchNode::GetFoundText()
{
    CString found;
    found.Format(shelf::internal::LoadShelfString(IDS_SHELF_FOUND),
                 static_cast<int>(m_resources.size()));
    return " " + found;
}

void CShelfSearchNode::DrawTextA(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect row(lpDrawItemStruct->rcItem);
    CRect rect = GetTextRect(&row);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const COLORREF oldText = pDC->SetTextColor(selected ? m_selTxtColor : m_txtColor);
    const COLORREF oldBack = pDC->SetBkColor(selected ? m_selBgColor : m_bgColor);
    if (!m_font.GetSafeHandle())
        CreateFontA(m_font);
    CFont* pOldFont = pDC->SelectObject(&m_font);
    pDC->DrawText(m_sNodeName, rect, DT_NOPREFIX | DT_NOCLIP);
    CRect measured = rect;
    // DT_CALCRECT sizes the rectangle without drawing. A name 80 wide that starts at x = 20 puts
    // the count at x = 100.
    pDC->DrawText(m_sNodeName, measured, DT_NOPREFIX | DT_CALCRECT);
    const CString found = GetFoundText();
    rect.OffsetRect(measured.Width(), 0);
    pDC->DrawText(found, rect, DT_NOPREFIX | DT_NOCLIP);
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
}

bool CShelfSearchNode::Save(CStorage* pStorage, bool bDeep)
{
    return CArborNode::Save(pStorage, false);
}

bool CShelfSearchNode::Load(CStorage* pStorage)
{
    m_resources.clear();
    m_pendingPaths.clear();
    return CArborNode::Load(pStorage);
}
