#include "CreatableObject.h"

#include <platform/TypeName.h>

#include <typeinfo>

CCreatableObject::CCreatableObject() = default;

CCreatableObject::~CCreatableObject() = default;

const CString& CCreatableObject::GetType() const
{
    if (m_strType.IsEmpty())
        m_strType = platform::TypeName(typeid(*this));
    return m_strType;
}

CCreatableObject* CCreatableObject::CloneObject(CPOM*)
{
    return nullptr;
}
