#pragma once

#include "states/StateTextSelector.h"

/// A one-click state: another state sets the command to run and activates it; the next click
/// selects the node under the mouse (if any) and sends the command to the view.
class CStateSelectTarget : public CStateTextSelector
{
public:
    CStateSelectTarget() = default;

    /// The first is sent when it is nonzero, else the second.
    void SetCommands(UINT nFirst, UINT nSecond)
    {
        m_nFirstCommand = nFirst;
        m_nSecondCommand = nSecond;
    }
    void Activate(bool bActivate) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    void ForgetPendingPicture();

    UINT m_nFirstCommand = 0;
    UINT m_nSecondCommand = 0;
};
