#pragma once

#include <ndbase_export.h>

#include <vector>

class CBaseNode;
class CNode;

class NDBASE_EXPORT CNDBaseHelper
{
public:
    /// Appends the visible topics of the subtree depth first, pre-order: a collapsed node but
    /// none of its descendants. With `bReset` the vector is emptied first and `pNode` itself
    /// is left out unless `bIncludeFirst`.
    static void GetFlatVisibleStructure(CBaseNode* pNode, std::vector<CNode*>& nodes,
                                        bool bIncludeFirst, bool bReset);
};
