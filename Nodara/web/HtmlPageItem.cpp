/*
 * Gives exported template items their defaults: empty HTML, and relative image paths prefixed with
 * the item's image root folder.
 */
#include "web/HtmlPageItem.h"

CString CHtmlPageItem::GetHtml(CHtmlExport*)
{
    return CString();
}

CString CHtmlPageItem::ResolveImagePath(const CString& path)
{
    const bool bDrive = path.GetLength() >= 2 && path[1] == ':';
    const bool bRooted = !path.IsEmpty() && (path[0] == '/' || path[0] == '\\');
    if (bDrive || bRooted)
        return path;
    return GetImageRootFolder() + path;
}
