#pragma once

#include "states/StateToolTip.h"

class CGridCellBase;

/// The tip over the outline: the full text of the cell under the mouse, which a narrow column
/// may cut off.
class CStateToolTipOutline : public CStateToolTip
{
public:
    int MouseMove(UINT nFlags, CPoint& point) override;
    void OnNotify(unsigned int code) override;
    /// The tip belongs to the grid, not to a map view.
    void SetMsgHookManager(CMsgHookManager* pManager) override;

    const CGridCellBase* GetTipCell() const { return m_pCell; }

private:
    // Only compared, never followed: a refill may have deleted it.
    const CGridCellBase* m_pCell = nullptr;
};
