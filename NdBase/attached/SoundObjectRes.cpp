/*
 * Attaches a sound whose file, not its link, is what opening runs. The property tags, display name
 * and preview are built here from the path and label kept by the base class, which also handles
 * edits and storage.
 */
#include "SoundObjectRes.h"

#include "PropertyIds.h"
#include "internal/DocumentShell.h"
#include "internal/LibraryStrings.h"
#include "internal/Previews.h"

CSoundObjectRes::CSoundObjectRes() = default;

CSoundObjectRes::~CSoundObjectRes() = default;

void CSoundObjectRes::Execute()
{
    ndbase::internal::ShellExecuteInDocument(*this, GetPath(), "");
}

bool CSoundObjectRes::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, GetText(), 0, 255, 0);
    properties +=
        ConvertToBrowseTag(PROP_TAB_GENERAL, PROP_PATH, GetPath(),
                           ndbase::internal::LibraryString(ndbase::internal::IDS_FILTER_SOUND));
    // Added here because the base GetProperties, which would add this box together with the link's
    // properties, is not called.
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_INCLUDE_IN_EXPORT, IncludeInExport());
    return true;
}

CString CSoundObjectRes::GetEvaluatedName()
{
    return ndbase::internal::FileNameOfPath(GetPath());
}

Gdiplus::Bitmap* CSoundObjectRes::GetPreview(Gdiplus::Size size)
{
    if (Gdiplus::Bitmap* pCached = m_pPreview)
        return pCached;
    // Just the icon is stored here; if it cannot be made, the base class's preview is passed on.
    if (Gdiplus::Bitmap* pPreview = ndbase::internal::IconPreview("SoundIcon.jpg", size)) {
        m_pPreview = pPreview;
        return pPreview;
    }
    return CObjectRes::GetPreview(size);
}
