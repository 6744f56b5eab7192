/*
 * Builds the parts of a map that grows to one side: branch and boundary classes, layouts, fonts,
 * collapse markers and the places of new nodes. InitializeLayout, CreateCollapsedView and
 * ChangeTextToDefault ask CDocumentNode first and make their own choice only when it declines.
 * m_layoutRight ties the rest together: it selects the layout class and the marker's first side,
 * is saved with the map, and a change through UpdateProperty is followed by RelayoutAll, since
 * existing layouts do not follow the flag by themselves.
 */
#include "layouts/LRDocumentNode.h"

#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/BranchView.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <list>
#include <vector>

namespace {

const Gdiplus::Point kLROrigin(0, 0);

/// The default fonts of main topics, main branches and everything deeper.
const char* const kLRLevelFonts[3] = {"Arial\t13\t1", "Arial\t11\t1", "Arial\t9\t0"};

} // namespace

void CLRDocumentNode::GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates)
{
    templates.RemoveAll();
    if (nLevel > 0)
        templates.Add("CLRLineBranch");
}

void CLRDocumentNode::GetBranchTemplates(CBaseNode* pNode, CStringArray& templates)
{
    templates.RemoveAll();
    if (pNode)
        GetBranchTemplatesFromLevel(pNode->GetLevel(), templates);
}

CString CLRDocumentNode::GetDefaultBranchTemplate(CBaseNode* pNode)
{
    CStringArray templates;
    GetBranchTemplates(pNode, templates);
    // The first template is the default; a null node or one at level 0 has no templates and gets
    // an empty string.
    return templates.GetSize() > 0 ? templates[0] : CString();
}

void CLRDocumentNode::GetBoundaryTemplates(CBaseNode* pNode, CStringArray& templates)
{
    templates.RemoveAll();
    if (pNode && pNode->GetLevel() != 0)
        templates.Add("CBoundaryLines");
}

bool CLRDocumentNode::InitializeLayout(CBaseNode* pNode, int nLevel)
{
    if (CDocumentNode::InitializeLayout(pNode, nLevel))
        return true;
    if (!pNode)
        return false;
    // A level of -1 asks for the node's own level; any other value is taken as given, even if the
    // node is at a different level now.
    if (nLevel == -1)
        nLevel = pNode->GetLevel();
    const char* pszClass = nLevel == 0     ? "CLayoutView"
                           : m_layoutRight ? "CLayoutRight"
                                           : "CLayoutLeft";
    CPOM* pPOM = GetPOM();
    auto* pLayout =
        pPOM ? dynamic_cast<CLayout*>(pPOM->CreateObject(pszClass, ID_NULL_OBJECT)) : nullptr;
    if (!pLayout)
        return true;
    // A level 1 node takes over the on or off state of the root's layout. The root itself starts
    // enabled, and so does a level 1 node while the root has no layout. Deeper nodes keep the
    // state their layout was created with.
    const bool bRootEnabled = m_pLayout && pNode != this ? m_pLayout->IsLayoutEnabled() : true;
    pNode->SetLayout(pLayout);
    if (nLevel <= 1)
        pLayout->EnableLayout(bRootEnabled);
    if (CGraphicEngine* pEngine = GetGraphicEngine())
        pEngine->MakeDirty(pNode, DIRTY_NODE_GEOMETRY);
    return true;
}

void CLRDocumentNode::GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath)
{
    if (!ppPath)
        return;
    // The old path is deleted here, so *ppPath must be null or a heap object the caller gives up.
    // A null node still yields a new, empty path.
    delete *ppPath;
    *ppPath = new Gdiplus::GraphicsPath;
    if (!pNode)
        return;
    // r covers the whole branch, widened on each side by a third of the gaps, while b is the node
    // without its sub nodes and without that margin.
    Gdiplus::Rect r;
    pNode->GetFilteredBoundingRect(r, BOUNDS_BOUNDARY_OUTLINE);
    r.Inflate(static_cast<int>(GetHorizontalGap() / 3), static_cast<int>(GetVerticalGap() / 3));
    Gdiplus::Rect b;
    pNode->GetFilteredBoundingRect(b, BOUNDS_BOUNDARY_OUTLINE | BOUNDS_NO_SUBNODES);
    std::vector<Gdiplus::Point> points;
    // Both outlines have six corners. On the parent's side the outline is as high as the node; it
    // slants out to the branch's full height at the node's far edge and stays that high to the
    // outer end.
    if (EvaluateLocation(kLROrigin, pNode) & 2)
        points = {{r.GetLeft(), b.GetTop()},     {b.GetRight(), r.GetTop()},
                  {r.GetRight(), r.GetTop()},    {r.GetRight(), r.GetBottom()},
                  {b.GetRight(), r.GetBottom()}, {r.GetLeft(), b.GetBottom()}};
    else
        points = {{r.GetRight(), b.GetTop()},   {b.GetLeft(), r.GetTop()},
                  {r.GetLeft(), r.GetTop()},    {r.GetLeft(), r.GetBottom()},
                  {b.GetLeft(), r.GetBottom()}, {r.GetRight(), b.GetBottom()}};
    (*ppPath)->AddLines(points.data(), static_cast<INT>(points.size()));
    (*ppPath)->CloseFigure();
}

void CLRDocumentNode::GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                                         CBaseNode* pNode)
{
    // This position is what the caller gets for a null argument or a parent at level 0.
    position = Gdiplus::Point(5000, 5000);
    if (!pParent || !pNode || pParent->GetLevel() == 0)
        return;
    const int h = static_cast<int>(GetHorizontalGap());
    const int v = static_cast<int>(GetVerticalGap());
    const Gdiplus::Point p = pParent->GetFixedPosition(kLROrigin);
    const int wp = pParent->GetWidth();
    const int wn = pNode->GetWidth();
    if (pParent->GetLevel() == 1) {
        position = Gdiplus::Point(p.X - wp / 2 - h - wn, p.Y - GetTotalHeight() / 2 - v);
        return;
    }
    const bool bRight = (EvaluateLocation(kLROrigin, pParent) & 2) != 0;
    // Fixed positions are centres here, so both half widths count: a parent at x 100 and 80 wide,
    // a node 40 wide and a gap of 20 give 100 + 40 + 20 + 20 = 180 on the right.
    position.X = bRight ? p.X + wp / 2 + wn / 2 + h : p.X - wp / 2 - wn / 2 - h;
    const std::size_t nChildren = pParent->GetSubNodes().size();
    if (nChildren == 0) {
        position.Y = bRight ? p.Y - v : p.Y + v;
        return;
    }
    Gdiplus::Rect g;
    if (Gdiplus::Region* pRegion = pParent->GetGlobalRegion(true))
        pRegion->GetBounds(&g, nullptr);
    const int hn = pNode->GetHeight();
    // New nodes go by turns above and below the parent's region: an odd number of children puts
    // the node above, an even number below. With one child, a region top of 200, a node 20 high
    // and a gap of 10, y is 180.
    position.Y = nChildren % 2 == 1 ? g.Y - hn / 2 - v : g.Y + g.Height + hn / 2 + v;
}

ICollapsedView* CLRDocumentNode::CreateCollapsedView(CNode* pNode, int nLevel)
{
    if (ICollapsedView* pView = CDocumentNode::CreateCollapsedView(pNode, nLevel))
        return pView;
    CPOM* pPOM = GetPOM();
    auto* pView =
        pPOM && pNode
            ? dynamic_cast<CCollapsedView*>(pPOM->CreateObject("CLRCollapsedView", ID_NULL_OBJECT))
            : nullptr;
    if (!pView)
        return nullptr;
    const Gdiplus::Point f = pNode->GetFixedPosition(kLROrigin);
    const int reach = GetWidth() / 2 + 5;
    std::list<CNodeView::ViewInfo*> infos;
    // This position is provisional, as CLRCollapsedView::LateUpdate sets it again from the node's
    // connection points once there are children.
    pView->Create(Gdiplus::Point(m_layoutRight ? f.X + reach : f.X - reach, f.Y), infos, pNode);
    return pView;
}

bool CLRDocumentNode::ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce)
           || ChangeTextToLevelFont(pNode, nOldLevel, nNewLevel, kLRLevelFonts);
}

bool CLRDocumentNode::ChangeBranchToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    CDocumentNode::ChangeBranchToDefault(pNode, nOldLevel, nNewLevel, bForce);
    CBranchView* pBranch = pNode ? pNode->GetBranchView() : nullptr;
    // The plain width applies only when GetStyle returns nothing, so it cannot override a style's
    // line.
    if (!GetStyle() && pBranch)
        pBranch->UpdateProperty(PROP_LINE_WIDTH, "1");
    return true;
}

bool CLRDocumentNode::GetProperties(CString& properties)
{
    CDocumentNode::GetProperties(properties);
    const CString right = LoadDocumentString(IDS_DOC_LAYOUT_RIGHT);
    const CString left = LoadDocumentString(IDS_DOC_LAYOUT_LEFT);
    CString choices;
    choices.Format("%s\t%s", right.GetString(), left.GetString());
    properties +=
        ConvertToComboBoxTag(PROP_TAB_GENERAL, PROP_LAYOUT, m_layoutRight ? right : left, choices);
    return true;
}

bool CLRDocumentNode::UpdateProperty(const CString& id, const CString& value)
{
    if (id != PROP_LAYOUT)
        return CDocumentNode::UpdateProperty(id, value);
    // The value is the display text that GetProperties offered, from the same string resource.
    // Anything but the Right text, an empty value included, means left.
    const bool bRight = value == LoadDocumentString(IDS_DOC_LAYOUT_RIGHT);
    if (bRight == m_layoutRight)
        return false;
    SetDirty();
    m_layoutRight = bRight;
    RelayoutAll(this);
    return true;
}

void CLRDocumentNode::RelayoutAll(CBaseNode* pNode)
{
    InitializeLayout(pNode, pNode->GetLevel());
    // The loop runs over a copy of the child list, so it stays valid even if the work on a child
    // changes the parent's list.
    for (CBaseNode* pChild :
         std::vector<CBaseNode*>(pNode->GetSubNodes().begin(), pNode->GetSubNodes().end()))
        RelayoutAll(pChild);
    pNode->Update(DIRTY_APPEARANCE);
}

bool CLRDocumentNode::Save(CStorage* pStorage, bool bDeep)
{
    if (pStorage)
        pStorage->Save("LayoutRight", m_layoutRight);
    return CDocumentNode::Save(pStorage, bDeep);
}

bool CLRDocumentNode::Load(CStorage* pStorage)
{
    // The side is read before the base class loads, so a layout created from then on already uses
    // the stored side.
    if (pStorage)
        pStorage->Load("LayoutRight", m_layoutRight);
    return CDocumentNode::Load(pStorage);
}
