#pragma once

#include <afx.h>
#include <ndbase_export.h>

#include <list>
#include <map>
#include <string>

class CDisplayableObject;

/// Hit objects grouped by type name, each group in insertion order; the objects are not owned.
class NDBASE_EXPORT CDisplayableObjectList
{
public:
    using TypeMap = std::map<std::string, std::list<CDisplayableObject*>>;

    CDisplayableObjectList() = default;
    CDisplayableObjectList(const CDisplayableObjectList& other) = default;
    CDisplayableObjectList& operator=(const CDisplayableObjectList& other) = default;
    virtual ~CDisplayableObjectList() = default;

    /// Null is ignored; duplicates are kept.
    void AddObject(CDisplayableObject* pObject);
    /// The first occurrence; a type left without objects disappears.
    void RemoveObject(CDisplayableObject* pObject);
    void ClearAll() { m_objects.clear(); }
    bool IsEmpty() const { return m_objects.empty(); }
    /// Type names up to an empty one or a null pointer: the first object of the first listed
    /// type that is present, else null.
    CDisplayableObject* GetFirstElement(const char* pszTypeName, ...);
    TypeMap& GetList() { return m_objects; }
    const TypeMap& GetList() const { return m_objects; }

private:
    TypeMap m_objects;
};
