/*
 * Supplies the do-nothing drawing of a plain item and the picture lookup for drawable ones.
 */
#include "PageItemDisp.h"

#include <windows.h>

bool CPageItemDisp::Draw(CDC* pDC)
{
    return pDC != nullptr;
}

CString CPageItemDisp::ResolvePicturePath(const CString& path)
{
    if (path.IsEmpty())
        return {};
    if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return path;
    // Joined without a separator, so the folder must end in one.
    const CString beside = GetImageRootFolder() + path;
    return ::GetFileAttributesA(beside) != INVALID_FILE_ATTRIBUTES ? beside : CString();
}
