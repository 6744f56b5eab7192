#pragma once

#include "ShelfParasiteNode.h"

/// The items the user marked as favourites; one per catalogue, under a fixed id.
class SHELF_EXPORT CShelfFavoritesNode : public CShelfParasiteNode
{
public:
    CShelfFavoritesNode();

    GUID CreateObjectId() override;
};
