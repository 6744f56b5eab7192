#pragma once

#include "ResourceItem.h"

/// A file of a kind the catalogue cannot show: the stock picture of an unknown file.
class SHELF_EXPORT CUnknownResourceItem : public CResourceItem
{
public:
    Gdiplus::Image* GetThumbNailImage() override;
};
