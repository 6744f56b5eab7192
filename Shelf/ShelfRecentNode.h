#pragma once

#include "ShelfParasiteNode.h"

/// The items the user used last; one per catalogue, under a fixed id.
class SHELF_EXPORT CShelfRecentNode : public CShelfParasiteNode
{
public:
    CShelfRecentNode();

    GUID CreateObjectId() override;
};
