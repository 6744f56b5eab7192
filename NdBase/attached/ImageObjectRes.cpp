/*
 * Presents an attached picture file, reading it from the inherited path whenever its pixel size is
 * asked for. GetPreview scales the picture once and keeps the result in m_pPreview for later
 * calls. If loading or scaling fails, CObjectRes supplies the preview.
 */
#include "ImageObjectRes.h"

#include "PropertyIds.h"
#include "internal/DocumentShell.h"
#include "internal/LibraryStrings.h"
#include "internal/Previews.h"

#include <memory>

CImageObjectRes::CImageObjectRes() = default;

CImageObjectRes::~CImageObjectRes() = default;

void CImageObjectRes::Execute()
{
    ndbase::internal::ShellExecuteInDocument(*this, GetPath(), "");
}

bool CImageObjectRes::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, GetText(), 0, 255, 0);
    properties +=
        ConvertToBrowseTag(PROP_TAB_GENERAL, PROP_PATH, GetPath(),
                           ndbase::internal::LibraryString(ndbase::internal::IDS_FILTER_IMAGE));
    return CObjectRes::GetProperties(properties);
}

CString CImageObjectRes::GetEvaluatedName()
{
    return ndbase::internal::FileNameOfPath(GetPath());
}

Gdiplus::Bitmap* CImageObjectRes::GetPreview(Gdiplus::Size size)
{
    if (Gdiplus::Bitmap* pCached = m_pPreview)
        return pCached;
    // The full picture lives only until the method returns; the scaled copy is what stays.
    std::unique_ptr<Gdiplus::Bitmap> pPicture(ndbase::internal::LoadPicture(GetPath()));
    if (Gdiplus::Bitmap* pPreview =
            pPicture ? ndbase::internal::ScaledPreview(*pPicture, size) : nullptr) {
        m_pPreview = pPreview;
        return pPreview;
    }
    return CObjectRes::GetPreview(size);
}

int CImageObjectRes::GetWidth()
{
    // Loads the picture for this one number and keeps nothing, so a caller that needs the width
    // repeatedly should hold on to it. GetHeight loads it again in the same way.
    std::unique_ptr<Gdiplus::Bitmap> pPicture(ndbase::internal::LoadPicture(GetPath()));
    return pPicture ? static_cast<int>(pPicture->GetWidth()) : 0;
}

int CImageObjectRes::GetHeight()
{
    std::unique_ptr<Gdiplus::Bitmap> pPicture(ndbase::internal::LoadPicture(GetPath()));
    return pPicture ? static_cast<int>(pPicture->GetHeight()) : 0;
}
