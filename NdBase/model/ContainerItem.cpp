/*
 * Arranges a list of views inside one rectangle; each view is held by a CItemObject entry with its
 * arrange bits and the gap to the next. CalculateMaxSize turns the views' sizes into the space
 * wanted, and CalculateNewSize turns the rectangle into view positions. ParentNotify runs only the
 * first; setting, moving or resizing the rectangle runs the second. If an entry carries bit 0x1000
 * the whole list forms one sequence, otherwise the views share the rectangle and may overlap.
 * Drawing, hit tests, selection and properties are passed on to the views.
 */
#include "ContainerItem.h"

#include "BaseView.h"
#include "DrawObjectHolder.h"
#include "internal/IntClamp.h"
#include "internal/StoredOwner.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>

namespace {

using ndbase::internal::ClampToInt;

// Sums of a damaged map's sizes and gaps reach past int: they saturate.
int ItemSum(long long a, long long b, long long c = 0)
{
    // The terms are added as long long, where three int-sized values cannot overflow, and only the
    // sum is clamped.
    return ClampToInt(static_cast<double>(a + b + c));
}

// The vertical place of a view in [top, bottom] by the low four bits; false: not moved.
bool VerticalCentre(Arrange arrange, int nTop, int nBottom, int nHeight, int& y)
{
    // With top 100, bottom 200 and height 30 the centre is 115 for 1, 150 for 2 and 185 for 4.
    // Other values, 3 included, leave y untouched.
    switch (arrange & 0xF) {
    case 1:
        y = ItemSum(nTop, nHeight / 2);
        return true;
    case 2:
        // One edge is widened first, or the difference could overflow int before ItemSum sees it.
        y = ItemSum(nTop, (static_cast<long long>(nBottom) - nTop) / 2);
        return true;
    case 4:
        y = ItemSum(nBottom, -(nHeight / 2));
        return true;
    default:
        return false;
    }
}

} // namespace

// Without bit 0x1000 the widest and the tallest view decide; the first entry with it switches to
// measuring the list as a sequence. A row of 40x20 and 60x30 with a gap of 5 wants 105 by 30.
void CContainerItem::CalculateMaxSize()
{
    unsigned int nWidth = 0;
    unsigned int nHeight = 0;
    for (CItemObject* pEntry : m_objects) {
        if (pEntry->GetArrangeType() & 0x1000) {
            // The whole list is one sequence, measured once and added to what came before.
            const bool bRow = (pEntry->GetArrangeType() & 0x100) != 0;
            unsigned int nLength = 0;
            unsigned int nBreadth = 0;
            int nEntry = 0;
            const int nCount = static_cast<int>(m_objects.size());
            for (CItemObject* pItem : m_objects) {
                CBaseView* pView = pItem->GetObjectA();
                // The gap after the last entry separates nothing and is left out.
                const int nGap = ++nEntry < nCount ? pItem->GetGapToNextObject() : 0;
                const int nViewWidth = pView ? pView->GetWidth() : 0;
                const int nViewHeight = pView ? pView->GetHeight() : 0;
                nLength += static_cast<unsigned int>((bRow ? nViewWidth : nViewHeight) + nGap);
                nBreadth =
                    std::max(nBreadth, static_cast<unsigned int>(bRow ? nViewHeight : nViewWidth));
            }
            if (bRow) {
                nWidth += nLength;
                nHeight += nBreadth;
            } else {
                nHeight += nLength;
                nWidth += nBreadth;
            }
            // The inner loop has covered the whole list; going on would add it again for the next
            // entry with the bit.
            break;
        }
        if (CBaseView* pView = pEntry->GetObjectA()) {
            // A negative size would turn into a huge unsigned one, hence the floor of 0.
            nWidth = std::max(nWidth, static_cast<unsigned int>(std::max(pView->GetWidth(), 0)));
            nHeight = std::max(nHeight, static_cast<unsigned int>(std::max(pView->GetHeight(), 0)));
        }
    }
    // Measuring again with the same result does not mark the object as changed.
    if (nWidth != m_nMaxWidth || nHeight != m_nMaxHeight)
        SetDirty();
    m_nMaxWidth = nWidth;
    m_nMaxHeight = nHeight;
}

void CContainerItem::ParentNotify()
{
    CalculateMaxSize();
}

// Places views by their centre points, using their current sizes. In a sequence each view starts
// where the previous one ended plus its gap: from left 10, views 40 and 60 wide with a gap of 5
// get their centres at x 30 and 85.
void CContainerItem::CalculateNewSize()
{
    const int nLeft = ClampToInt(m_boundingRect.left);
    const int nTop = ClampToInt(m_boundingRect.top);
    const int nRight = ClampToInt(m_boundingRect.right);
    const int nBottom = ClampToInt(m_boundingRect.bottom);
    const bool bSequence = std::any_of(m_objects.begin(), m_objects.end(), [](CItemObject* pEntry) {
        return (pEntry->GetArrangeType() & 0x1000) != 0;
    });
    if (!bSequence) {
        const Gdiplus::Point centre = m_boundingRect.GetCenter();
        for (CItemObject* pEntry : m_objects) {
            CBaseView* pView = pEntry->GetObjectA();
            if (!pView)
                continue;
            const Arrange arrange = pEntry->GetArrangeType();
            const int nWidth = pView->GetWidth();
            const int nHeight = pView->GetHeight();
            // Horizontal centring is the default; 0x10 aligns to the left edge and wins over 0x20,
            // the right edge.
            int x = centre.X;
            if (arrange & 0x10)
                x = ItemSum(nLeft, nWidth / 2);
            else if (arrange & 0x20)
                x = ItemSum(nRight, -(nWidth / 2));
            int y = 0;
            switch (arrange & 0xF) {
            case 1:
                y = ItemSum(nTop, nHeight / 2);
                break;
            case 2:
                y = centre.Y;
                break;
            case 4:
                y = ItemSum(nBottom, -(nHeight / 2));
                break;
            default:
                continue; // no vertical alignment: the view stays where it is
            }
            pView->SetCenterPoint(Gdiplus::Point(x, y));
        }
        return;
    }
    if (m_objects.empty())
        return;
    // The first entry's 0x100 bit decides the direction for the whole list; on later entries it is
    // not looked at here.
    const bool bRow = (m_objects.front()->GetArrangeType() & 0x100) != 0;
    int nOffset = 0;
    for (CItemObject* pEntry : m_objects) {
        CBaseView* pView = pEntry->GetObjectA();
        if (!pView)
            continue;
        const Arrange arrange = pEntry->GetArrangeType();
        const int nWidth = pView->GetWidth();
        const int nHeight = pView->GetHeight();
        if (bRow) {
            const int x = ItemSum(nLeft, nOffset, nWidth / 2);
            int y = 0;
            if (VerticalCentre(arrange, nTop, nBottom, nHeight, y))
                pView->SetCenterPoint(Gdiplus::Point(x, y));
            // The offset advances even when the view was not placed, so the views after it still
            // leave room for it.
            nOffset = ItemSum(nOffset, nWidth, pEntry->GetGapToNextObject());
        } else {
            const int y = ItemSum(nTop, nOffset, nHeight / 2);
            bool bPlace = true;
            int x = 0;
            // In a column bit 0x02 centres horizontally, while in a row the same bit centres
            // vertically. Two of these bits together match no case, and the view stays where it
            // is.
            switch (arrange & 0x32) {
            case 0x02:
                x = ItemSum(nLeft, (static_cast<long long>(nRight) - nLeft) / 2);
                break;
            case 0x10:
                x = ItemSum(nLeft, nWidth / 2);
                break;
            case 0x20:
                x = ItemSum(nRight, -(nWidth / 2));
                break;
            default:
                bPlace = false;
                break;
            }
            if (bPlace)
                pView->SetCenterPoint(Gdiplus::Point(x, y));
            nOffset = ItemSum(nOffset, nHeight, pEntry->GetGapToNextObject());
        }
    }
}

// Appends an entry, so the order of calls is the order in a sequence. Nothing is measured or
// placed here, and a view added twice gets two entries.
bool CContainerItem::AddObject(CBaseView* pView, Arrange arrange, int nGap)
{
    if (!pView || !GetPOM())
        return false;
    SetDirty();
    CItemObject* pEntry = GetPOM()->CreateTypedObject<CItemObject>("CItemObject");
    if (!pEntry)
        return false;
    pEntry->SetOwner(this);
    pEntry->Initialize(pView, arrange, nGap);
    m_objects.push_back(pEntry);
    return true;
}

bool CContainerItem::RemoveObject(CBaseView* pView)
{
    CItemObject* pEntry = GetItemObject(pView);
    if (!pEntry)
        return false;
    SetDirty();
    // The entry gives up its view, its place in the list and its owner before Delete runs on it.
    // Delete is called on the entry, not on the view.
    pEntry->SetObject(nullptr);
    m_objects.remove(pEntry);
    pEntry->ClearOwner();
    pEntry->Delete();
    return true;
}

CItemObject* CContainerItem::GetItemObject(CBaseView* pView)
{
    // An entry that lost its view also holds null and would otherwise match.
    if (!pView)
        return nullptr;
    for (CItemObject* pEntry : m_objects) {
        if (pEntry->GetObjectA() == pView)
            return pEntry;
    }
    return nullptr;
}

CBaseView* CContainerItem::GetObjectA(CString typeName)
{
    for (CItemObject* pEntry : m_objects) {
        if (CBaseView* pView = pEntry->GetObjectA(); pView && pView->GetType() == typeName)
            return pView;
    }
    return nullptr;
}

void CContainerItem::GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive)
{
    for (CItemObject* pEntry : m_objects) {
        if (CBaseView* pView = pEntry->GetObjectA())
            pView->GetDisplayableObjects(objects, bRecursive);
    }
}

// The container's own rectangle is not consulted and the container does not add itself, so
// overlapping views can each report a hit.
void CContainerItem::HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive)
{
    for (CItemObject* pEntry : m_objects) {
        if (CBaseView* pView = pEntry->GetObjectA())
            pView->HitTestEx(point, list, bRecursive);
    }
}

void CContainerItem::SetHoovered(bool bHoovered)
{
    for (CItemObject* pEntry : m_objects) {
        if (CBaseView* pView = pEntry->GetObjectA())
            pView->SetHoovered(bHoovered);
    }
}

void CContainerItem::SetSelected(bool bSelected)
{
    for (CItemObject* pEntry : m_objects) {
        if (CBaseView* pView = pEntry->GetObjectA())
            pView->SetSelected(bSelected);
    }
}

void CContainerItem::Move(Gdiplus::Point offset, bool bNotify)
{
    if (offset.X == 0 && offset.Y == 0)
        return;
    // The views are not shifted by the offset here: they are placed anew from the moved rectangle.
    CDisplayableObject::Move(offset, bNotify);
    CalculateNewSize();
}

bool CContainerItem::SetBoundingRect(Gdiplus::Rect rect)
{
    const bool bChanged = CDisplayableObject::SetBoundingRect(rect);
    // Runs even for an unchanged rectangle, so setting the same one again places views whose size,
    // arrange bits or gap changed meanwhile.
    CalculateNewSize();
    return bChanged;
}

bool CContainerItem::SetWidth(unsigned int nWidth)
{
    if (!CDisplayableObject::SetWidth(nWidth))
        return false;
    CalculateNewSize();
    return true;
}

bool CContainerItem::SetHeight(unsigned int nHeight)
{
    if (!CDisplayableObject::SetHeight(nHeight))
        return false;
    CalculateNewSize();
    return true;
}

// Views are drawn in list order, so where they overlap a later entry covers an earlier one.
void CContainerItem::Draw(const DrawInfo& info)
{
    for (CItemObject* pEntry : m_objects) {
        if (CBaseView* pView = pEntry->GetObjectA())
            pView->Draw(info);
    }
}

void CContainerItem::AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive)
{
    for (CItemObject* pEntry : m_objects) {
        if (CBaseView* pView = pEntry->GetObjectA())
            pView->AddToDrawList(pHolder, bRecursive);
    }
}

bool CContainerItem::GetProperties(CString& properties)
{
    for (CItemObject* pEntry : m_objects) {
        if (CBaseView* pView = pEntry->GetObjectA())
            pView->GetProperties(properties);
    }
    return true;
}

// The value is offered to each view without stopping at the first that takes it; their answers are
// dropped, and the result is true even for an empty list.
bool CContainerItem::UpdateProperty(const CString& id, const CString& value)
{
    for (CItemObject* pEntry : m_objects) {
        if (CBaseView* pView = pEntry->GetObjectA())
            pView->UpdateProperty(id, value);
    }
    return true;
}

void CContainerItem::UpdateRegion() {}

void CContainerItem::DeleteAllChildren()
{
    SetDirty();
    m_objects.DeleteAll();
    CDisplayableObject::DeleteAllChildren();
}

// Accepts an entry or one of the views. An entry is only taken off the list and stays alive for
// the caller, whereas for a view its entry is deleted as well; anything else goes to the base
// class.
bool CContainerItem::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    if (auto* pEntry = dynamic_cast<CItemObject*>(pChild)) {
        auto it = std::find(m_objects.begin(), m_objects.end(), pEntry);
        if (it != m_objects.end()) {
            SetDirty();
            m_objects.erase(it);
            return true;
        }
    }
    for (CItemObject* pEntry : m_objects) {
        CBaseView* pView = pEntry->GetObjectA();
        if (pView && static_cast<CChild*>(pView) == pChild) {
            // The view left the node: its entry has nothing left to place.
            SetDirty();
            pEntry->SetObject(nullptr);
            m_objects.remove(pEntry);
            pEntry->ClearOwner();
            pEntry->Delete();
            // The loop still stands on the entry just removed, so it must not take another step.
            return true;
        }
    }
    return CDisplayableObject::RemoveChild(pChild);
}

bool CContainerItem::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("index", static_cast<LONG>(m_nIndex));
    m_objects.Save(pStorage, "ObjectListBin", bDeep);
    pStorage->Save("MaxWidth", static_cast<LONG>(m_nMaxWidth));
    pStorage->Save("MaxHeight", static_cast<LONG>(m_nMaxHeight));
    // The base class is saved with false whatever the caller asked; bDeep reaches only the entry
    // list.
    return CDisplayableObject::Save(pStorage, false);
}

bool CContainerItem::Load(CStorage* pStorage)
{
    LONG nValue = 0;
    // A value the storage does not have leaves the member as it was. The sizes are stored as LONG
    // and cast back to unsigned.
    if (pStorage->Load("index", nValue))
        m_nIndex = nValue;
    m_objects.Load(pStorage, "ObjectListBin");
    ndbase::internal::KeepOwnChildren(pStorage, m_objects, static_cast<CPersistentObject*>(this));
    if (pStorage->Load("MaxWidth", nValue))
        m_nMaxWidth = static_cast<unsigned int>(nValue);
    if (pStorage->Load("MaxHeight", nValue))
        m_nMaxHeight = static_cast<unsigned int>(nValue);
    return CDisplayableObject::Load(pStorage);
}
