/*
 * Keeps three picture handles, one for each state of a button, on top of what a link already
 * holds. Setters and getters work with paths while the handles stay private to the button, which
 * owns them. Cloning, saving and loading each rely on the link part succeeding as well, and
 * RemoveChild clears whichever handle is reported as gone.
 */
#include "ButtonDef.h"

#include "internal/Owned.h"

#include <NdBase/FileHandle.h>
#include <Vault/Storage.h>

using namespace pagedefs::internal;

void CButtonDef::SetDefaultImagePath(CString path)
{
    SetHandlePath(m_pDefaultImageFile, this, path);
}

CString CButtonDef::GetDefaultImagePath()
{
    return HandlePath(m_pDefaultImageFile);
}

void CButtonDef::SetHoveredImagePath(CString path)
{
    SetHandlePath(m_pHoveredImageFile, this, path);
}

CString CButtonDef::GetHoveredImagePath()
{
    return HandlePath(m_pHoveredImageFile);
}

void CButtonDef::SetPressedImagePath(CString path)
{
    SetHandlePath(m_pPressedImageFile, this, path);
}

CString CButtonDef::GetPressedImagePath()
{
    return HandlePath(m_pPressedImageFile);
}

int CButtonDef::CloneFrom(CPageItemDef* pSource)
{
    auto* pButton = dynamic_cast<CButtonDef*>(pSource);
    // The type is tested before the link part is copied, and a failure of either leaves the three
    // pictures as they were.
    if (!pButton || !CLinkDef::CloneFrom(pSource))
        return 0;
    // Paths are copied instead of handle pointers, so that two buttons do not end up owning the
    // same handle.
    SetDefaultImagePath(pButton->GetDefaultImagePath());
    SetHoveredImagePath(pButton->GetHoveredImagePath());
    SetPressedImagePath(pButton->GetPressedImagePath());
    return 1;
}

bool CButtonDef::Save(CStorage* pStorage, bool bDeep)
{
    return pStorage->SaveObjectRef("m_pDefaultImageFile", m_pDefaultImageFile, true)
           && pStorage->SaveObjectRef("m_pHoveredImageFile", m_pHoveredImageFile, true)
           && pStorage->SaveObjectRef("m_pPressedImageFile", m_pPressedImageFile, true)
           && CLinkDef::Save(pStorage, bDeep);
}

bool CButtonDef::Load(CStorage* pStorage)
{
    // Only the link part can make loading fail. The result does not depend on whether any of the
    // three pictures was found.
    if (!CLinkDef::Load(pStorage))
        return false;
    m_pDefaultImageFile = LoadOwnedRef<CFileHandle>(pStorage, "m_pDefaultImageFile", this);
    m_pHoveredImageFile = LoadOwnedRef<CFileHandle>(pStorage, "m_pHoveredImageFile", this);
    m_pPressedImageFile = LoadOwnedRef<CFileHandle>(pStorage, "m_pPressedImageFile", this);
    return true;
}

void CButtonDef::DeleteAllChildren()
{
    DropOwned(m_pDefaultImageFile);
    DropOwned(m_pHoveredImageFile);
    DropOwned(m_pPressedImageFile);
}

bool CButtonDef::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    // Loops over the addresses of the members so that the matching one can be cleared in place. If
    // the pressed picture is passed, the first two comparisons fail, the third member becomes null
    // and the other two keep their handles.
    for (CFileHandle** ppHandle :
         {&m_pDefaultImageFile, &m_pHoveredImageFile, &m_pPressedImageFile}) {
        if (*ppHandle && static_cast<CChild*>(*ppHandle) == pChild) {
            *ppHandle = nullptr;
            return true;
        }
    }
    return false;
}
