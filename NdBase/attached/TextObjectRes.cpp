/*
 * Attaches a label with font data of its own and makes its preview from the label's text. Opening
 * it is left to the base class, which runs the link. The constructor creates the font object, and
 * Save and Load rely on it being there, passing it through storage as one string.
 */
#include "TextObjectRes.h"

#include "ObjectLink.h"
#include "PropertyIds.h"
#include "internal/LibraryStrings.h"
#include "internal/Previews.h"

#include <Vault/Storage.h>

CTextObjectRes::CTextObjectRes()
    : m_pFont(std::make_unique<CFontInfo>("Arial", 12, 4))
{}

CTextObjectRes::~CTextObjectRes() = default;

bool CTextObjectRes::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, GetText(), 0, 255, 0);
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_INCLUDE_IN_EXPORT, IncludeInExport());
    // The link is asked directly because the base GetProperties would add the export check box a
    // second time.
    if (CObjectLink* pLink = GetObjectLink())
        pLink->GetProperties(properties);
    return true;
}

CString CTextObjectRes::GetEvaluatedName()
{
    const CString label = GetText();
    return label.IsEmpty() ? ndbase::internal::LibraryString(ndbase::internal::IDS_HYPERLINK)
                           : label;
}

Gdiplus::Bitmap* CTextObjectRes::GetPreview(Gdiplus::Size size)
{
    if (Gdiplus::Bitmap* pCached = m_pPreview)
        return pCached;
    // GetEvaluatedName is used instead of the label, so an empty label still gives a picture, with
    // the fallback text.
    Gdiplus::Bitmap* pPreview = ndbase::internal::LabelPreview(GetEvaluatedName(), nullptr,
                                                               Gdiplus::Color(0xFF000000), 4, size);
    if (!pPreview)
        return CObjectRes::GetPreview(size);
    m_pPreview = pPreview;
    return pPreview;
}

bool CTextObjectRes::Save(CStorage* pStorage, bool bDeep)
{
    const bool bOk = pStorage->Save("FontInfo", m_pFont->ConvertDataToString());
    return CObjectRes::Save(pStorage, bDeep) && bOk;
}

bool CTextObjectRes::Load(CStorage* pStorage)
{
    CString font;
    pStorage->Load("FontInfo", font);
    // The font object is refilled, not replaced, so a pointer obtained from GetFontInfo stays
    // valid after loading.
    m_pFont->SetFontInfo(font);
    return CObjectRes::Load(pStorage);
}
