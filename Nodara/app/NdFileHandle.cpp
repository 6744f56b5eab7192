#include "app/NdFileHandle.h"

#include <afxwin.h>

CString CNdFileHandle::s_strShelfBase;
CString CNdFileHandle::s_strTemplateRoot;

namespace {

const char kClipartTag[] = "$CLIPARTDIR";
const char kShelfTag[] = "$SHELFDIR";
const char kTemplateTag[] = "$TGROOTDIR";

// The folder with a trailing separator; its case is kept, since the path is opened later.
CString ReadFolder(LPCTSTR entry)
{
    CWinApp* pApp = AfxGetApp();
    CString folder = pApp ? pApp->GetProfileString("Options", entry, "") : CString();
    if (!folder.IsEmpty() && folder.Right(1) != "/" && folder.Right(1) != "\\")
        folder += '/';
    return folder;
}

bool StartsWithNoCase(const CString& text, const CString& prefix)
{
    return !prefix.IsEmpty() && text.GetLength() >= prefix.GetLength()
           && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

} // namespace

CNdFileHandle::CNdFileHandle()
{
    if (s_strShelfBase.IsEmpty())
        s_strShelfBase = ReadFolder("ShelfBasePath");
    if (s_strTemplateRoot.IsEmpty())
        s_strTemplateRoot = ReadFolder("TGRootPath");
}

void CNdFileHandle::ForgetSharedFolders()
{
    s_strShelfBase.Empty();
    s_strTemplateRoot.Empty();
}

CString CNdFileHandle::AddTagToFilePath(CString path)
{
    if (StartsWithNoCase(path, s_strShelfBase))
        path = kShelfTag + path.Mid(s_strShelfBase.GetLength());
    if (StartsWithNoCase(path, s_strTemplateRoot))
        path = kTemplateTag + path.Mid(s_strTemplateRoot.GetLength());
    return path;
}

void CNdFileHandle::RemoveTagFromFilePath(CString& path)
{
    // Old maps wrote the catalogue folder under another tag. Finding a moved file in the
    // catalogue by its name comes with the catalogue.
    if (StartsWithNoCase(path, kClipartTag))
        path.Replace(kClipartTag, s_strShelfBase);
    path.Replace(kShelfTag, s_strShelfBase);
    path.Replace(kTemplateTag, s_strTemplateRoot);
}
