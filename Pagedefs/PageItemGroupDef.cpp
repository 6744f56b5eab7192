/*
 * Builds items as copies of one template item and arranges them in rows inside the group.
 * CreateNewChildItem clones the template, gives the copy its link id and text, and appends it;
 * AutoPositionChildItems later turns the sizes of the items into positions, in list order. The
 * template and the items are both owned by the group but kept apart, so the items can be cleared
 * and made again from the same template. Adding an item does not lay out the group, so layout has
 * to be called after the items are in place.
 */
#include "PageItemGroupDef.h"

#include "TextDef.h"
#include "internal/ItemCopies.h"
#include "internal/Owned.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <vector>

using namespace pagedefs::internal;

namespace {

/// Above the maximum it becomes the maximum, then below the minimum the minimum.
int GroupLimit(int value, int minimum, int maximum)
{
    // The minimum is applied last and wins a conflict: 50 with minimum 30 and maximum 20 becomes
    // 20, then 30.
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    return value;
}

} // namespace

int CPageItemGroupDef::SetChildPosProperties(int gapX, int gapY, int minWidth, int maxWidth,
                                             int minHeight, int maxHeight, ITEMALIGNMENT alignment)
{
    // With ordered limits, the two ways of limiting a width in AutoPositionChildItems agree; with
    // inverted ones they would differ.
    if (maxWidth < minWidth || maxHeight < minHeight)
        return 0;
    m_iGapX = gapX;
    m_iGapY = gapY;
    m_iMinItemWidth = minWidth;
    m_iMaxItemWidth = maxWidth;
    m_iMinItemHeight = minHeight;
    m_iMaxItemHeight = maxHeight;
    m_alignment = alignment;
    return 1;
}

int CPageItemGroupDef::SetChildItemDefinitionObject(CPageItemDef* pItem)
{
    if (!pItem)
        return 0;
    m_pChildItemDef = pItem;
    pItem->SetOwner(this);
    return 1;
}

int CPageItemGroupDef::CreateNewChildItem(GUID linkId, CString text)
{
    if (!m_pChildItemDef)
        return 0;
    // Made from the template's own type, because CloneFrom of a text or a group refuses a source
    // of another class.
    auto* pItem = CreateOwned<CPageItemDef>(GetPOM(), m_pChildItemDef->GetType());
    if (!pItem)
        return 0;
    if (!pItem->CloneFrom(m_pChildItemDef)) {
        // The copy is not in the list yet, so nothing else would delete it.
        pItem->Delete();
        return 0;
    }
    // Must follow CloneFrom, which copies the template's link id as well.
    pItem->SetLinkId(linkId);
    // Measuring needs the font that CloneFrom has just copied. The item starts at the template's
    // size, so that size is its lower bound here.
    if (auto* pText = dynamic_cast<CTextDef*>(pItem))
        pText->SetText(text, 1);
    pItem->SetOwner(this);
    m_childItemsList.push_back(pItem);
    return 1;
}

void CPageItemGroupDef::ClearChildItems()
{
    m_childItemsList.DeleteAll();
}

int CPageItemGroupDef::CloneFrom(CPageItemDef* pSource)
{
    auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pSource);
    if (!pGroup || !CPageItemDef::CloneFrom(pSource))
        return 0;
    m_bExtendToRightParentEdge = pGroup->m_bExtendToRightParentEdge;
    m_iGapX = pGroup->m_iGapX;
    m_iGapY = pGroup->m_iGapY;
    m_iMinItemWidth = pGroup->m_iMinItemWidth;
    m_iMaxItemWidth = pGroup->m_iMaxItemWidth;
    m_iMinItemHeight = pGroup->m_iMinItemHeight;
    m_iMaxItemHeight = pGroup->m_iMaxItemHeight;
    m_alignment = pGroup->m_alignment;
    m_bMakeAllChildItemsSameWidth = pGroup->m_bMakeAllChildItemsSameWidth;
    // The old children go before the copies come in. A copy that fails after this point returns 0
    // with the layout fields already changed.
    DeleteAllChildren();
    if (pGroup->m_pChildItemDef) {
        m_pChildItemDef = CopyItem(pGroup->m_pChildItemDef, this);
        if (!m_pChildItemDef)
            return 0;
    }
    return CopyItems(pGroup->m_childItemsList, m_childItemsList, this) ? 1 : 0;
}

void CPageItemGroupDef::AutoPositionChildItems()
{
    // Reaches from the group's own left edge to the owner's right edge: an owner 600 wide and an x
    // of 150 give a width of 450. It has to happen before the width is read for the rows below.
    if (m_bExtendToRightParentEdge) {
        if (auto* pOwner = dynamic_cast<CPageItemDef*>(GetOwner()))
            m_iWidth = pOwner->GetPositionRect().Width() - m_iPosX;
    }
    // Null entries are left out, and the rows below can address the items by index.
    std::vector<CPageItemDef*> items;
    for (CPageItemDef* pItem : m_childItemsList) {
        if (pItem)
            items.push_back(pItem);
    }
    int nTallest = 0;
    for (CPageItemDef* pItem : items)
        nTallest = std::max(nTallest, pItem->GetPositionRect().Height());
    // One height serves every row: a tallest item of 18 with limits 20 to 40 gives 20.
    const int h = GroupLimit(nTallest, m_iMinItemHeight, m_iMaxItemHeight);
    const int nGroupWidth = m_iWidth;
    int nUsedHeight = 0;

    if (m_bMakeAllChildItemsSameWidth) {
        int nWidest = 0;
        for (CPageItemDef* pItem : items)
            nWidest = std::max(nWidest, pItem->GetPositionRect().Width());
        const int w = GroupLimit(nWidest, m_iMinItemWidth, m_iMaxItemWidth);
        // A row of n items needs n widths and n - 1 gaps, so one gap is added to the group width
        // before dividing: width 320, gap 10 and items of 100 give 330 / 110 = 3 columns. An item
        // wider than the group still gets one column, and the first test prevents division by zero
        // or a negative step.
        const int nColumns =
            m_iGapX + w <= 0 ? 999 : std::max(1, (nGroupWidth + m_iGapX) / (m_iGapX + w));
        int y = 0;
        for (size_t nFirst = 0; nFirst < items.size(); nFirst += nColumns) {
            const int n = static_cast<int>(std::min<size_t>(nColumns, items.size() - nFirst));
            // The space left beside the row, where a right-aligned row starts. Two items of 100
            // with gap 10 in 320 give 320 - 220 + 10 = 110; centred, the row starts at 55.
            const int nRight = nGroupWidth - n * (w + m_iGapX) + m_iGapX;
            int x = m_alignment == ITEMALIGN_LEFT    ? 0
                    : m_alignment == ITEMALIGN_RIGHT ? nRight
                                                     : nRight / 2;
            for (int k = 0; k < n; ++k, x += w + m_iGapX) {
                CRect rect(x, y, x + w, y + h);
                items[nFirst + k]->SetPositionRect(rect);
            }
            // The gap below the last row is not counted: two rows of 20 with gap 5 use 45.
            nUsedHeight = y + h;
            y += h + m_iGapY;
        }
    } else {
        // Each width is raised to the minimum first, then lowered to the maximum.
        std::vector<int> widths;
        for (CPageItemDef* pItem : items)
            widths.push_back(std::min(std::max(pItem->GetPositionRect().Width(), m_iMinItemWidth),
                                      m_iMaxItemWidth));
        int y = 0;
        size_t nFirst = 0;
        while (nFirst < items.size()) {
            // The first item is taken without a width test, so each pass moves on even when that
            // item is wider than the group.
            size_t nEnd = nFirst + 1;
            int nRowWidth = widths[nFirst];
            // The comparison is strict, so a row that would exactly fill the group wraps. In a
            // width of 200 with gap 10, two items of 90 share a row (190), but two of 95 (200) do
            // not.
            while (nEnd < items.size() && nRowWidth + m_iGapX + widths[nEnd] < nGroupWidth) {
                nRowWidth += m_iGapX + widths[nEnd];
                ++nEnd;
            }
            int x = m_alignment == ITEMALIGN_LEFT     ? 0
                    : m_alignment == ITEMALIGN_CENTER ? (nGroupWidth - nRowWidth) / 2
                                                      : nGroupWidth - nRowWidth;
            for (size_t k = nFirst; k < nEnd; ++k) {
                CRect rect(x, y, x + widths[k], y + h);
                items[k]->SetPositionRect(rect);
                x += widths[k] + m_iGapX;
            }
            y += h + m_iGapY;
            nFirst = nEnd;
        }
        nUsedHeight = y;
    }
    if (nUsedHeight > m_iHeight)
        m_iHeight = nUsedHeight;
}

bool CPageItemGroupDef::Save(CStorage* pStorage, bool bDeep)
{
    // The first failed write ends the chain. The template and the items are written with true
    // whatever bDeep says.
    return pStorage->Save("m_bExtendToRightParentEdge", m_bExtendToRightParentEdge)
           && pStorage->Save("m_iGapX", m_iGapX) && pStorage->Save("m_iGapY", m_iGapY)
           && pStorage->Save("m_iMinItemWidth", m_iMinItemWidth)
           && pStorage->Save("m_iMaxItemWidth", m_iMaxItemWidth)
           && pStorage->Save("m_iMinItemHeight", m_iMinItemHeight)
           && pStorage->Save("m_iMaxItemHeight", m_iMaxItemHeight)
           && pStorage->Save("m_alignment", m_alignment)
           && pStorage->Save("m_bMakeAllChildItemsSameWidth", m_bMakeAllChildItemsSameWidth)
           && pStorage->SaveObjectRef("m_pChildItemDef", m_pChildItemDef, true)
           && m_childItemsList.SaveText(pStorage, "m_childItemsList", true)
           && CPageItemDef::Save(pStorage, bDeep);
}

bool CPageItemGroupDef::Load(CStorage* pStorage)
{
    if (!CPageItemDef::Load(pStorage))
        return false;
    const RunKey layout[] = {Key("m_bExtendToRightParentEdge", m_bExtendToRightParentEdge),
                             Key("m_iGapX", m_iGapX),
                             Key("m_iGapY", m_iGapY),
                             Key("m_iMinItemWidth", m_iMinItemWidth),
                             Key("m_iMaxItemWidth", m_iMaxItemWidth),
                             Key("m_iMinItemHeight", m_iMinItemHeight),
                             Key("m_iMaxItemHeight", m_iMaxItemHeight)};
    // The item list is read only when both runs report success; the template is looked up in
    // either case.
    if (LoadRun(pStorage, layout, std::size(layout))) {
        const RunKey style[] = {
            Key("m_alignment", m_alignment),
            Key("m_bMakeAllChildItemsSameWidth", m_bMakeAllChildItemsSameWidth)};
        if (LoadRun(pStorage, style, std::size(style))) {
            m_childItemsList.LoadText(pStorage, "m_childItemsList");
            KeepOwnItems(m_childItemsList, pStorage, this);
        }
    }
    // The climb to page coordinates and to the image folder goes through GetOwner, so loaded items
    // need this link.
    for (CPageItemDef* pItem : m_childItemsList)
        pItem->SetOwner(this);
    m_pChildItemDef = LoadOwnedRef<CPageItemDef>(pStorage, "m_pChildItemDef", this);
    if (m_pChildItemDef) {
        // One object cannot be both the template and an item: both would delete it.
        if (std::find(m_childItemsList.begin(), m_childItemsList.end(), m_pChildItemDef)
            != m_childItemsList.end())
            m_pChildItemDef = nullptr;
        else
            m_pChildItemDef->SetOwner(this);
    }
    return true;
}

void CPageItemGroupDef::DeleteAllChildren()
{
    DropOwned(m_pChildItemDef);
    m_childItemsList.DeleteAll();
}

bool CPageItemGroupDef::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    if (m_pChildItemDef && static_cast<CChild*>(m_pChildItemDef) == pChild) {
        // Forgets the template without deleting it. The template is not in the list, so it needs
        // its own test.
        m_pChildItemDef = nullptr;
        return true;
    }
    return RemoveListed(m_childItemsList, pChild);
}
