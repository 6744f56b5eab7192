#pragma once

#include "ShelfConnectNode.h"

/// A subfolder of a connected folder, found again by every rescan and so never stored.
class SHELF_EXPORT CShelfConnectNodeSub : public CShelfConnectNode
{
public:
    CShelfConnectNodeSub();

    bool Save(CStorage* pStorage, bool bDeep) override { return true; }
    bool Load(CStorage* pStorage) override { return true; }
};
