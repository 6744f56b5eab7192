#pragma once

#include "DisplayableObject.h"
#include "IEdge.h"
#include "IListener.h"

#include <Vault/VaultList.h>

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

#include <cstddef>
#include <unordered_map>

class CBaseView;
class CDocumentNode;
class CLayout;
class CObjectDot;
class CObjectRes;
class CRelationLink;
class CResourceBase;
class CTimeInfo;

/// A node of a map's topic tree: owns its sub nodes, attached and floating objects, its object
/// dot, layout and time info; lists, without owning, the relation links that touch it and the
/// project resources assigned to it. Two regions cover it and its visible subtree for hit
/// tests and repaints. Levels: the map root is 0, main topics 1.
class NDBASE_EXPORT CBaseNode : public CDisplayableObject, public IEdge, public IListener
{
public:
    CBaseNode();
    ~CBaseNode() override;

    /// The parent's id; final: the planning engine numbers the vertices through the nodes.
    GUID GetAdjacentVertex() final;
    /// The node's own id.
    GUID GetVertex() final;
    bool IsValidEdge() override;
    /// A project resource going away: 1 when it was listed.
    int RemoveProvider(IListenerProvider* pProvider) override;

    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;

    /// Adds the node, floating images and note texts, branch relations, sub nodes and the
    /// object dot; filter bits leave parts out: 0x1 object dots, 0x4 branch relations, 0x8
    /// note texts, 0x10 floating images, 0x40 sub nodes; 0x20 with 0x200 includes hidden branch
    /// relations, 0x100 the control points of visible ones.
    void GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long nFilter) override;
    /// Asks the map root; a node outside a map answers its own visible flag.
    bool IsObjectVisible() override;
    void Update(DirtyType type) override;
    void GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive) override;
    void HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive) override;
    /// The first hit of the node, its attached objects, sub nodes, external objects and time
    /// info; a point outside the nodes-only global region skips the whole subtree.
    CDisplayableObject* HitTest(Gdiplus::Point point, bool bRecursive) override;
    using CDisplayableObject::HitTest;
    void HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects,
                 bool bRecursive) override;
    void SetHoovered(bool bHoovered) override;
    void SetSelected(bool bSelected) override;
    /// Moves the node and what floats around it, never its sub nodes.
    void Move(Gdiplus::Point offset, bool bNotify) override;
    int GetTotalHeight() override;
    int GetTotalWidth() override;
    bool SetWidthMaintainCenter(int nWidth) override;
    bool SetHeightMaintainCenter(int nHeight) override;
    bool SetCenterPoint(Gdiplus::Point point) override;
    bool SetBoundingRect(Gdiplus::Rect rect) override;
    bool SetWidth(unsigned int nWidth) override;
    bool SetHeight(unsigned int nHeight) override;
    void Draw(const DrawInfo& info) override;
    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override;
    /// Nothing while an ancestor waits for the engine's pass, which recomputes its subtree.
    void UpdateRegion() override;

    virtual void MakeAllDirty(bool bRecursive);
    virtual void EnsureVisible();
    /// Empty without a graphic engine.
    virtual Gdiplus::Rect GetGlobalBoundingRect();
    /// Evaluates the node for its new level in the map, then takes `pParent` as owner; the
    /// parent's list is the caller's.
    virtual void SetParent(CBaseNode* pParent);
    /// Takes the parent as owner without entering its list.
    virtual void Create(CBaseNode* pParent, Gdiplus::Rect rect);
    using CDisplayableObject::Create;
    /// True: the node, its visible subtree and its external objects; false: nodes only.
    virtual Gdiplus::Region* GetGlobalRegion(bool bFull);
    virtual void CalculateGlobalRegionsRecursive();
    virtual void CalculateGlobalRegion();
    virtual void CalculateGlobalRegionsToMain();
    virtual int GetLevel();
    virtual Gdiplus::Point GetNearestConnectionPoint(Gdiplus::Point point);
    virtual Gdiplus::Point GetConnectionPoint(Location location);
    /// One of the node's views changed; nothing here.
    virtual void ParentNotify(CBaseView* pView);
    virtual void ParentNotifyRecursive();
    /// True when `pNode` is a proper ancestor.
    virtual bool IsParent(CBaseNode* pNode);
    /// Null when the point lies on the parent's side of a node whose layout names one.
    virtual CBaseNode* FindClosestNodeFromPoint(Gdiplus::Point point);
    /// The ancestor at `nLevel` (this node at its own level); null below it.
    virtual CBaseNode* GetNode(int nLevel);
    /// A node that has a parent moves here.
    virtual void InsertFront(CBaseNode* pNode);
    virtual void InsertBack(CBaseNode* pNode);
    /// Detaches a sub node, which is not deleted; null when it is none.
    virtual CBaseNode* RemoveNode(CBaseNode* pNode);
    virtual int GetMinNodeWidth();
    virtual int GetMinNodeHeight();
    /// False when the node owns the object already. The first one brings the object dot.
    virtual bool AddResourceObject(CObjectRes* pObject);
    /// The object keeps its owner pointer; null when it was not attached.
    virtual CObjectRes* RemoveResourceObject(CObjectRes* pObject);
    virtual void SetCollapsed(bool bCollapsed);
    virtual void SetVisibleRecursive(bool bVisible);
    /// Collapses exactly the nodes deeper than `nLevel`.
    virtual void ExpandToLevel(int nLevel);
    /// 0 for a leaf.
    virtual int GetNodeDepth();
    virtual void AddLinkerObject(CRelationLink* pLink);
    virtual void RemoveLinkerObject(CRelationLink* pLink);
    virtual CVaultList<CRelationLink*>& GetLinkerObjects();
    /// Asks the map root for one when the node has none; may stay null. Owned by the node.
    virtual CLayout* GetLayout();
    /// The old layout is deleted; the node owns the new one.
    virtual void SetLayout(CLayout* pLayout);
    virtual CObjectDot* GetObjectDot();
    /// Widens `rect` by the bounds of the node (unless `bSkipSelf`) and its expanded subtree;
    /// a rectangle that gains nothing comes back all zero.
    virtual void GetGlobalRect(CGDIRect& rect, bool bSkipSelf);
    virtual bool IncludeInExport();
    virtual void SetIncludeInExport(bool bInclude);
    /// Moves the node with its subtree; nothing in the base node.
    virtual void MoveRecursive(Gdiplus::Point offset, bool bNotify);
    /// 1-based; -1 when `pNode` is no sub node.
    virtual int GetNodeIndex(CBaseNode* pNode);
    /// "1.2" for the second sub node of the first main topic with `nFromLevel` 0.
    virtual CString GetNodeNumberingScheme(int nFromLevel);
    virtual bool GetNumbering(CBaseNode* pChild, CString& text, int nFromLevel);
    /// 0 to 1000; other values are ignored.
    virtual void SetPriority(int nPriority);
    /// 0 to 100; other values are ignored.
    virtual void SetPercentComplete(int nPercent);
    /// False for null or a listed resource; the node listens to it.
    virtual bool AddResource(CResourceBase* pResource);
    virtual bool RemoveResource(CResourceBase* pResource);
    virtual bool HasResource(CResourceBase* pResource);
    /// The names separated by ";", none after the last.
    virtual CString GetResourcesAsString();
    /// Names separated by ";", matched without regard to case; unknown names are made through
    /// the map document, names no longer given are removed.
    virtual void SetResourcesFromString(CString text);
    /// Asks the document's time type on first use; may stay null.
    virtual CTimeInfo* GetTimeInfo();
    /// False when unchanged; the old time info is deleted, the node owns the new one.
    virtual bool SetTimeInfo(CTimeInfo* pTimeInfo);

    void Delete() override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The caller may change the list: the node no longer trusts its index of it.
    CVaultList<CBaseNode*>& GetSubNodes()
    {
        m_bSubNodeIndexValid = false;
        return m_subNodes;
    }
    CVaultList<CObjectRes*>& GetResourceList() { return m_resourceObjects; }
    CVaultList<CDisplayableObject*>& GetExternalObjectList() { return m_externalObjects; }
    CVaultList<CResourceBase*>& GetResources() { return m_resources; }
    /// The first attached object of that type name, or null.
    CObjectRes* GetResourceObject(CString typeName);
    /// Always true; the node owns the object.
    bool AddExternalObject(CDisplayableObject* pObject);
    /// Null when it is not listed.
    CDisplayableObject* RemoveExternalObject(CDisplayableObject* pObject);
    bool IsCollapsed() const { return m_bCollapsed; }
    int GetOldLevel() const { return m_nOldLevel; }
    void SetOldLevel(int nLevel);
    Location GetLocation() const { return m_location; }
    void SetLocation(Location location);
    int GetPriority() const { return m_nPriority; }
    int GetPercentComplete() const { return m_nPercentComplete; }
    /// The parent when the owner is a node, else null.
    CBaseNode* GetParentNode() const;
    /// The main topic of this branch: the node just below the map root.
    CBaseNode* GetRootNode();
    /// The topmost node up the owner chain: the map root for a node in a map.
    CBaseNode* GetTopLevelNode();
    /// The map root of the tree, or null when the tree is not in a map.
    CDocumentNode* GetDocumentNode();
    void UpdateRecursive();
    /// The smallest rectangle holding both; a total without area becomes `rect`.
    static void AddBoundingRect(Gdiplus::Rect& total, Gdiplus::Rect rect);
    /// Adds a visible object's bounds.
    static void AddBoundingRects(Gdiplus::Rect& total, CDisplayableObject* pObject);
    /// True in a filtered view whose draw node is no ancestor of the node.
    bool NodeFilteredOut();

    /// Where the objects the node and its subtree put on a draw list lie (their areas with the
    /// cull margin), as the draw list of generation `nGeneration` found them. False when
    /// unknown for that generation: never drawn since, or something in the subtree changed.
    /// `bBounded` is false when one of the objects has no area and so reaches anywhere.
    bool GetDrawnArea(unsigned int nGeneration, Gdiplus::RectF& area, bool& bBounded) const
    {
        if (nGeneration == 0 || m_nDrawnAreaGeneration != nGeneration)
            return false;
        area = m_drawnArea;
        bBounded = m_bDrawnAreaBounded;
        return true;
    }
    void SetDrawnArea(unsigned int nGeneration, const Gdiplus::RectF& area, bool bBounded)
    {
        m_nDrawnAreaGeneration = nGeneration;
        m_drawnArea = area;
        m_bDrawnAreaBounded = bBounded;
    }
    void ForgetDrawnArea() { m_nDrawnAreaGeneration = 0; }

protected:
    /// Tells the graphic engine that the node's size or centre changed (DIRTY_NODE_GEOMETRY).
    void ReportGeometryChange();

    CVaultList<CBaseNode*> m_subNodes;
    CVaultList<CObjectRes*> m_resourceObjects;
    CVaultList<CRelationLink*> m_linkerObjects;
    CVaultList<CDisplayableObject*> m_externalObjects;
    CLayout* m_pLayout = nullptr;
    bool m_bCollapsed = false;
    Gdiplus::Region m_globalRegion;
    Gdiplus::Region m_globalRegionNodes;
    Location m_location = 0;
    bool m_bLayoutGuard = false;
    int m_nOldLevel = -1;
    CObjectDot* m_pObjectDot = nullptr;
    bool m_bIncludeInExport = true;
    int m_nPriority = 500;
    int m_nPercentComplete = 0;
    CVaultList<CResourceBase*> m_resources;
    CTimeInfo* m_pTimeInfo = nullptr;

private:
    /// Where the child stands in m_subNodes, or the end. A long list is searched through an
    /// index, so that removing every child (closing a map) does not cost the square of them.
    CVaultList<CBaseNode*>::iterator FindSubNode(CChild* pChild);

    std::unordered_map<const CChild*, CVaultList<CBaseNode*>::iterator> m_subNodeIndex;
    std::size_t m_nIndexedSubNodes = 0; // the list's size the index was last true for
    bool m_bSubNodeIndexValid = false;
    // Owned by its parent but in no list yet: set while CDocumentNode::CreateNode makes the node,
    // until its layout has filed it, so that filing it searches no list for it.
    bool m_bUnlisted = false;
    Gdiplus::RectF m_drawnArea;
    unsigned int m_nDrawnAreaGeneration = 0; // 0: unknown
    bool m_bDrawnAreaBounded = false;

    friend class CDocumentNode; // marks a node it makes as unlisted
    friend class CPmEngine;
    // The planning engine's vertex number of this node, good while the engine's numbering and
    // the node's id are those it was given under: a plan numbers every node several times.
    struct PlanIndex
    {
        GUID id{};
        unsigned numbering = 0; // 0: none
        unsigned index = 0;
    };
    PlanIndex m_planIndex;
};
