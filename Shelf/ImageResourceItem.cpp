/*
 * Finds the thumbnail of a picture item and draws its description, file name and size.
 * GetThumbNailImage works the path out again when the current thumbnail file is missing, then
 * leaves the loading to the base class.
 */
#include "ImageResourceItem.h"

#include "internal/ShelfFiles.h"
#include "resource.h"

#include <winnls.h>

#include <sys/stat.h>

using namespace Gdiplus;

void CImageResourceItem::UpdateThumbnailPath()
{
    // A thumbnail folder that is set keeps the present path.
    if (!m_sThumbNailFolder.IsEmpty())
        return;
    if (m_sThumbNailFile.IsEmpty())
        SetThumbNail(GetResource());
    else
        SetThumbNail(GetResourceFolder() + "/" + m_sThumbNailFile);
}

Image* CImageResourceItem::GetThumbNailImage()
{
    if (!shelf::internal::FileExists(GetThumbNail()))
        UpdateThumbnailPath();
    return CResourceItem::GetThumbNailImage();
}

void CImageResourceItem::DrawInformation(Graphics* pGraphics, Rect rect)
{
    const float x = static_cast<float>(rect.X + 2);
    const float width = static_cast<float>(rect.Width);
    float y = static_cast<float>(rect.Y + 2);
    const float step = DrawLine(pGraphics, m_sDescription, true, x, y, width);
    // The first line's step spaces all three: with rect.Y 10 and a step of 14 they start at 12, 26
    // and 40.
    y += step;
    DrawLine(pGraphics, m_sResourceFile, false, x, y, width);
    struct stat info
    {
    };
    const CString path = GetResource();
    // A missing or unreadable file gets no size line.
    if (stat(path, &info) != 0 || access(path, R_OK) != 0)
        return;
    char separator[4] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof(separator)) <= 0)
        separator[0] = '.';
    const CString size =
        FormatFileSize(info.st_size, shelf::internal::LoadShelfString(IDS_SHELF_KB), separator);
    DrawLine(pGraphics, size, false, x, y + step, width);
}
