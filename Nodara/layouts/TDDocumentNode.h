#pragma once

#include <NdBase/DocumentNode.h>

/// The map root of the top-down style: an organisation chart, children below their parent.
class CTDDocumentNode : public CDocumentNode
{
public:
    CTDDocumentNode();
    ~CTDDocumentNode() override = default;

    CString GetStyleFileSuffix() override { return "TD"; }
    void GetBranchTemplates(CBaseNode* pNode, CStringArray& templates) override;
    void GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates) override;
    CString GetDefaultBranchTemplate(CBaseNode* pNode) override;
    /// The style has no boundary views of its own.
    void GetBoundaryTemplates(CBaseNode*, CStringArray&) override {}
    CString GetInsertNodeViewTemplate() override { return "CInsertNodeView"; }
    /// The view layout for the root, the row layout below it.
    bool InitializeLayout(CBaseNode* pNode, int nLevel) override;
    /// The node's branch, 5 pixels wider on every side.
    void GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath) override;
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                            CBaseNode* pNode) override;
    /// The dotted line and arrow that show where a dragged node would land.
    void ShowInsertNotification(CBaseNode* pNode, CBaseNode* pTarget, Location location,
                                Gdiplus::Graphics* pGraphics, Gdiplus::Point offset,
                                Gdiplus::Point lastPoint, GUID& previewId) override;
    ICollapsedView* CreateCollapsedView(CNode* pNode, int nLevel) override;
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override;
    bool ChangeBranchToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override;
};
