#pragma once

#include "states/StateTextSelector.h"

#include <afxwin.h>

#include <optional>

class CBranchRelationObjectRes;
class CRelationLinkBezier;

/// Reshapes a curved relation: its two control points bend it, its start point moves it to
/// another topic and its end point gives it another target. One undo step per drag.
class CStateRelationLinkBezier : public CStateTextSelector
{
public:
    enum { DRAG_CONTROL_1 = 1, DRAG_CONTROL_2 = 2, DRAG_START = 3, DRAG_END = 4 };

    CStateRelationLinkBezier() = default;
    ~CStateRelationLinkBezier() override = default;

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    void Activate(bool bActivate) override;
    bool WantsActivation() override;

    int GetDragPart() const { return m_nDragPart; }

private:
    /// The selected relation, else the one under the mouse (which then becomes the selection
    /// while the state runs); null unless its link is curved.
    CBranchRelationObjectRes* FindRelation(CRelationLinkBezier*& pLink);
    /// Repaints where the link is drawn now.
    void InvalidateLink(CRelationLinkBezier* pLink);
    void DragTo(CPoint point, CRelationLinkBezier* pLink, CBranchRelationObjectRes* pRelation);

    /// Where the link's handles and ends are, to tell a drag that changed it from one that did
    /// not.
    struct LinkShape
    {
        GUID id;
        Gdiplus::Point ctrl1, ctrl2;
        const void* pParent = nullptr;
        const void* pTarget = nullptr;
        bool operator==(const LinkShape& other) const
        {
            return ::IsEqualGUID(id, other.id) && ctrl1.Equals(other.ctrl1)
                   && ctrl2.Equals(other.ctrl2) && pParent == other.pParent
                   && pTarget == other.pTarget;
        }
    };
    static LinkShape ShapeOf(CRelationLinkBezier& link);

    CPoint m_ptLast{0, 0};
    int m_nDragPart = 0;
    int m_nDragCount = 0;
    std::optional<LinkShape> m_shapeAtPress;
};
