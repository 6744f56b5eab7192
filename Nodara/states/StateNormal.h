#pragma once

#include "states/State.h"

/// The everyday state of a map view: hover highlight, click and Ctrl+click selection, a second
/// click that starts text editing, double clicks and the arrow keys. It is never active.
class CStateNormal : public CState
{
public:
    CStateNormal() = default;

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int LButtonDblClk(UINT nFlags, CPoint& point) override;
    int RButtonDown(UINT nFlags, CPoint& point) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    bool WantsActivation() override { return true; }
    void OnStateTimer(UINT nID) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int GetClickCount() const { return m_nClickCount; }

private:
    /// Presses seen without their release; -1 ignores the next press.
    int m_nClickCount = 0;
};
