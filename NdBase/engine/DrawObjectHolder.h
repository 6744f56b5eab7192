#pragma once

#include "DrawInfo.h"

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

#include <list>
#include <map>
#include <utility>
#include <vector>

class CBaseNode;
class CDisplayableObject;
class CGraphicEngine;

/// The draw list: objects by drawing layer, drawn layer by layer in ascending order.
///
/// A culled list leaves out whole subtrees whose drawn area misses the cull bounds, so a paint
/// of a small region walks little more than what lies in it. Each node remembers that area
/// from the last list that walked it; anything that changes under the node forgets it.
class NDBASE_EXPORT CDrawObjectHolder
{
public:
    using LayerMap = std::map<int, std::list<CDisplayableObject*>>;

    CDrawObjectHolder();
    /// A copy trusts the areas the original recorded, and so is known to have recorded them.
    CDrawObjectHolder(const CDrawObjectHolder& other);
    CDrawObjectHolder& operator=(const CDrawObjectHolder& other);
    virtual ~CDrawObjectHolder();

    void AddToDrawList(CDisplayableObject* pObject, int nLayer);
    /// Adds a sub node with what it holds, or nothing when the list is culled and the node's
    /// known drawn area misses the cull bounds.
    void AddNode(CBaseNode* pNode);
    /// Every object draws itself alone and remembers its bounds as drawn; the flags and the
    /// cull bounds are cleared afterwards.
    void Draw(DrawInfo& info);
    /// UpdateList (or else Draw) leaves out objects whose area misses `bounds` (document
    /// units): all that they draw would be clipped away. An object without an area is always
    /// drawn, unless the list leaves out its whole node.
    void SetCullBounds(const Gdiplus::RectF& bounds);
    /// Refills the lists from the root and what it holds.
    void UpdateList(CDisplayableObject* pRoot, bool bRecursive);
    void RemoveAll() { m_layers.clear(); }
    /// No drawn area known so far is trusted any more: for changes that reach no object's
    /// update (the options, the draw node, an undo step).
    void ForgetDrawnAreas();
    /// The object and every node above it forget their drawn areas. Nothing to do for the
    /// objects of a map no living list has recorded areas of.
    static void ForgetDrawnArea(CDisplayableObject* pObject);

    /// Bit 0x20 also draws the branch of the draw node.
    void SetFlags(DWORD nFlags) { m_nFlags = nFlags; }
    DWORD GetFlags() const { return m_nFlags; }
    const LayerMap& GetLayers() const { return m_layers; }

private:
    /// The area of a node being listed, collected from what it adds while its own is unknown.
    struct Frame
    {
        bool bRecording = false;
        bool bInside = false; // the node's known area lies wholly within the cull bounds
        bool bBounded = true;
        bool bEmpty = true;
        Gdiplus::RectF area;
    };

    bool IsCulled(CDisplayableObject* pObject) const;
    /// Whether an object with this area (with the margin) draws nothing within the bounds.
    bool CullsArea(CDisplayableObject* pObject, const Gdiplus::RectF& area) const;
    void AddToFrame(const Gdiplus::RectF& area, bool bBounded);

    DWORD m_nFlags = 0;
    LayerMap m_layers;
    bool m_bCull = false;
    bool m_bListCulled = false; // the list holds only what the cull leaves
    Gdiplus::RectF m_cullBounds;
    unsigned int m_nGeneration = 0;
    std::vector<Frame> m_frames;
    // What is listed while some node's area is being learned, in order: it joins the layers
    // once the outermost such node is done, less what went with a node found outside.
    std::vector<std::pair<int, CDisplayableObject*>> m_pending;
    int m_nRecording = 0; // nodes whose area is being learned
    // The map this list last noted itself as recording areas of: a note lasts as long as the
    // list, and taking the shared lock for every node walked cost more than the walk's checks.
    const CGraphicEngine* m_pNotedEngine = nullptr;
    bool m_bNoted = false;
};
