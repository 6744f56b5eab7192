/*
 * Gives a relation between two nodes a labelled object with its own font and a link that its
 * lifetime hangs on. Property edits, saving and loading handle the font here and leave the rest to
 * CObjectRes. The icon preview is made once and then kept in m_pPreview.
 */
#include "BranchRelationObjectRes.h"

#include "ObjectLink.h"
#include "PropertyIds.h"
#include "internal/Previews.h"

#include <Vault/Storage.h>

CBranchRelationObjectRes::CBranchRelationObjectRes() = default;

CBranchRelationObjectRes::~CBranchRelationObjectRes() = default;

bool CBranchRelationObjectRes::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, GetText(), 0, 255, 0);
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_INCLUDE_IN_EXPORT, IncludeInExport());
    // The link appends its own fields to the same string; without a link only the name and the
    // export flag are listed.
    if (CObjectLink* pLink = GetObjectLink())
        pLink->GetProperties(properties);
    return true;
}

bool CBranchRelationObjectRes::UpdateProperty(const CString& id, const CString& value)
{
    // Comparing text forms first keeps an unchanged font from marking the object dirty.
    if (id == "Font" && value != m_font.ConvertDataToString()) {
        SetDirty();
        m_font.SetFontInfo(value);
        Update(DIRTY_APPEARANCE);
    }
    return CObjectRes::UpdateProperty(id, value);
}

CString CBranchRelationObjectRes::GetEvaluatedName()
{
    return GetText();
}

Gdiplus::Bitmap* CBranchRelationObjectRes::GetPreview(Gdiplus::Size size)
{
    if (Gdiplus::Bitmap* pCached = m_pPreview)
        return pCached;
    if (Gdiplus::Bitmap* pPreview = ndbase::internal::IconPreview("BrachRelationIcon.jpg", size)) {
        m_pPreview = pPreview;
        return pPreview;
    }
    return CObjectRes::GetPreview(size);
}

bool CBranchRelationObjectRes::RemoveChild(CChild* pChild)
{
    if (pChild && pChild == GetObjectLink()) {
        // The base class handles the removal while the object is still whole; Delete comes last
        // and no member is used after it.
        CObjectRes::RemoveChild(pChild);
        Delete();
        return true;
    }
    return CObjectRes::RemoveChild(pChild);
}

bool CBranchRelationObjectRes::Save(CStorage* pStorage, bool bDeep)
{
    const bool bOk = pStorage->Save("FontInfo", m_font.ConvertDataToString());
    // The base part is saved even when the font failed, because bOk is tested last.
    return CObjectRes::Save(pStorage, bDeep) && bOk;
}

bool CBranchRelationObjectRes::Load(CStorage* pStorage)
{
    CString font;
    pStorage->Load("FontInfo", font);
    m_font.SetFontInfo(font);
    return CObjectRes::Load(pStorage);
}
