#pragma once

#include "states/State.h"

#include <afxwin.h>

/// Pans the map while the left button is dragged with Shift held.
class CStateMousePan : public CState
{
public:
    CStateMousePan() = default;
    ~CStateMousePan() override = default;

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    void Activate(bool bActivate) override;
    bool WantsActivation() override;

private:
    CPoint m_ptLast;
};
