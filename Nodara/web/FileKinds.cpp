#include "web/FileKinds.h"

#include "res/StatesRes.h"
#include "states/StateObjectResHandler.h"

#include <algorithm>

namespace {

/// Whether the file's whole extension is one of the filter's "*.ext" patterns: a part of a
/// pattern (".jp" of "*.jpg") or a bare dot is no extension of the kind.
bool FileKindInFilter(UINT nFilterId, const CString& path)
{
    CString filter;
    filter.LoadString(nFilterId);
    return CStateObjectResHandler::IsExtensionInFilter(filter, path);
}

/// Whether the file's whole extension is the one the string names (".ndstyle").
bool FileKindIsExtension(UINT nExtensionId, const CString& path)
{
    CString extension;
    extension.LoadString(nExtensionId);
    const int nSeparator = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    const int nDot = path.ReverseFind('.');
    if (extension.IsEmpty() || nDot < 0 || nDot < nSeparator)
        return false;
    return path.Mid(nDot).CompareNoCase(extension) == 0;
}

} // namespace

bool IsPictureFile(const CString& path)
{
    return FileKindInFilter(IDS_STATE_PICTURE_FILTER, path);
}

bool IsVideoFile(const CString& path)
{
    return FileKindInFilter(IDS_STATE_VIDEO_FILTER, path);
}

bool IsSoundFile(const CString& path)
{
    return FileKindInFilter(IDS_STATE_SOUND_FILTER, path);
}

bool IsFlashFile(const CString& path)
{
    return FileKindInFilter(IDS_STATE_FLASH_FILTER, path);
}

bool IsDocumentFile(const CString& path)
{
    return FileKindInFilter(IDS_STATE_DOCUMENT_FILTER, path);
}

bool IsShapesFile(const CString& path)
{
    return FileKindIsExtension(IDS_STATE_SHAPES_EXTENSION, path);
}

bool IsStyleFile(const CString& path)
{
    return FileKindIsExtension(IDS_STATE_STYLE_EXTENSION, path);
}
