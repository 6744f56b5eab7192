#pragma once

#include <NdBase/DocumentNode.h>

/// A mind-map document node: branches from the first level on, no boundaries.
class CFuzzDocumentNode : public CDocumentNode
{
public:
    CString GetStyleFileSuffix() override;
    void GetBranchTemplates(CBaseNode* pParent, CStringArray& templates) override;
    void GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates) override;
    void GetBoundaryTemplates(CBaseNode* pNode, CStringArray& templates) override;
    /// Sets `*ppPath` to null: the stand-in has no boundary shape.
    void GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath) override;
    CString GetInsertNodeViewTemplate() override;
    CString GetDefaultBranchTemplate(CBaseNode* pNode) override;
    void OnNodeMoved(Gdiplus::Point offset, CBaseNode* pNode) override;
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                            CBaseNode* pNode) override;
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override;
};
