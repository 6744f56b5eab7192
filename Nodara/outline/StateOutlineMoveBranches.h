#pragma once

#include "states/State.h"

#include <afxwin.h>

class CBaseNode;

/// Moves branches in the outline: a row dragged before, onto or after another row, or the
/// selected branch moved up and down among its siblings with Ctrl+Up and Ctrl+Down.
class CStateOutlineMoveBranches : public CState
{
public:
    /// Where a dragged row goes beside its target.
    enum DropPosition {
        DROP_NONE = 0,
        DROP_ONTO = 2,
        DROP_BEFORE = 4,
        DROP_AFTER = 8,
    };

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    void Activate(bool bActivate) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// Whether pNode may go to pTarget at nPosition.
    static bool IsMoveAllowed(CBaseNode* pNode, CBaseNode* pTarget, int nPosition);
    /// Carries the move out; false when it is not allowed.
    static bool MoveNode(CBaseNode* pNode, CBaseNode* pTarget, int nPosition);

    CBaseNode* GetPressedNode() const { return m_pPressed; }
    CBaseNode* GetTargetNode() const { return m_pTarget; }
    int GetDropPosition() const { return m_nPosition; }

private:
    CBaseNode* NodeAt(CPoint point, CRect* pRowRect) const;
    bool MoveByKey(bool bUp);

    CBaseNode* m_pPressed = nullptr;
    CBaseNode* m_pTarget = nullptr;
    int m_nPosition = DROP_NONE;
    CPoint m_ptDown;
};
