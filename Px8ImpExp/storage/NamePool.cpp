/*
 * Keeps a register of objects in two tables: ids under upper-cased names, and a set of ids for
 * members without a name. Objects are looked up through the object table when needed, as the pool
 * holds no pointers to them. Removing and renaming find the entry through the name the object
 * carries at that moment, so its own name may change only after the call.
 */
#include "NamePool.h"

#include "NamedObject.h"
#include "ValidName.h"

#include <Vault/POM.h>

#include <cctype>
#include <cstdio>
#include <cstring>

CNamePool::~CNamePool()
{
    CPOM* pPOM = GetPOM();
    // Members hold a plain pointer to the pool and would call it when they leave, so each must be
    // told. An id that yields no named object is passed over.
    const auto tell = [pPOM](const GUID& id) {
        if (CPersistentObject* pObject = pPOM ? pPOM->GetObjectA(id) : nullptr)
            if (auto* pNamed = dynamic_cast<CNamedObject*>(pObject))
                pNamed->PoolDestroyed();
    };
    while (!m_names.empty()) {
        const auto first = m_names.begin();
        tell(first->second);
        m_names.erase(first);
    }
    for (const GUID& id : m_unnamed)
        tell(id);
}

std::string CNamePool::Key(const char* pszName)
{
    // Lookups and registrations share this form, so "Logo" and "LOGO" are the same name.
    CStringEx key(pszName ? pszName : "");
    key.MakeUpper();
    return key.c_str();
}

bool CNamePool::IsTaken(const char* pszName) const
{
    return m_names.count(Key(pszName)) != 0;
}

GUID CNamePool::GetObjectIdByName(const char* pszName)
{
    if (!pszName || !*pszName)
        return ID_NULL_OBJECT;
    const auto it = m_names.find(Key(pszName));
    return it == m_names.end() ? ID_NULL_OBJECT : it->second;
}

CNamedObject* CNamePool::GetObjectByName(const char* pszName)
{
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return nullptr;
    const GUID id = GetObjectIdByName(pszName);
    if (id == ID_NULL_OBJECT)
        return nullptr;
    return dynamic_cast<CNamedObject*>(pPOM->GetObjectA(id));
}

int CNamePool::IsValidName(const char* pszName)
{
    return ValidName(pszName);
}

CStringEx CNamePool::MakeValidName(const char* pszProposal)
{
    const char* p = pszProposal ? pszProposal : "Name";
    const auto isLetter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (*p && !isLetter(*p))
        ++p;
    if (!*p)
        return CStringEx("");
    // Starts at the first letter or underscore and drops other characters except digits: "2nd
    // Item-3" becomes "ndItem3". A proposal without a letter or underscore has already given "".
    std::string candidate(1, *p);
    for (++p; *p; ++p)
        if (isLetter(*p) || isDigit(*p))
            candidate += *p;
    if (!IsTaken(candidate.c_str()))
        return CStringEx(candidate.c_str());
    // Taken: the stem without its trailing digits, then two digits at least.
    std::string stem = candidate;
    while (!stem.empty() && isDigit(stem.back()))
        stem.pop_back();
    // If "Text7" is taken, "Text01" is tried, then "Text02"; after 99 the number grows to three
    // digits. The loop ends because the pool holds finitely many names.
    for (int counter = 1;; ++counter) {
        char number[16];
        std::snprintf(number, sizeof number, "%02i", counter);
        const std::string name = stem + number;
        if (!IsTaken(name.c_str()))
            return CStringEx(name.c_str());
    }
}

int CNamePool::AddNamedObject(CNamedObject* pObject)
{
    if (!pObject)
        return 0;
    const char* pszName = pObject->GetName();
    if (!*pszName) {
        m_unnamed.insert(pObject->GetObjectId());
        return 1;
    }
    const std::string key = Key(pszName);
    // A taken key is refused even when the same object holds it.
    if (m_names.count(key))
        return 0;
    m_names[key] = pObject->GetObjectId();
    return 1;
}

int CNamePool::RemoveNamedObject(CNamedObject* pObject)
{
    if (!pObject)
        return 0;
    // The object must still carry the name it was registered under, or its entry is not found.
    const char* pszName = pObject->GetName();
    if (!*pszName) {
        m_unnamed.erase(pObject->GetObjectId());
        return 1;
    }
    return m_names.erase(Key(pszName)) ? 1 : 0;
}

int CNamePool::RenameObject(CNamedObject* pObject, const char* pszNewName)
{
    if (!pObject || !pszNewName || !IsValidName(pszNewName))
        return 0;
    const char* pszOld = pObject->GetName();
    if (std::strcmp(pszOld, pszNewName) == 0)
        return 1;
    const std::string oldKey = Key(pszOld);
    const std::string newKey = Key(pszNewName);
    // Equal keys mean that only the letter case changes, as from "logo" to "Logo"; the entry found
    // is then the object's own and no conflict.
    if (oldKey != newKey && m_names.count(newKey))
        return 0;
    // The old entry goes before the new one is set: with equal keys, the reverse order would erase
    // the new registration.
    if (*pszOld)
        m_names.erase(oldKey);
    else
        m_unnamed.erase(pObject->GetObjectId());
    m_names[newKey] = pObject->GetObjectId();
    return 1;
}

int CNamePool::GetObjectCount()
{
    return static_cast<int>(m_names.size() + m_unnamed.size());
}
