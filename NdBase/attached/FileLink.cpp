/*
 * Links to a file or folder through an owned CFileHandle that holds the target's path.
 * SetLinkTarget creates the handle on demand and serves both property edits and paths from older
 * maps, while GetLinkTarget reads the path back for Execute and the property calls.
 * DeleteAllChildren and RemoveChild both clear m_pLinkHandle, so the link stops referring to a
 * handle that goes away.
 */
#include "FileLink.h"

#include "FileHandle.h"
#include "PropertyIds.h"
#include "internal/DocumentShell.h"
#include "internal/LibraryStrings.h"
#include "internal/OwnedChild.h"

#include <Tools/FileString.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

CFileLink::CFileLink() = default;

CFileLink::~CFileLink() = default;

CString CFileLink::GetLinkTarget()
{
    return m_pLinkHandle ? m_pLinkHandle->GetFilePath() : CString();
}

void CFileLink::SetLinkTarget(CString path)
{
    if (!m_pLinkHandle) {
        // The object table creates the handle, so without a table, or for an empty path, the call
        // changes nothing.
        if (path.IsEmpty() || !GetPOM())
            return;
        SetDirty();
        m_pLinkHandle = GetPOM()->CreateTypedObject<CFileHandle>("CFileHandle");
        if (!m_pLinkHandle)
            return;
        m_pLinkHandle->SetOwner(this);
    }
    // An existing handle is repointed rather than replaced, and the update is raised only if its
    // path changed.
    if (m_pLinkHandle->SetFilePath(path))
        Update(DIRTY_APPEARANCE);
}

void CFileLink::Execute()
{
    ndbase::internal::ShellExecuteInDocument(*this, CFileString::GetShortFileName(GetLinkTarget()),
                                             "");
}

bool CFileLink::GetProperties(CString& properties)
{
    properties +=
        ConvertToBrowseTag(PROP_TAB_GENERAL, PROP_LINK_PATH, GetLinkTarget(),
                           ndbase::internal::LibraryString(ndbase::internal::IDS_FILTER_ALL));
    return true;
}

CString CFileLink::GetProperty(const CString& id)
{
    return id == PROP_LINK_PATH ? GetLinkTarget() : CString();
}

bool CFileLink::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_LINK_PATH && value != GetLinkTarget())
        SetLinkTarget(value);
    return true;
}

void CFileLink::DeleteAllChildren()
{
    if (m_pLinkHandle) {
        SetDirty();
        CFileHandle* pHandle = m_pLinkHandle;
        // The pointer and the ownership are cleared before Delete, so a RemoveChild call made
        // during the deletion would find no handle here to drop.
        m_pLinkHandle = nullptr;
        pHandle->ClearOwner();
        pHandle->Delete();
    }
    CObjectLink::DeleteAllChildren();
}

bool CFileLink::RemoveChild(CChild* pChild)
{
    if (pChild && pChild == m_pLinkHandle) {
        SetDirty();
        // Only the reference is dropped; the handle is not deleted here.
        m_pLinkHandle = nullptr;
        return true;
    }
    return CObjectLink::RemoveChild(pChild);
}

bool CFileLink::Save(CStorage* pStorage, bool bDeep)
{
    const bool bOk = pStorage->SaveObjectRef("LinkHandle", m_pLinkHandle, bDeep);
    return CObjectLink::Save(pStorage, bDeep) && bOk;
}

bool CFileLink::Load(CStorage* pStorage)
{
    m_pLinkHandle = ndbase::internal::LoadOwnedChild<CFileHandle>(pStorage, "LinkHandle", this);
    // The plain path is read only when no handle came back, so a stored handle takes precedence.
    if (!m_pLinkHandle) {
        // Older maps kept only the path; it gets a handle of its own now.
        CString path;
        if (pStorage->Load("LinkPath", path))
            SetLinkTarget(path);
    }
    return CObjectLink::Load(pStorage);
}
