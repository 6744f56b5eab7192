#pragma once

#include "DrawInfo.h"
#include "GDIRect.h"
#include "PropertyObject.h"

#include <Vault/Child.h>

#include <gdiplus.h>
#include <ndbase_export.h>

#include <list>

class CBaseNode;

/// How a node places its sub nodes: owned by the node, made by class name. The base places
/// nothing; the layouts of the map styles override the placing operations.
class NDBASE_EXPORT CLayout : public virtual CChild, public CPropertyObject
{
public:
    CLayout() = default;
    ~CLayout() override = default;

    /// Sums of the whole-branch heights and widths (each node with its visible sub nodes).
    virtual int GetNodesHeight(const std::list<CBaseNode*>& nodes);
    virtual int GetNodesWidth(const std::list<CBaseNode*>& nodes);
    /// Nothing when unchanged; switching on queues the node for a new layout.
    virtual void EnableLayout(bool bEnable);
    virtual void NodeAdded(CBaseNode* pNode, Location location);
    virtual void NodeRemoved(CBaseNode* pNode);
    virtual void InsertNode(CBaseNode* pNode, Location location);
    /// The owner lets go of `pNode`, which is not deleted.
    virtual void RemoveNode(CBaseNode* pNode);
    /// Queues the owner node once until the next UpdateLayout and tells the parent's layout;
    /// `pNode` may be null.
    virtual void Changed(CBaseNode* pNode);
    /// Runs after the layout was attached to its node.
    virtual void Initialize();
    virtual void UpdateLayout();
    /// Passes the request to the parent's layout.
    virtual void AutoArrange();
    /// Where `pNode` would go as the next sub node of the owner node.
    virtual Gdiplus::Point GetNextInsertionPoint(CBaseNode* pNode);
    /// Where `pNode` would go beside `pTarget` on the side `location`.
    virtual Gdiplus::Point GetInsertionPoint(CBaseNode* pNode, CBaseNode* pTarget,
                                             Location location);
    /// Makes `pNode` a sub node of the owner beside `pRef`: before it when `location` says
    /// above (4) or before (0x100), else after it.
    virtual void Insert(CBaseNode* pRef, CBaseNode* pNode, Location location);
    virtual void InsertAfter(CBaseNode* pRef, CBaseNode* pNode);
    virtual void InsertBefore(CBaseNode* pRef, CBaseNode* pNode);
    /// The sibling before or after `pNode` in the owner's list; at an end null, or with
    /// `bWrap` the sibling at the other end.
    virtual CBaseNode* GetPreviousNode(CBaseNode* pNode, bool bWrap);
    virtual CBaseNode* GetNextNode(CBaseNode* pNode, bool bWrap);
    /// False for a move onto itself or into its own branch.
    virtual bool IsValidMove(CBaseNode* pTarget, CBaseNode* pNode, Location location);
    // The neighbours in a direction; null in the base.
    virtual CBaseNode* GetBottomNode(CBaseNode* pNode, bool bWrap);
    virtual CBaseNode* GetTopNode(CBaseNode* pNode, bool bWrap);
    virtual CBaseNode* GetLeftNode(CBaseNode* pNode, bool bWrap);
    virtual CBaseNode* GetRightNode(CBaseNode* pNode, bool bWrap);
    virtual Location GetStartConnectionPointLocation();
    virtual Location GetEndConnectionPointLocation();
    virtual Location GetOwnerDirection();

    bool GetProperties(CString& properties) override;
    /// Takes "AutoLayout Enabled"; true for every name.
    bool UpdateProperty(const CString& id, const CString& value) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    bool IsLayoutEnabled() const { return m_bLayoutEnabled; }
    /// The node this layout places; null without one.
    CBaseNode* GetNode() const;

protected:
    CGDIRect m_firstRect;  // for the layouts of the map styles
    CGDIRect m_secondRect; // for the layouts of the map styles
    bool m_bLayoutPending = false;
    bool m_bLayoutEnabled = true;
};
