/*
 * Keeps a page id, a template mark and a page name beside the base container's data, under the
 * same three keys in both directions.
 */
#include "presentation/Px8PageExportContainer.h"

#include <Vault/Storage.h>

bool CPx8PageExportContainer::Save(CStorage* pStorage, bool bDeep)
{
    if (!CContainer::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Page", m_page);
    pStorage->Save("UseTemplate", static_cast<LONG>(m_useTemplate));
    pStorage->Save("OrgName", m_orgName);
    return true;
}

bool CPx8PageExportContainer::Load(CStorage* pStorage)
{
    if (!CContainer::Load(pStorage))
        return false;
    pStorage->Load("Page", m_page);
    LONG useTemplate = m_useTemplate;
    // The mark is replaced only when the load reports success; otherwise the value already held
    // stays.
    if (pStorage->Load("UseTemplate", useTemplate))
        m_useTemplate = static_cast<int>(useTemplate);
    pStorage->Load("OrgName", m_orgName);
    return true;
}

void CPx8PageExportContainer::Set(const GUID& pageId, const CString& nameAsRead)
{
    m_page = pageId;
    m_orgName = nameAsRead;
}
