#include "UrlLink.h"

#include "PropertyIds.h"
#include "internal/DocumentShell.h"

#include <Vault/Storage.h>

#include <cstdlib>

CUrlLink::CUrlLink() = default;

CUrlLink::~CUrlLink() = default;

CString CUrlLink::GetLinkTarget()
{
    return m_strUrl;
}

bool CUrlLink::OpenInNewWindow()
{
    return m_bNewWindow;
}

void CUrlLink::SetOpenInNewWindow(bool bNewWindow)
{
    if (bNewWindow == m_bNewWindow)
        return;
    SetDirty();
    m_bNewWindow = bNewWindow;
    Update(DIRTY_APPEARANCE);
}

void CUrlLink::Execute()
{
    ndbase::internal::ShellExecuteInDocument(*this, m_strUrl, "");
}

bool CUrlLink::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_URL, m_strUrl, 0, 255, 0);
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_OPEN_IN_NEW_WINDOW, m_bNewWindow);
    return true;
}

CString CUrlLink::GetProperty(const CString& id)
{
    if (id == PROP_URL)
        return m_strUrl;
    if (id == PROP_OPEN_IN_NEW_WINDOW) {
        CString text;
        text.Format("%d", m_bNewWindow ? 1 : 0);
        return text;
    }
    return CString();
}

bool CUrlLink::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_URL && value != m_strUrl) {
        SetDirty();
        m_strUrl = value;
        Update(DIRTY_APPEARANCE);
    } else if (id == PROP_OPEN_IN_NEW_WINDOW) {
        // Only the value 1 means set: a stored 2 turns the flag off.
        SetOpenInNewWindow(std::atoi(value.GetString()) == 1);
    }
    return true;
}

bool CUrlLink::Save(CStorage* pStorage, bool bDeep)
{
    bool bOk = pStorage->Save("UrlPath", m_strUrl);
    bOk = pStorage->Save("NewWindow", m_bNewWindow) && bOk;
    return CObjectLink::Save(pStorage, bDeep) && bOk;
}

bool CUrlLink::Load(CStorage* pStorage)
{
    pStorage->Load("UrlPath", m_strUrl);
    pStorage->Load("NewWindow", m_bNewWindow);
    return CObjectLink::Load(pStorage);
}
