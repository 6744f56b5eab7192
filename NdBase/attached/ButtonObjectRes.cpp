/*
 * Holds the font of a labelled button and builds its preview from the label and a stock icon.
 * Property edits, saving and loading deal with the font here and then pass on to CObjectRes.
 * GetEvaluatedName supplies the caption that GetPreview draws, so a button without a label still
 * shows one. The finished bitmap is kept in m_pPreview and handed out on later calls.
 */
#include "ButtonObjectRes.h"

#include "PropertyIds.h"
#include "internal/LibraryStrings.h"
#include "internal/Previews.h"

#include <Vault/Storage.h>

CButtonObjectRes::CButtonObjectRes()
    : m_pFont(std::make_unique<CFontInfo>("Arial", 12, 4))
{}

CButtonObjectRes::~CButtonObjectRes() = default;

bool CButtonObjectRes::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, GetText(), 0, 255, 0);
    return CObjectRes::GetProperties(properties);
}

bool CButtonObjectRes::UpdateProperty(const CString& id, const CString& value)
{
    if (id == "Font" && value != m_pFont->ConvertDataToString()) {
        SetDirty();
        m_pFont->SetFontInfo(value);
        Update(DIRTY_APPEARANCE);
    }
    return CObjectRes::UpdateProperty(id, value);
}

CString CButtonObjectRes::GetEvaluatedName()
{
    const CString label = GetText();
    return label.IsEmpty() ? ndbase::internal::LibraryString(ndbase::internal::IDS_BUTTON) : label;
}

Gdiplus::Bitmap* CButtonObjectRes::GetPreview(Gdiplus::Size size)
{
    if (Gdiplus::Bitmap* pCached = m_pPreview)
        return pCached;
    // The icon is needed only while the preview is composed and is freed on return.
    std::unique_ptr<Gdiplus::Bitmap> pIcon(ndbase::internal::LoadResourceIcon("ButtonIcon.jpg"));
    Gdiplus::Bitmap* pPreview = ndbase::internal::LabelPreview(GetEvaluatedName(), pIcon.get(),
                                                               Gdiplus::Color(0xFFFFFFFF), 0, size);
    // When composing fails, m_pPreview is not set here and the base class supplies the image.
    if (!pPreview)
        return CObjectRes::GetPreview(size);
    m_pPreview = pPreview;
    return pPreview;
}

bool CButtonObjectRes::Save(CStorage* pStorage, bool bDeep)
{
    const bool bOk = pStorage->Save("FontInfo", m_pFont->ConvertDataToString());
    return CObjectRes::Save(pStorage, bDeep) && bOk;
}

bool CButtonObjectRes::Load(CStorage* pStorage)
{
    CString font;
    pStorage->Load("FontInfo", font);
    m_pFont->SetFontInfo(font);
    return CObjectRes::Load(pStorage);
}
