/*
 * Holds the id of a topic and an owned file handle with the other map's path, and passes the short
 * file name and the id as text to the graphic engine when executed. The handle is made on demand
 * by SetPath or restored by Load. DeleteAllChildren deletes it, while RemoveChild merely forgets
 * it. Edits call SetDirty before they touch a member.
 */
#include "RelationLinkExternal.h"

#include "FileHandle.h"
#include "GraphicEngine.h"
#include "internal/OwnedChild.h"

#include <Tools/FileString.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <objbase.h>

CRelationLinkExternal::CRelationLinkExternal() = default;

CRelationLinkExternal::~CRelationLinkExternal() = default;

void CRelationLinkExternal::SetTargetOId(const GUID& id)
{
    if (id == m_targetOId)
        return;
    SetDirty();
    m_targetOId = id;
}

CString CRelationLinkExternal::GetPath()
{
    return m_pFileHandle ? m_pFileHandle->GetFilePath() : CString();
}

void CRelationLinkExternal::SetPath(CString path)
{
    if (!m_pFileHandle) {
        // Clearing a path that was never set needs no handle, and without an object table none can
        // be made; neither case marks the link dirty.
        if (path.IsEmpty() || !GetPOM())
            return;
        SetDirty();
        m_pFileHandle = GetPOM()->CreateTypedObject<CFileHandle>("CFileHandle");
        if (!m_pFileHandle)
            return;
        m_pFileHandle->SetOwner(this);
    }
    m_pFileHandle->SetFilePath(path);
}

void CRelationLinkExternal::Execute()
{
    if (!GetGraphicEngine())
        return;
    WCHAR wide[64] = {};
    const CString id = StringFromGUID2(m_targetOId, wide, 64) > 0 ? CString(CStringW(wide)) : "";
    GetGraphicEngine()->ShellExecuteA(CFileString::GetShortFileName(GetPath()), id);
}

bool CRelationLinkExternal::GetProperties(CString& properties)
{
    return true;
}

bool CRelationLinkExternal::UpdateProperty(const CString& id, const CString& value)
{
    return true;
}

void CRelationLinkExternal::Update(DirtyType type) {}

void CRelationLinkExternal::LateUpdate() {}

void CRelationLinkExternal::Draw(const DrawInfo& info) {}

void CRelationLinkExternal::DeleteAllChildren()
{
    if (CFileHandle* pHandle = m_pFileHandle) {
        SetDirty();
        // Forgotten before Delete, so a RemoveChild for this handle finds no match here.
        m_pFileHandle = nullptr;
        pHandle->ClearOwner();
        pHandle->Delete();
    }
    CObjectLink::DeleteAllChildren();
}

bool CRelationLinkExternal::RemoveChild(CChild* pChild)
{
    if (pChild && pChild == m_pFileHandle) {
        SetDirty();
        m_pFileHandle = nullptr;
        return true;
    }
    return CObjectLink::RemoveChild(pChild);
}

bool CRelationLinkExternal::Save(CStorage* pStorage, bool bDeep)
{
    bool bOk = pStorage->Save("TargetOId", m_targetOId);
    // The call stands left of bOk so that the reference is still written after a failed id.
    bOk = pStorage->SaveObjectRef("FileHandle", m_pFileHandle, bDeep) && bOk;
    return CObjectLink::Save(pStorage, bDeep) && bOk;
}

bool CRelationLinkExternal::Load(CStorage* pStorage)
{
    pStorage->Load("TargetOId", m_targetOId);
    m_pFileHandle = ndbase::internal::LoadOwnedChild<CFileHandle>(pStorage, "FileHandle", this);
    return CObjectLink::Load(pStorage);
}
