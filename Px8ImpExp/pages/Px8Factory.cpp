/*
 * Maps stored class ids to type names for the factory.
 */
#include "Px8Factory.h"

CPx8Factory::CPx8Factory() = default;

CPx8Factory::~CPx8Factory() = default;

CString CPx8Factory::GetTypeFromClsid(const GUID& clsid) const
{
    const auto it = m_classIds.find(clsid);
    return it == m_classIds.end() ? CString() : it->second;
}

void CPx8Factory::RegisterClassId(const GUID& clsid, const char* pszType)
{
    if (clsid == GUID_NULL)
        return;
    // An id already in the map is left alone by emplace.
    m_classIds.emplace(clsid, CString(pszType));
}
