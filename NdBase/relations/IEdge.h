#pragma once

#include <guiddef.h>
#include <ndbase_export.h>

/// The edge through which the project engine sees a node tree as a graph.
class NDBASE_EXPORT IEdge
{
public:
    virtual ~IEdge() = default;
    /// The parent node's id; ID_NULL_OBJECT when the owner is no node.
    virtual GUID GetAdjacentVertex() = 0;
    virtual GUID GetVertex() = 0;
    virtual bool IsValidEdge() = 0;
};
