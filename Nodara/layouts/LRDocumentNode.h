#pragma once

#include <NdBase/DocumentNode.h>

/// The map root of the left-right style: the whole map grows to one side of the main topic.
class CLRDocumentNode : public CDocumentNode
{
public:
    CLRDocumentNode() = default;
    ~CLRDocumentNode() override = default;

    CString GetStyleFileSuffix() override { return "LR"; }
    void GetBranchTemplates(CBaseNode* pNode, CStringArray& templates) override;
    void GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates) override;
    CString GetDefaultBranchTemplate(CBaseNode* pNode) override;
    void GetBoundaryTemplates(CBaseNode* pNode, CStringArray& templates) override;
    CString GetInsertNodeViewTemplate() override { return "CInsertNodeView"; }
    /// The view layout for the root, one column on the map's side below it.
    bool InitializeLayout(CBaseNode* pNode, int nLevel) override;
    /// Narrows to the node's own height where the branch meets its parent.
    void GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath) override;
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                            CBaseNode* pNode) override;
    ICollapsedView* CreateCollapsedView(CNode* pNode, int nLevel) override;
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override;
    bool ChangeBranchToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override;

    /// Adds the side the map grows to (Right or Left) to the document's own properties.
    bool GetProperties(CString& properties) override;
    /// A new side re-creates the layout of every node; false when the side stays.
    bool UpdateProperty(const CString& id, const CString& value) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    bool IsLayoutRight() const { return m_layoutRight; }

private:
    /// Gives every node of the map a fresh layout for the present side.
    void RelayoutAll(CBaseNode* pNode);

    bool m_layoutRight = true;
};
