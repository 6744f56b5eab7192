/*
 * Supplies the top-down style's choices to the document: branch templates, layouts, default fonts,
 * collapse markers, places for new nodes and the drop hint of a drag. Layouts, markers and fonts
 * are offered to CDocumentNode first, and the code here steps in only when the base reports
 * nothing done. Layout and marker objects are created by class name through the POM, so without a
 * POM this class adds none. The vertical gap set in the constructor also spaces new nodes and the
 * drop hint.
 */
#include "layouts/TDDocumentNode.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/BranchView.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/GDIRect.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <Vault/POM.h>

#include <cstdlib>
#include <list>
#include <memory>

namespace {

const Gdiplus::Point kTDNodeOrigin(0, 0);

/// The default fonts of main topics, main branches and everything deeper.
const char* const kTDLevelFonts[3] = {"Arial\t13\t1", "Arial\t11\t1", "Arial\t9\t0"};

// The point (0, 0) stands for "no point" in the drop hint, so a real point exactly at the origin
// counts as none too.
bool IsNull(Gdiplus::Point point)
{
    return point.X == 0 && point.Y == 0;
}

} // namespace

CTDDocumentNode::CTDDocumentNode()
{
    SetHorizontalGap(10);
    SetVertivalGap(20);
    SetMinNodeWidth(80);
}

void CTDDocumentNode::GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates)
{
    templates.RemoveAll();
    if (nLevel == 1)
        templates.Add("CTDMainBranch");
    else if (nLevel > 1)
        templates.Add("CStraightLineBranch");
}

void CTDDocumentNode::GetBranchTemplates(CBaseNode* pNode, CStringArray& templates)
{
    templates.RemoveAll();
    if (pNode)
        GetBranchTemplatesFromLevel(pNode->GetLevel(), templates);
}

// The first template of the node's level is the default; a null node or one at level 0 has no
// templates and yields an empty string.
CString CTDDocumentNode::GetDefaultBranchTemplate(CBaseNode* pNode)
{
    CStringArray templates;
    GetBranchTemplates(pNode, templates);
    return templates.GetSize() > 0 ? templates[0] : CString();
}

bool CTDDocumentNode::InitializeLayout(CBaseNode* pNode, int nLevel)
{
    if (CDocumentNode::InitializeLayout(pNode, nLevel))
        return true;
    if (!pNode)
        return false;
    // A level of -1 means "ask the node"; any other value is taken as given, even if the node's
    // present level differs.
    if (nLevel == -1)
        nLevel = pNode->GetLevel();
    const char* pszClass = pNode->GetParentNode() && nLevel != 0 ? "CLayoutTD" : "CLayoutView";
    CPOM* pPOM = GetPOM();
    auto* pLayout =
        pPOM ? dynamic_cast<CLayout*>(pPOM->CreateObject(pszClass, ID_NULL_OBJECT)) : nullptr;
    if (!pLayout)
        return true;
    // The root's own layout as it stands: asking for one could make it.
    const bool bRootEnabled = m_pLayout && pNode != this ? m_pLayout->IsLayoutEnabled() : true;
    pNode->SetLayout(pLayout);
    // Levels 0 and 1 follow the root's enabled state, while the root itself, or a map whose root
    // has no layout yet, starts enabled. Deeper nodes keep whatever state the new layout came
    // with.
    if (nLevel <= 1)
        pLayout->EnableLayout(bRootEnabled);
    pLayout->Changed(nullptr);
    return true;
}

void CTDDocumentNode::GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath)
{
    if (!ppPath)
        return;
    // The old path is deleted here, so *ppPath must be null or a path made with new, never an
    // uninitialised pointer. The caller owns the new one, which stays empty when there is no node.
    delete *ppPath;
    *ppPath = new Gdiplus::GraphicsPath;
    if (!pNode)
        return;
    Gdiplus::Rect rect;
    pNode->GetFilteredBoundingRect(rect, BOUNDS_BOUNDARY_OUTLINE);
    rect.Inflate(5, 5);
    (*ppPath)->AddRectangle(rect);
    (*ppPath)->CloseFigure();
}

void CTDDocumentNode::GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                                         CBaseNode* pNode)
{
    position = Gdiplus::Point(5000, 5000);
    if (!pParent || !pNode)
        return;
    if (pParent->GetLevel() == 0) {
        // The first main topic keeps the fixed (5000, 5000); later ones are scattered with both
        // coordinates between 0 and 999.
        if (!pParent->GetSubNodes().empty())
            position = Gdiplus::Point(std::rand() % 1000, std::rand() % 1000);
        return;
    }
    const int v = static_cast<int>(GetVerticalGap());
    const Gdiplus::Point p = pParent->GetFixedPosition(kTDNodeOrigin);
    // The vertical gap is used in both directions. With a parent at (200, 100) and 100 wide in
    // total, a gap of 20 and a new node 80 wide, the result is (200 + 50 + 20 + 80, 120) = (350,
    // 120).
    position = Gdiplus::Point(p.X + pParent->GetTotalWidth() / 2 + v + pNode->GetWidth(), p.Y + v);
}

void CTDDocumentNode::ShowInsertNotification(CBaseNode* pNode, CBaseNode* pTarget,
                                             Location location, Gdiplus::Graphics* pGraphics,
                                             Gdiplus::Point offset, Gdiplus::Point, GUID&)
{
    if (!pNode || !pTarget || !pGraphics || pNode == pTarget || pTarget->IsParent(pNode))
        return;
    const int v = static_cast<int>(GetVerticalGap());
    Gdiplus::Point a;
    Gdiplus::Point b;
    Gdiplus::Point stub;
    bool bStub = false;
    int x = 0;
    const Gdiplus::Point t = pTarget->GetFixedPosition(kTDNodeOrigin);
    const CGDIRect own = pTarget->GetBoundingRect();
    // A non-zero location means landing beside the target as a sibling, with bit 0 choosing the
    // left side; zero means landing below it as a child. Both cases fill the same values: a.Y is
    // the height of the horizontal line, b.Y the arrow's tip, x the column, and stub the far end
    // of the horizontal line.
    if (location != 0) {
        CBaseNode* pParent = pTarget->GetParentNode();
        if (!pParent || pParent == this)
            return;
        const Gdiplus::Point pc = pParent->GetBoundingRect().GetCenter();
        a = Gdiplus::Point(pc.X, pc.Y + v / 2 + pParent->GetHeight() / 2);
        b = Gdiplus::Point(t.X, static_cast<int>(own.top));
        CLayout* pLayout = pTarget->GetLayout();
        const bool bBefore = (location & 1) != 0;
        CBaseNode* pNeighbour = nullptr;
        if (pLayout)
            pNeighbour = bBefore ? pLayout->GetLeftNode(pTarget, false)
                                 : pLayout->GetRightNode(pTarget, false);
        // The dragged node is already the neighbour on that side, so dropping it there would
        // change nothing and no hint is drawn.
        if (pNeighbour == pNode)
            return;
        if (pNeighbour) {
            // Between two siblings the arrow stands halfway: centres at 300 and 200 give x = 250.
            x = (t.X + pNeighbour->GetFixedPosition(kTDNodeOrigin).X) / 2;
        } else {
            const int half = pNode->GetWidth() / 2;
            // At the end of a row the arrow stands half the dragged node's width beyond the
            // target's edge, and the stub links it back to a point 5 from the target's centre.
            x = bBefore ? static_cast<int>(own.left) - half : static_cast<int>(own.right) + half;
            stub = Gdiplus::Point(x < t.X ? t.X - 5 : t.X + 5, a.Y);
            bStub = true;
        }
    } else {
        if (pNode->GetParentNode() == pTarget || pTarget->IsCollapsed())
            return;
        CLayout* pLayout = pTarget->GetLayout();
        if (!pLayout)
            return;
        b = pLayout->GetNextInsertionPoint(pNode);
        if (IsNull(b))
            return;
        x = b.X;
        a = pTarget->GetNearestConnectionPoint(b);
        if (IsNull(a))
            return;
        const auto& children = pTarget->GetSubNodes();
        if (!children.empty()) {
            // The stub starts at the outer child on the side where the node would land, so the
            // hint looks like a continuation of the existing row of branches.
            const int sx = b.X < t.X ? children.front()->GetFixedPosition(kTDNodeOrigin).X - 5
                                     : children.back()->GetFixedPosition(kTDNodeOrigin).X + 5;
            const int middle = (static_cast<int>(own.bottom) + b.Y) / 2;
            // The horizontal line runs midway between the target's bottom and the insertion point:
            // 100 and 140 give 120.
            a.Y = middle;
            stub = Gdiplus::Point(sx, middle);
            bStub = true;
        }
    }
    const auto shift = [&offset](Gdiplus::Point p) {
        return Gdiplus::Point(p.X + offset.X, p.Y + offset.Y);
    };
    Gdiplus::Pen pen(Gdiplus::Color(0xFF1E90FF), 2.0f);
    pen.SetDashStyle(Gdiplus::DashStyleDot);
    if (bStub)
        pGraphics->DrawLine(&pen, shift(stub), shift(Gdiplus::Point(x, a.Y)));
    pGraphics->DrawLine(&pen, shift(Gdiplus::Point(x, a.Y)), shift(Gdiplus::Point(x, b.Y)));
    pen.SetEndCap(Gdiplus::LineCapArrowAnchor);
    pen.SetWidth(5.0f);
    // A line one pixel long is enough to carry the arrow cap, and the width of 5 makes that cap
    // large.
    pGraphics->DrawLine(&pen, shift(Gdiplus::Point(x, b.Y)), shift(Gdiplus::Point(x, b.Y + 1)));
}

ICollapsedView* CTDDocumentNode::CreateCollapsedView(CNode* pNode, int nLevel)
{
    if (ICollapsedView* pView = CDocumentNode::CreateCollapsedView(pNode, nLevel))
        return pView;
    CPOM* pPOM = GetPOM();
    auto* pView =
        pPOM && pNode
            ? dynamic_cast<CCollapsedView*>(pPOM->CreateObject("CTDCollapsedView", ID_NULL_OBJECT))
            : nullptr;
    if (!pView)
        return nullptr;
    const Gdiplus::Point f = pNode->GetFixedPosition(kTDNodeOrigin);
    std::list<CNodeView::ViewInfo*> infos;
    pView->Create(Gdiplus::Point(f.X, f.Y + GetHeight() / 2 + 5), infos, pNode);
    return pView;
}

bool CTDDocumentNode::ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce)
           || ChangeTextToLevelFont(pNode, nOldLevel, nNewLevel, kTDLevelFonts);
}

bool CTDDocumentNode::ChangeBranchToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    CDocumentNode::ChangeBranchToDefault(pNode, nOldLevel, nNewLevel, bForce);
    CBranchView* pBranch = pNode ? pNode->GetBranchView() : nullptr;
    // The thin line applies only without a style, so a style's own line width is not overwritten.
    // The base's result is ignored and the method reports success in every case.
    if (!GetStyle() && pBranch)
        pBranch->UpdateProperty(PROP_LINE_WIDTH, "1");
    return true;
}
