/*
 * Keeps a set of page ids in a sorted array and finds them by binary search, so adding, deleting
 * and testing all start from FindIndex. The group is written in two forms: Save and Load keep the
 * ids themselves in a storage, while SaveM7 turns each id into the number the page manager gave
 * its page. That manager has to be set and its pages numbered before SaveM7 runs.
 */
#include "PageGroup.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/PageManager.h>
#include <Vault/Storage.h>

#include <cstring>

namespace {

// {687FF1C0-54DF-11D0-89C5-444553540000}
const GUID CLSID_PageGroup = {
    0x687FF1C0, 0x54DF, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// The order is that of the bytes, not of the numeric fields: a first field of 0x100 is stored as
// 00 01 00 00 and sorts before 1, stored as 01 00 00 00.
int PageGroupCompare(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)); // unsigned bytes, in memory order
}

CString PageGroupItemKey(int index)
{
    CString key;
    key.Format("item%i", index);
    return key;
}

} // namespace

GUID CPageGroup::GetClassID()
{
    return CLSID_PageGroup;
}

int CPageGroup::LoadM7(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        in >> m_name >> m_description;
        return 1;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
}

int CPageGroup::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // CPageManager::LoadPageGroupM7 reads name, description, count and numbers in just this
        // order.
        out << m_name << m_description << static_cast<unsigned int>(GetCount());
        // The group holds only ids; the numbers are the page tree's. 0 is no page's number,
        // so a reader passes over an id the tree does not have.
        for (int i = 0; i < GetCount(); ++i) {
            const DWORD number = m_pNumbering ? m_pNumbering->GetPageHash(m_ids.GetAt(i)) : 0;
            out << static_cast<unsigned int>(number);
        }
        return 1;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
}

CStringEx CPageGroup::GetName()
{
    return m_name;
}

CStringEx CPageGroup::GetDescription()
{
    return m_description;
}

bool CPageGroup::IsInGroup(const GUID& id)
{
    return FindExactIndex(id) >= 0;
}

void CPageGroup::SetName(const char* pszName)
{
    m_name = pszName ? pszName : "";
}

void CPageGroup::SetDescription(const char* pszDescription)
{
    m_description = pszDescription ? pszDescription : "";
}

bool CPageGroup::Save(CStorage* pStorage, bool)
{
    if (!pStorage)
        return false;
    bool ok = pStorage->Save("Name", m_name.c_str());
    // The call stands before the && so that it runs even after an earlier failure.
    ok = pStorage->Save("Description", m_description.c_str()) && ok;
    ok = pStorage->Save("Count", static_cast<LONG>(GetCount())) && ok;
    for (int i = 0; i < GetCount(); ++i)
        ok = pStorage->Save(PageGroupItemKey(i), m_ids.GetAt(i)) && ok;
    return ok;
}

bool CPageGroup::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    CString text;
    if (pStorage->Load("Name", text))
        m_name = text.GetString();
    if (pStorage->Load("Description", text))
        m_description = text.GetString();
    LONG count = 0;
    // A missing name or description keeps the old text, but without the count the items cannot be
    // read.
    if (!pStorage->Load("Count", count))
        return false;
    // Appended in stored order to what the group holds.
    for (int i = 0; i < count; ++i) {
        GUID id{};
        if (!pStorage->Load(PageGroupItemKey(i), id))
            return false;
        m_ids.InsertAt(m_ids.GetSize(), id);
    }
    return true;
}

int CPageGroup::FindIndex(const GUID& id)
{
    int low = 0;
    int high = GetCount() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = PageGroupCompare(m_ids.GetAt(middle), id);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // Here low is the place for insertion. Looking for C in A, B, D: B is smaller, so low becomes
    // 2; D is larger, so high becomes 1, and 2 is returned.
    return low;
}

int CPageGroup::FindExactIndex(const GUID& id)
{
    const int index = FindIndex(id);
    // An id greater than those held gives an index equal to the count, so the range is tested
    // before the element is read.
    if (index < 0 || index >= GetCount() || PageGroupCompare(m_ids.GetAt(index), id) != 0)
        return -1;
    return index;
}

int CPageGroup::AddToGroup(const GUID& id)
{
    const int index = FindIndex(id);
    // An id already present counts as success and is not inserted again.
    if (index < GetCount() && PageGroupCompare(m_ids.GetAt(index), id) == 0)
        return 1;
    m_ids.InsertAt(index, id);
    return 1;
}

int CPageGroup::DeleteFromGroup(const GUID& id)
{
    const int index = FindExactIndex(id);
    if (index < 0)
        return 0;
    m_ids.DeleteAt(index);
    return 1;
}

GUID CPageGroup::GetPageIdAtIndex(int index) const
{
    if (index < 0 || index >= GetCount())
        return GUID{};
    return m_ids.GetAt(index);
}
