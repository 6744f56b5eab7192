#pragma once

#include "DrawInfo.h"

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

#include <list>
#include <map>

class CDisplayableObject;

/// The draw list: objects by drawing layer, drawn layer by layer in ascending order.
class NDBASE_EXPORT CDrawObjectHolder
{
public:
    using LayerMap = std::map<int, std::list<CDisplayableObject*>>;

    CDrawObjectHolder() = default;
    CDrawObjectHolder(const CDrawObjectHolder& other) = default;
    CDrawObjectHolder& operator=(const CDrawObjectHolder& other) = default;
    virtual ~CDrawObjectHolder() = default;

    void AddToDrawList(CDisplayableObject* pObject, int nLayer);
    /// Every object draws itself alone; the flags and the cull bounds are cleared afterwards.
    void Draw(DrawInfo& info);
    /// The next Draw leaves out objects whose area misses `bounds` (document units): all that
    /// they draw would be clipped away. An object without an area is always drawn.
    void SetCullBounds(const Gdiplus::RectF& bounds);
    /// Refills the lists from the root and what it holds.
    void UpdateList(CDisplayableObject* pRoot, bool bRecursive);
    void RemoveAll() { m_layers.clear(); }

    /// Bit 0x20 also draws the branch of the draw node.
    void SetFlags(DWORD nFlags) { m_nFlags = nFlags; }
    DWORD GetFlags() const { return m_nFlags; }
    const LayerMap& GetLayers() const { return m_layers; }

private:
    bool IsCulled(CDisplayableObject* pObject) const;

    DWORD m_nFlags = 0;
    LayerMap m_layers;
    bool m_bCull = false;
    Gdiplus::RectF m_cullBounds;
};
