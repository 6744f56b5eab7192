#include "POM.h"

#include "Creator.h"
#include "internal/GuidLess.h"

#include <objbase.h>

#include <cstring>

CPOM::CPOM(CCreator* pCreator)
    : m_pCreator(pCreator)
{}

CPOM::~CPOM()
{
    Clear();
}

GUID CPOM::CreateObjectId()
{
    GUID id = ID_NULL_OBJECT;
    CoCreateGuid(&id);
    return id;
}

bool CPOM::AddObject(CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_table.emplace(pObject->GetObjectId(), pObject).second;
}

bool CPOM::RemoveObject(CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_table.find(pObject->GetObjectId());
    if (it == m_table.end() || it->second != pObject)
        return false;
    m_table.erase(it);
    return true;
}

CPersistentObject* CPOM::GetObjectA(const GUID& id)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_table.find(id);
    return it == m_table.end() ? nullptr : it->second;
}

CPersistentObject* CPOM::CreateObject(const char* pszType, const GUID& id)
{
    if (!vault::internal::IsNullGuid(id)) {
        if (CPersistentObject* pExisting = GetObjectA(id))
            return pExisting;
    }
    if (!m_pCreator)
        return nullptr;
    CCreatableObject* pMade =
        m_pCreator->CreateObject(pszType && *pszType ? pszType : "CPersistentObject");
    if (!pMade)
        return nullptr;
    auto* pObject = dynamic_cast<CPersistentObject*>(pMade);
    if (!pObject) {
        delete pMade;
        return nullptr;
    }
    pObject->Initialize(this, pszType, id);
    return pObject;
}

bool CPOM::DeleteObject(CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    pObject->DoDelete();
    return true;
}

bool CPOM::DirtyObject(CPersistentObject*)
{
    return true;
}

int CPOM::GetObjectsByType(const char* pszType, CPersistentObjectList& list)
{
    const char* pszWanted = pszType ? pszType : "";
    for (const auto& entry : m_table) {
        if (std::strcmp(entry.second->GetType().GetString(), pszWanted) == 0)
            list.push_back(entry.second);
    }
    return static_cast<int>(list.size());
}

int CPOM::GetAllObjects(CPersistentObjectList& list)
{
    for (const auto& entry : m_table)
        list.push_back(entry.second);
    return static_cast<int>(list.size());
}

int CPOM::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    try {
        // Deleting one object may delete others (an owner its children), so the first entry
        // is read afresh each time.
        while (!m_table.empty()) {
            auto first = m_table.begin();
            CPersistentObject* pObject = first->second;
            pObject->Delete();
            // An object whose deletion left it registered would otherwise be met forever.
            first = m_table.begin();
            if (first != m_table.end() && first->second == pObject)
                m_table.erase(first);
        }
    } catch (...) {
        m_table.clear();
        return -1;
    }
    return 0;
}
