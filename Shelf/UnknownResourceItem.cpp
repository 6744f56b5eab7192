/*
 * Answers the thumbnail request with a stock bitmap from the resources.
 */
#include "UnknownResourceItem.h"

#include "resource.h"

Gdiplus::Image* CUnknownResourceItem::GetThumbNailImage()
{
    return LoadResourceBitmap(IDB_SHELF_UNKNOWN);
}
