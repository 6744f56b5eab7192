#pragma once

#include "DrawInfo.h"
#include "GDIRect.h"
#include "PropertyObject.h"

#include <Vault/Child.h>

#include <gdiplus.h>
#include <ndbase_export.h>

class CBaseNode;

/// How a node places its sub nodes: owned by the node, made by class name. The base places
/// nothing; the layouts of the map styles override the placing operations.
class NDBASE_EXPORT CLayout : public virtual CChild, public CPropertyObject
{
public:
    CLayout() = default;
    ~CLayout() override = default;

    /// Nothing when unchanged; switching on queues the node for a new layout.
    virtual void EnableLayout(bool bEnable);
    virtual void NodeAdded(CBaseNode* pNode, Location location);
    virtual void NodeRemoved(CBaseNode* pNode);
    virtual void InsertNode(CBaseNode* pNode, Location location);
    /// Queues the owner node once until the next UpdateLayout and tells the parent's layout;
    /// `pNode` may be null.
    virtual void Changed(CBaseNode* pNode);
    /// Runs after the layout was attached to its node.
    virtual void Initialize();
    virtual void UpdateLayout();
    /// Where `pNode` would go as the next sub node of the owner node.
    virtual Gdiplus::Point GetNextInsertionPoint(CBaseNode* pNode);
    /// Where `pNode` would go beside `pTarget` on the side `location`.
    virtual Gdiplus::Point GetInsertionPoint(CBaseNode* pNode, CBaseNode* pTarget,
                                             Location location);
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
