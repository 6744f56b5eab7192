/*
 * Keeps one mail address as a link's target and opens it through the shell with a MailTo: prefix.
 * The property methods and the storage methods share that single string. An edit that really
 * changes it marks the object dirty and then asks for a redraw.
 */
#include "MailLink.h"

#include "PropertyIds.h"
#include "internal/DocumentShell.h"

#include <Vault/Storage.h>

CMailLink::CMailLink() = default;

CMailLink::~CMailLink() = default;

CString CMailLink::GetLinkTarget()
{
    return m_strAddress;
}

void CMailLink::Execute()
{
    ndbase::internal::ShellExecuteInDocument(*this, "MailTo:" + m_strAddress, "");
}

bool CMailLink::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_EMAIL_ADDRESS, m_strAddress, 0, 255, 0);
    return true;
}

CString CMailLink::GetProperty(const CString& id)
{
    return id == PROP_EMAIL_ADDRESS ? m_strAddress : CString();
}

bool CMailLink::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_EMAIL_ADDRESS && value != m_strAddress) {
        SetDirty();
        m_strAddress = value;
        Update(DIRTY_APPEARANCE);
    }
    return true;
}

bool CMailLink::Save(CStorage* pStorage, bool bDeep)
{
    // The result is kept rather than returned at once, so the base class still saves its part when
    // this write fails.
    const bool bOk = pStorage->Save("AddressPath", m_strAddress);
    return CObjectLink::Save(pStorage, bDeep) && bOk;
}

bool CMailLink::Load(CStorage* pStorage)
{
    pStorage->Load("AddressPath", m_strAddress);
    return CObjectLink::Load(pStorage);
}
