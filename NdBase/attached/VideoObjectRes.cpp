#include "VideoObjectRes.h"

#include "PropertyIds.h"
#include "internal/DocumentShell.h"
#include "internal/LibraryStrings.h"
#include "internal/Previews.h"

CVideoObjectRes::CVideoObjectRes() = default;

CVideoObjectRes::~CVideoObjectRes() = default;

void CVideoObjectRes::Execute()
{
    ndbase::internal::ShellExecuteInDocument(*this, GetPath(), "");
}

bool CVideoObjectRes::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, GetText(), 0, 255, 0);
    properties +=
        ConvertToBrowseTag(PROP_TAB_GENERAL, PROP_PATH, GetPath(),
                           ndbase::internal::LibraryString(ndbase::internal::IDS_FILTER_VIDEO));
    return CObjectRes::GetProperties(properties);
}

CString CVideoObjectRes::GetEvaluatedName()
{
    return ndbase::internal::FileNameOfPath(GetPath());
}

Gdiplus::Bitmap* CVideoObjectRes::GetPreview(Gdiplus::Size size)
{
    if (Gdiplus::Bitmap* pCached = m_pPreview)
        return pCached;
    if (Gdiplus::Bitmap* pPreview = ndbase::internal::IconPreview("VideoIcon.jpg", size)) {
        m_pPreview = pPreview;
        return pPreview;
    }
    return CObjectRes::GetPreview(size);
}
