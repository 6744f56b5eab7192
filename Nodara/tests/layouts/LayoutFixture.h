/*
 * Supplies small maps for layout tests, with boxes whose geometry can be worked out by hand. The
 * factory knows the classes by name, the undo manager creates the objects through it, and Box
 * hangs a new node under its parent. A layout moves the boxes through MoveRecursive, and a test
 * then reads their rectangles and connection points. The nodes and the layout have to be joined
 * before the layout is run.
 */
#pragma once

// Nodes as plain boxes in a map of their own: a node's connection points are the middles of
// its edges, and moving it moves its sub-branch.

#include "layouts/LayoutLeftRight.h"
#include "layouts/LayoutMindMap.h"
#include "layouts/LayoutView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <Vault/Factory.h>
#include <Vault/UndoManager.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <list>
#include <string>
#include <vector>

namespace layouttest {

class CBox : public CBaseNode
{
public:
    Gdiplus::Point GetConnectionPoint(Location location) override
    {
        const Gdiplus::Point centre = m_boundingRect.GetCenter();
        if (GetLevel() == 1) // a main topic's columns are measured from its centre
            return centre;
        // Bit 1 stands for the left edge and bit 2 for the right; other bits are ignored, and the
        // left edge wins when both are set.
        if (location & 1)
            return Gdiplus::Point(static_cast<int>(m_boundingRect.left), centre.Y);
        if (location & 2)
            return Gdiplus::Point(static_cast<int>(m_boundingRect.right), centre.Y);
        return centre;
    }
    Gdiplus::Point GetNearestConnectionPoint(Gdiplus::Point point) override
    {
        // A point whose X equals the centre's counts as right. For a main topic either side ends
        // in the centre.
        return GetConnectionPoint(point.X < m_boundingRect.GetCenter().X ? 1 : 2);
    }
    void MoveRecursive(Gdiplus::Point offset, bool bNotify) override
    {
        // Shifting all four edges by the same amount keeps the size, and the recursion keeps the
        // sub nodes in place relative to this box.
        m_boundingRect.left += static_cast<float>(offset.X);
        m_boundingRect.right += static_cast<float>(offset.X);
        m_boundingRect.top += static_cast<float>(offset.Y);
        m_boundingRect.bottom += static_cast<float>(offset.Y);
        for (CBaseNode* pSub : GetSubNodes())
            pSub->MoveRecursive(offset, bNotify);
    }
    /// Bit 0x40 leaves the sub nodes out.
    void GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long nFilter) override
    {
        // The caller's rectangle is overwritten, not extended, so the recursion below fills a
        // separate one and merges it.
        total = m_boundingRect.GetRect();
        if (nFilter & 0x40)
            return;
        for (CBaseNode* pSub : GetSubNodes()) {
            Gdiplus::Rect sub;
            pSub->GetFilteredBoundingRect(sub, nFilter);
            Gdiplus::Rect::Union(total, total, sub);
        }
    }
};

/// A map root with the given gaps; the style's own operations are not needed by layouts.
class CBoxRoot : public CDocumentNode
{
public:
    CString GetStyleFileSuffix() override { return "MM"; }
    void GetBranchTemplates(CBaseNode*, CStringArray&) override {}
    void GetBoundaryTemplates(CBaseNode*, CStringArray&) override {}
    void GetBoundaryPath(CBaseNode*, Gdiplus::GraphicsPath** ppPath) override { *ppPath = nullptr; }
    CString GetInsertNodeViewTemplate() override { return "CInsertNodeView"; }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode*, CBaseNode*) override
    {
        position = Gdiplus::Point(0, 0);
    }
    bool ChangeTextToDefault(CNode*, int, int, bool) override { return false; }
    CLayout* GetLayout() override { return m_pLayout; }
};

class LayoutFixture : public ::testing::Test
{
protected:
    LayoutFixture()
    {
        m_factory.RegisterFactoryClass<CBox>("CBox");
        m_factory.RegisterFactoryClass<CBoxRoot>("CBoxRoot");
        m_factory.RegisterFactoryClass<CLayoutMindMap>("CLayoutMindMap");
        m_factory.RegisterFactoryClass<CLayoutLeftRight>("CLayoutLeftRight");
        m_factory.RegisterFactoryClass<CLayoutView>("CLayoutView");
        // The classes have to be registered before the undo manager is asked for one by name, so
        // the root is created last.
        m_pRoot = m_table.CreateTypedObject<CBoxRoot>("CBoxRoot");
        m_pRoot->SetHorizontalGap(25);
        m_pRoot->SetVertivalGap(8);
    }

    template <class T> T* Make(const char* pszType)
    {
        return m_table.CreateTypedObject<T>(pszType);
    }

    CBox* Box(CBaseNode* pParent, Gdiplus::Rect rect, Location location = 0)
    {
        auto* pBox = Make<CBox>("CBox");
        pBox->Create(pParent, rect);
        // The child list is filled here by hand, and its order is the order in which the branches
        // are laid out.
        pParent->GetSubNodes().push_back(pBox);
        pBox->SetLocation(location);
        return pBox;
    }

    /// A main topic at (400, 300) of 120 x 60 with the layout given.
    template <class L> CBox* MainTopic(const char* pszLayout, L** ppLayout)
    {
        CBox* pMain = Box(m_pRoot, Gdiplus::Rect(400, 300, 120, 60));
        *ppLayout = Make<L>(pszLayout);
        pMain->SetLayout(*ppLayout);
        return pMain;
    }

    static Gdiplus::Point Centre(CBaseNode* pNode)
    {
        return pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    }

    CFactory m_factory;
    // Takes the factory's address and is declared after it, so the factory outlives it.
    CUndoManager m_table{&m_factory};
    CBoxRoot* m_pRoot = nullptr;
};

} // namespace layouttest
