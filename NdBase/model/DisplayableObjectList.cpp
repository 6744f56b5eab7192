/*
 * Groups hit objects by type name and picks one by the caller's order of preference. AddObject
 * makes a group with its first object and RemoveObject erases it with its last, so IsEmpty tells
 * whether anything is left.
 */
#include "DisplayableObjectList.h"

#include "DisplayableObject.h"

#include <algorithm>
#include <cstdarg>

void CDisplayableObjectList::AddObject(CDisplayableObject* pObject)
{
    if (!pObject)
        return;
    m_objects[pObject->GetType().GetString()].push_back(pObject);
}

void CDisplayableObjectList::RemoveObject(CDisplayableObject* pObject)
{
    if (!pObject)
        return;
    auto group = m_objects.find(pObject->GetType().GetString());
    if (group == m_objects.end())
        return;
    auto& objects = group->second;
    auto it = std::find(objects.begin(), objects.end(), pObject);
    if (it == objects.end())
        return;
    objects.erase(it);
    if (objects.empty())
        m_objects.erase(group);
}

CDisplayableObject* CDisplayableObjectList::GetFirstElement(const char* pszTypeName, ...)
{
    va_list names;
    va_start(names, pszTypeName);
    CDisplayableObject* pFound = nullptr;
    // The order of the names decides, not the order in which the objects were added: a later name
    // counts when the earlier ones are absent.
    for (const char* pszName = pszTypeName; pszName && *pszName;
         pszName = va_arg(names, const char*)) {
        auto group = m_objects.find(pszName);
        if (group != m_objects.end() && !group->second.empty()) {
            pFound = group->second.front();
            break;
        }
    }
    va_end(names);
    return pFound;
}
