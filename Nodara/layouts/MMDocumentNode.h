#pragma once

#include <NdBase/DocumentNode.h>

/// The map root of the mind-map style: main branches on both sides of a main topic, each
/// level below in one column on its side.
class CMMDocumentNode : public CDocumentNode
{
public:
    CMMDocumentNode();
    ~CMMDocumentNode() override = default;

    CString GetStyleFileSuffix() override { return "MM"; }
    void GetBranchTemplates(CBaseNode* pNode, CStringArray& templates) override;
    void GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates) override;
    CString GetDefaultBranchTemplate(CBaseNode* pNode) override;
    void GetBoundaryTemplates(CBaseNode* pNode, CStringArray& templates) override;
    CString GetInsertNodeViewTemplate() override { return "CInsertNodeView"; }
    /// The view layout for the root, the mind-map layout for main topics, one column below.
    bool InitializeLayout(CBaseNode* pNode, int nLevel) override;
    /// Narrows to the node's own height where the branch meets its parent.
    void GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath) override;
    /// A node dragged across its main topic takes its sub-branch along, mirrored.
    void OnNodeMoved(Gdiplus::Point offset, CBaseNode* pNode) override;
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                            CBaseNode* pNode) override;
    ICollapsedView* CreateCollapsedView(CNode* pNode, int nLevel) override;
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override;
    bool ChangeBranchToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override;
    void EvaluateContainerNode(CContainerNode* pContainer, int nContentHeight, int nContentWidth,
                               CGDIRect& outer, CGDIRect& inner) override;

    /// Sums the total heights of the main branches on each side; the larger of the two.
    virtual int MeasureSides(CBaseNode* pMain);

    int GetLeftHeight() const { return m_leftHeight; }
    int GetRightHeight() const { return m_rightHeight; }

    /// While an import adds many main branches, each goes to its column without the others
    /// being measured; the layout that follows the import places them all.
    void HoldPlacement(bool bHold) { m_bPlacementHeld = bHold; }
    bool IsPlacementHeld() const { return m_bPlacementHeld; }

    /// Holds a root's placement while it lives: an import lets go of it however it ends.
    class CPlacementHold
    {
    public:
        explicit CPlacementHold(CMMDocumentNode* pRoot)
            : m_pRoot(pRoot)
        {
            if (m_pRoot)
                m_pRoot->HoldPlacement(true);
        }
        ~CPlacementHold()
        {
            if (m_pRoot)
                m_pRoot->HoldPlacement(false);
        }
        CPlacementHold(const CPlacementHold&) = delete;
        CPlacementHold& operator=(const CPlacementHold&) = delete;

    private:
        CMMDocumentNode* m_pRoot;
    };

private:
    int m_leftHeight = 0;
    int m_rightHeight = 0;
    int m_reserved1 = 10;
    int m_reserved2 = 10;
    bool m_bPlacementHeld = false;
};
