#include "ImageView.h"

#include "FileHandle.h"
#include "internal/StoredOwner.h"

#include <Vault/Storage.h>

CImageView::CImageView()
{
    SetDrawingLayer(3);
}

CImageView::~CImageView() = default;

void CImageView::SetMaintainAspectRatio(bool bMaintain)
{
    if (bMaintain == m_bMaintainAspectRatio)
        return;
    SetDirty();
    m_bMaintainAspectRatio = bMaintain;
}

void CImageView::SetIncludeInExport(bool bInclude)
{
    if (bInclude == m_bIncludeInExport)
        return;
    SetDirty();
    m_bIncludeInExport = bInclude;
}

CString CImageView::GetName()
{
    return m_strName;
}

void CImageView::Create(Gdiplus::Point point)
{
    CBaseView::Create(point);
}

CString CImageView::GetPath()
{
    return m_pFileHandle ? m_pFileHandle->GetFilePath() : CString();
}

void CImageView::SetFileHandle(CFileHandle* pFileHandle)
{
    if (pFileHandle == m_pFileHandle)
        return;
    SetDirty();
    if (CFileHandle* pOld = m_pFileHandle) {
        m_pFileHandle = nullptr;
        pOld->ClearOwner();
        pOld->Delete();
    }
    m_pFileHandle = pFileHandle;
    if (pFileHandle)
        pFileHandle->SetOwner(this);
    m_pCachedImage.reset();
}

void CImageView::DeleteAllChildren()
{
    if (CFileHandle* pHandle = m_pFileHandle) {
        m_pFileHandle = nullptr;
        pHandle->ClearOwner();
        pHandle->Delete();
    }
    CNodeView::DeleteAllChildren();
}

bool CImageView::RemoveChild(CChild* pChild)
{
    if (pChild && pChild == static_cast<CChild*>(m_pFileHandle)) {
        SetDirty();
        m_pFileHandle = nullptr;
        return true;
    }
    return CNodeView::RemoveChild(pChild);
}

bool CImageView::Save(CStorage* pStorage, bool bDeep)
{
    if (m_pFileHandle && !m_pFileHandle->GetOwner())
        m_pFileHandle->SetOwner(this);
    pStorage->SaveObjectRef("FileHandle", m_pFileHandle, bDeep);
    pStorage->Save("IncludeInExport", m_bIncludeInExport);
    pStorage->Save("MaintainAspectRatio", m_bMaintainAspectRatio);
    pStorage->Save("PictureOpacity", static_cast<LONG>(m_nOpacity));
    pStorage->Save("Name", m_strName);
    return CNodeView::Save(pStorage, bDeep);
}

bool CImageView::Load(CStorage* pStorage)
{
    m_pFileHandle = ndbase::internal::OwnChildOrNull(
        pStorage, dynamic_cast<CFileHandle*>(pStorage->LoadObjectRef("FileHandle")),
        static_cast<CPersistentObject*>(this));
    pStorage->Load("IncludeInExport", m_bIncludeInExport);
    pStorage->Load("MaintainAspectRatio", m_bMaintainAspectRatio);
    pStorage->Load("Name", m_strName);
    LONG opacity = 100;
    pStorage->Load("PictureOpacity", opacity);
    m_nOpacity = opacity < 0 ? 0 : (opacity > 100 ? 100 : static_cast<int>(opacity));
    m_pCachedImage.reset(); // the next paint loads the picture again
    return CNodeView::Load(pStorage);
}
