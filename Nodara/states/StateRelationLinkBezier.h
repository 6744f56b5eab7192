#pragma once

#include "states/StateTextSelector.h"

#include <afxwin.h>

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

    CPoint m_ptLast{0, 0};
    int m_nDragPart = 0;
    int m_nDragCount = 0;
};
