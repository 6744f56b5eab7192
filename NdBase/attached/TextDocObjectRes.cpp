/*
 * Attaches a document file that opening hands to the shell by its path, so a link is not run. The
 * label, path, edits and storage stay with the base class, while tags, display name and preview
 * are made here.
 */
#include "TextDocObjectRes.h"

#include "PropertyIds.h"
#include "internal/DocumentShell.h"
#include "internal/LibraryStrings.h"
#include "internal/Previews.h"

CTextDocObjectRes::CTextDocObjectRes() = default;

CTextDocObjectRes::~CTextDocObjectRes() = default;

void CTextDocObjectRes::Execute()
{
    ndbase::internal::ShellExecuteInDocument(*this, GetPath(), "");
}

bool CTextDocObjectRes::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, GetText(), 0, 255, 0);
    properties +=
        ConvertToBrowseTag(PROP_TAB_GENERAL, PROP_PATH, GetPath(),
                           ndbase::internal::LibraryString(ndbase::internal::IDS_FILTER_DOCUMENT));
    // The base class adds the link's properties and the export check box, so listing the box above
    // as well would show it twice.
    return CObjectRes::GetProperties(properties);
}

CString CTextDocObjectRes::GetEvaluatedName()
{
    return ndbase::internal::FileNameOfPath(GetPath());
}

Gdiplus::Bitmap* CTextDocObjectRes::GetPreview(Gdiplus::Size size)
{
    if (Gdiplus::Bitmap* pCached = m_pPreview)
        return pCached;
    // A null result leaves m_pPreview unset, and the base class is asked instead.
    if (Gdiplus::Bitmap* pPreview = ndbase::internal::IconPreview("DocumentIcon.jpg", size)) {
        m_pPreview = pPreview;
        return pPreview;
    }
    return CObjectRes::GetPreview(size);
}
