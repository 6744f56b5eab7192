/*
 * Supplies a mind map's defaults by level and works out its geometry: boundary outlines, places
 * for new nodes, container boxes and branches that change sides. Layouts, collapse markers and
 * level fonts are supplied here only where CDocumentNode has not already done so. Much of the
 * geometry is worked out once for the right side and mirrored for the left. GetNewNodePosition
 * depends on the side heights that MeasureSides stores, and refreshes them before comparing.
 */
#include "layouts/MMDocumentNode.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/BranchView.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/GDIRect.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <Vault/POM.h>

#include <memory>
#include <vector>

namespace {

const Gdiplus::Point kMMOrigin(0, 0);

// Expects a size of zero or more: taken as unsigned, -2 would give 2147483647.
int HalfOf(int value)
{
    return static_cast<int>(static_cast<unsigned int>(value) / 2);
}

/// The default fonts of main topics, main branches and everything deeper.
const char* const kMMLevelFonts[3] = {"Arial\t13\t1", "Arial\t11\t1", "Arial\t9\t0"};

} // namespace

CMMDocumentNode::CMMDocumentNode()
{
    m_boundingRect = CGDIRect();
    SetHorizontalGap(25);
    SetMinNodeWidth(25);
    SetVertivalGap(8);
    (void)m_reserved1;
    (void)m_reserved2;
}

// The order matters, because GetDefaultBranchTemplate takes the first entry. Levels below 1 leave
// the list empty, which gives an empty default name.
void CMMDocumentNode::GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates)
{
    templates.RemoveAll();
    if (nLevel == 1) {
        templates.Add("CMMVMainBranch2");
        templates.Add("CMMVLineBranch");
        templates.Add("CStraightLineBranch");
    } else if (nLevel >= 2) {
        templates.Add("CMMVLineBranch");
    }
}

void CMMDocumentNode::GetBranchTemplates(CBaseNode* pNode, CStringArray& templates)
{
    templates.RemoveAll();
    if (pNode)
        GetBranchTemplatesFromLevel(pNode->GetLevel(), templates);
}

CString CMMDocumentNode::GetDefaultBranchTemplate(CBaseNode* pNode)
{
    CStringArray templates;
    GetBranchTemplates(pNode, templates);
    return templates.GetSize() > 0 ? templates[0] : CString();
}

void CMMDocumentNode::GetBoundaryTemplates(CBaseNode* pNode, CStringArray& templates)
{
    templates.RemoveAll();
    if (pNode && pNode->GetLevel() >= 1) {
        templates.Add("CBoundaryWaves");
        templates.Add("CBoundaryLines");
    }
}

// The base class has first say, and true from it ends the work. An nLevel of -1 means the node's
// own level. If no layout object can be created, the result is false and the node's layout is not
// touched.
bool CMMDocumentNode::InitializeLayout(CBaseNode* pNode, int nLevel)
{
    if (CDocumentNode::InitializeLayout(pNode, nLevel))
        return true;
    if (!pNode)
        return false;
    if (nLevel == -1)
        nLevel = pNode->GetLevel();
    const char* pszClass = nLevel <= 0   ? "CLayoutView"
                           : nLevel == 1 ? "CLayoutMindMap"
                                         : "CLayoutLeftRight";
    CPOM* pPOM = GetPOM();
    auto* pLayout =
        pPOM ? dynamic_cast<CLayout*>(pPOM->CreateObject(pszClass, ID_NULL_OBJECT)) : nullptr;
    if (!pLayout)
        return false;
    // The root's own layout as it stands: asking for one could make it.
    const bool bRootEnabled = m_pLayout && pNode != this ? m_pLayout->IsLayoutEnabled() : true;
    // The requested level can differ from the node's own, so the root's enabled state is applied
    // on either ground: here for a requested level 1, after SetLayout for a node that really is at
    // level 1 or above it.
    if (nLevel == 1)
        pLayout->EnableLayout(bRootEnabled);
    pNode->SetLayout(pLayout);
    if (pNode->GetLevel() <= 1)
        pLayout->EnableLayout(bRootEnabled);
    if (CGraphicEngine* pEngine = GetGraphicEngine())
        pEngine->MakeDirty(pNode, DIRTY_NODE_GEOMETRY);
    return true;
}

// Deletes the path already in *ppPath and leaves a new one for the caller to own, so *ppPath must
// come in as null or as a path made with new. A null node yields an empty path.
void CMMDocumentNode::GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath)
{
    if (!ppPath)
        return;
    delete *ppPath;
    *ppPath = new Gdiplus::GraphicsPath;
    if (!pNode)
        return;
    // The constructor's gaps of 25 and 8 put the outline 8 to the side and 2 above and below the
    // content.
    const int dx = static_cast<int>(GetHorizontalGap() / 3);
    const int dy = static_cast<int>(GetVerticalGap() / 3);
    Gdiplus::Rect a;
    pNode->GetFilteredBoundingRect(a, BOUNDS_BOUNDARY_OUTLINE);
    a.Inflate(dx, dy);
    Gdiplus::Rect b;
    pNode->GetFilteredBoundingRect(b, BOUNDS_BOUNDARY_OUTLINE | BOUNDS_NO_SUBNODES);
    b.Inflate(dx, dy);
    std::vector<Gdiplus::Point> points;
    if (EvaluateLocation(kMMOrigin, pNode) & SIDE_RIGHT) {
        // The outline slants from the node's height to the branch's. If the branch reaches less
        // than 32 past the node, the slant runs the full width; otherwise it ends at the node's
        // outer edge and the rest is straight. With a.GetRight() at 400, a node edge at 380 gives
        // four points and one at 300 gives six.
        const int bx2 = b.GetRight();
        if (bx2 > a.GetRight() - 32)
            points = {{a.GetLeft(), b.GetTop()},
                      {a.GetRight(), a.GetTop()},
                      {a.GetRight(), a.GetBottom()},
                      {a.GetLeft(), b.GetBottom()}};
        else
            points = {{a.GetLeft(), b.GetTop()},  {bx2, a.GetTop()},
                      {a.GetRight(), a.GetTop()}, {a.GetRight(), a.GetBottom()},
                      {bx2, a.GetBottom()},       {a.GetLeft(), b.GetBottom()}};
    } else {
        const int bx1 = b.GetLeft();
        if (bx1 - a.GetLeft() < 32)
            points = {{a.GetRight(), b.GetTop()},
                      {a.GetLeft(), a.GetTop()},
                      {a.GetLeft(), a.GetBottom()},
                      {a.GetRight(), b.GetBottom()}};
        else
            points = {{a.GetRight(), b.GetTop()}, {bx1, a.GetTop()},
                      {a.GetLeft(), a.GetTop()},  {a.GetLeft(), a.GetBottom()},
                      {bx1, a.GetBottom()},       {a.GetRight(), b.GetBottom()}};
    }
    (*ppPath)->AddLines(points.data(), static_cast<INT>(points.size()));
    (*ppPath)->CloseFigure();
}

namespace {

// Reflects X about the axis: with the axis at 500, a node at 620 moves by 2 * (500 - 620) = -240
// to 380. Descendants are reflected one by one, since each has its own distance from the axis.
void MirrorBranch(CBaseNode* pNode, int axisX)
{
    const int x = pNode->GetFixedPosition(kMMOrigin).X;
    pNode->Move(Gdiplus::Point(2 * (axisX - x), 0), true);
    for (CBaseNode* pSub :
         std::vector<CBaseNode*>(pNode->GetSubNodes().begin(), pNode->GetSubNodes().end()))
        MirrorBranch(pSub, axisX);
}

} // namespace

void CMMDocumentNode::OnNodeMoved(Gdiplus::Point offset, CBaseNode* pNode)
{
    if (!pNode)
        return;
    const Location before = EvaluateLocation(kMMOrigin, pNode);
    const Location after = CDocumentNode::EvaluateLocation(offset, pNode);
    if ((before & 2) == (after & 2))
        return;
    // Using the node's own X as the axis leaves the node where it is and flips its descendants to
    // its other side.
    const int axisX = pNode->GetFixedPosition(kMMOrigin).X;
    MirrorBranch(pNode, axisX);
}

void CMMDocumentNode::GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                                         CBaseNode* pNode)
{
    position = Gdiplus::Point(5000, 5000);
    if (!pParent || !pNode)
        return;
    const int h = static_cast<int>(GetHorizontalGap());
    const int v = static_cast<int>(GetVerticalGap());
    const Gdiplus::Point f = pParent->GetFixedPosition(kMMOrigin);
    if (pParent->GetLevel() >= 2) {
        const bool bRight = (EvaluateLocation(kMMOrigin, pParent) & SIDE_RIGHT) != 0;
        Gdiplus::Rect g;
        if (Gdiplus::Region* pRegion = pParent->GetGlobalRegion(true))
            pRegion->GetBounds(&g, nullptr);
        // Widths of 100 and 60 with a gap of 25 put the two positions 50 + 30 + 25 = 105 apart.
        const int reach = HalfOf(pParent->GetWidth()) + HalfOf(pNode->GetWidth()) + h;
        position.X = bRight ? f.X + reach : f.X - reach;
        const std::size_t nChildren = pParent->GetSubNodes().size();
        // Further children alternate: an odd count puts the new one above the parent's region, an
        // even count below it. A first child has no such region to clear and goes one gap off the
        // parent's Y.
        if (nChildren == 0)
            position.Y = bRight ? f.Y - v : f.Y + v;
        else if (nChildren % 2 == 1)
            position.Y = g.Y - HalfOf(pNode->GetHeight()) - v;
        else
            position.Y = g.Y + g.Height + HalfOf(pNode->GetHeight()) + v;
        return;
    }
    CBaseNode* pMain = pParent->GetNode(1);
    if (GetSubNodes().empty() || !pMain)
        return;
    if (m_bPlacementHeld && pMain == pParent && pMain->GetSubNodes().size() >= 2) {
        // The main topic's layout puts it in the left column (InsertNode).
        position =
            Gdiplus::Point(f.X - h - HalfOf(pParent->GetWidth()) - pNode->GetWidth(), f.Y - v);
        return;
    }
    // Refreshes both heights, which could be stale. The shorter side gets the node, and a tie goes
    // right. With 60 on the left, 100 on the right and a gap of 8, it lands on the left at f.Y -
    // 30 - 8.
    MeasureSides(pMain);
    if (m_leftHeight < m_rightHeight)
        position = Gdiplus::Point(f.X - h - HalfOf(pParent->GetWidth()) - pNode->GetWidth(),
                                  f.Y - m_leftHeight / 2 - v);
    else
        position = Gdiplus::Point(f.X + h + HalfOf(pParent->GetWidth()) + pNode->GetWidth(),
                                  f.Y + m_rightHeight / 2 + v);
}

// Returns the taller side's height, but also leaves both sums in the members for
// GetNewNodePosition. A null or childless main topic sets both to zero.
int CMMDocumentNode::MeasureSides(CBaseNode* pMain)
{
    m_leftHeight = 0;
    m_rightHeight = 0;
    if (!pMain || pMain->GetSubNodes().empty())
        return 0;
    for (CBaseNode* pChild : pMain->GetSubNodes()) {
        if (EvaluateLocation(kMMOrigin, pChild) & SIDE_RIGHT)
            m_rightHeight += pChild->GetTotalHeight();
        else
            m_leftHeight += pChild->GetTotalHeight();
    }
    return std::max(m_leftHeight, m_rightHeight);
}

ICollapsedView* CMMDocumentNode::CreateCollapsedView(CNode* pNode, int nLevel)
{
    if (nLevel < 2 || !pNode)
        return nullptr;
    if (ICollapsedView* pView = CDocumentNode::CreateCollapsedView(pNode, nLevel))
        return pView;
    CPOM* pPOM = GetPOM();
    auto* pView =
        pPOM ? dynamic_cast<CCollapsedView*>(pPOM->CreateObject("CMMCollapsedView", ID_NULL_OBJECT))
             : nullptr;
    if (!pView)
        return nullptr;
    const Gdiplus::Point f = pNode->GetFixedPosition(kMMOrigin);
    const int reach = HalfOf(GetWidth()) + 5;
    const Gdiplus::Point point((pNode->GetLocation() & SIDE_RIGHT) ? f.X + reach : f.X - reach,
                               f.Y);
    std::list<CNodeView::ViewInfo*> infos;
    pView->Create(point, infos, pNode);
    return pView;
}

bool CMMDocumentNode::ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    // The level fonts are tried only when the base class returns false.
    return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce)
           || ChangeTextToLevelFont(pNode, nOldLevel, nNewLevel, kMMLevelFonts);
}

bool CMMDocumentNode::ChangeBranchToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    CDocumentNode::ChangeBranchToDefault(pNode, nOldLevel, nNewLevel, bForce);
    CBranchView* pBranch = pNode ? pNode->GetBranchView() : nullptr;
    // When GetStyle returns something, the widths set below are skipped and the base class's
    // result stands.
    if (GetStyle() || !pBranch)
        return true;
    if (nNewLevel == 2 || nNewLevel == 3)
        pBranch->UpdateProperty(PROP_LINE_WIDTH, "2");
    else if (nNewLevel >= 4)
        pBranch->UpdateProperty(PROP_LINE_WIDTH, "1");
    return true;
}

// The incoming outer rectangle supplies the anchor: a container on the right keeps its left edge
// and one on the left its right edge, both growing down from the top, while one on neither side
// keeps its centre. Both sizes are raised to the container's minimum.
void CMMDocumentNode::EvaluateContainerNode(CContainerNode* pContainer, int nContentHeight,
                                            int nContentWidth, CGDIRect& outer, CGDIRect& inner)
{
    if (!pContainer)
        return;
    int nHeight = pContainer->GetTopGap() + nContentHeight + pContainer->GetBottomGap();
    const int nNaturalWidth = pContainer->GetLeftGap() + nContentWidth + pContainer->GetRightGap();
    int nWidth = nNaturalWidth;
    int shift = 0;
    const Location side = pContainer->GetLocation();
    const bool bWidened = nWidth < pContainer->GetMinNodeWidth();
    if (bWidened) {
        // The extra width goes in front of the content, keeping it near the fixed right edge. Gaps
        // of 5 and 5, content of 10 and a minimum of 25 give a shift of 5, so the content runs
        // from 10 to 20.
        if (side & SIDE_LEFT)
            shift = pContainer->GetMinNodeWidth() - nWidth;
        nWidth = pContainer->GetMinNodeWidth();
    }
    if (nHeight < pContainer->GetMinNodeHeight())
        nHeight = pContainer->GetMinNodeHeight();
    if (side & SIDE_RIGHT) {
        outer.bottom = outer.top + static_cast<float>(nHeight);
        outer.right = outer.left + static_cast<float>(nWidth);
    } else if (side & SIDE_LEFT) {
        outer.bottom = outer.top + static_cast<float>(nHeight);
        outer.left = outer.right - static_cast<float>(nWidth);
    } else {
        // Read before any edge changes, or the box would drift off its centre.
        const Gdiplus::Point centre = outer.GetCenter();
        outer.top = static_cast<float>(centre.Y - nHeight / 2);
        outer.bottom = outer.top + static_cast<float>(nHeight);
        outer.left = static_cast<float>(centre.X - nWidth / 2);
        outer.right = outer.left + static_cast<float>(nWidth);
        // Half the extra width goes to the left: 25 against a natural 20 shifts by 2.
        if (bWidened)
            shift = (nWidth - nNaturalWidth) / 2;
    }
    const float left = outer.left + static_cast<float>(pContainer->GetLeftGap() + shift);
    const float top = outer.top + static_cast<float>(pContainer->GetTopGap());
    const float width = outer.right - outer.left
                        - static_cast<float>(pContainer->GetLeftGap() + pContainer->GetRightGap());
    const float height = outer.bottom - outer.top
                         - static_cast<float>(pContainer->GetTopGap() + pContainer->GetBottomGap());
    // The arguments go in as top, bottom, left, right.
    inner = CGDIRect(top, top + height, left, left + width);
}
