/*
 * Binds, searches, copies and streams a chain of bindings, walked from the head. A flag byte goes
 * before each binding in a record and a 0 closes it, so two bindings are stored as 1, binding, 1,
 * binding, 0.
 */
#include "BindingList.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

#include <cstring>

void CBindingList::BindAll(CPage* pPage)
{
    for (CBinding* p = GetHead(); p; p = p->m_pNext)
        p->Bind(pPage);
}

void CBindingList::UnBindAll()
{
    for (CBinding* p = GetHead(); p; p = p->m_pNext)
        p->UnBind();
}

void CBindingList::WriteRecord(CJOutStreamWrapper& out)
{
    for (CBinding* p = GetHead(); p; p = p->m_pNext) {
        out << static_cast<unsigned char>(1);
        p->WriteRecord(out);
    }
    out << static_cast<unsigned char>(0);
}

void CBindingList::ReadRecord(CJInStreamWrapper& in)
{
    unsigned char more = 0;
    in >> more;
    while (more) {
        auto* pBinding = new CBinding;
        // Linked before its fields are read, so the list owns it even when the read throws
        // partway.
        AddLast(pBinding);
        pBinding->ReadRecord(in);
        in >> more;
    }
}

void CBindingList::CopyFrom(const CBindingList& other)
{
    DeleteAll();
    for (CBinding* p = other.GetHead(); p; p = p->m_pNext) {
        auto* pCopy = new CBinding;
        pCopy->m_table = p->m_table;
        pCopy->m_column = p->m_column;
        pCopy->m_variableName = p->m_variableName;
        AddLast(pCopy);
    }
}

CBinding* CBindingList::FindByColumn(const char* pszColumn) const
{
    // A null name ends the loop at once and finds nothing.
    for (CBinding* p = GetHead(); p && pszColumn; p = p->m_pNext) {
        if (std::strcmp(p->m_column.c_str(), pszColumn) == 0)
            return p;
    }
    return nullptr;
}
