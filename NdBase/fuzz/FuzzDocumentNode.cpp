#include "FuzzDocumentNode.h"

CString CFuzzDocumentNode::GetStyleFileSuffix()
{
    return "MM";
}

void CFuzzDocumentNode::GetBranchTemplates(CBaseNode* pParent, CStringArray& templates)
{
    templates.RemoveAll();
    if (pParent)
        GetBranchTemplatesFromLevel(pParent->GetLevel(), templates);
}

void CFuzzDocumentNode::GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates)
{
    if (nLevel >= 1)
        templates.Add("CBranchView");
}

void CFuzzDocumentNode::GetBoundaryTemplates(CBaseNode*, CStringArray& templates)
{
    templates.RemoveAll();
}

void CFuzzDocumentNode::GetBoundaryPath(CBaseNode*, Gdiplus::GraphicsPath** ppPath)
{
    if (ppPath)
        *ppPath = nullptr;
}

CString CFuzzDocumentNode::GetInsertNodeViewTemplate()
{
    return "CInsertNodeView";
}

CString CFuzzDocumentNode::GetDefaultBranchTemplate(CBaseNode*)
{
    return CString();
}

void CFuzzDocumentNode::OnNodeMoved(Gdiplus::Point, CBaseNode*) {}

void CFuzzDocumentNode::GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent, CBaseNode*)
{
    const Gdiplus::Point centre = pParent->GetFixedPosition(Gdiplus::Point(0, 0));
    position = Gdiplus::Point(centre.X + 200,
                              centre.Y + 60 * static_cast<int>(pParent->GetSubNodes().size()));
}

bool CFuzzDocumentNode::ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce);
}
