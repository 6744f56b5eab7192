#pragma once

#include "states/State.h"

#include <Tools/IObserver.h>

#include <afxcmn.h>

class IToolTip;

/// The tip over the parts of the map that explain themselves: topic texts, comments, time and
/// task information, time-line branches and info views.
class CStateToolTip : public CState, public IObserver
{
public:
    CStateToolTip();
    ~CStateToolTip() override;

    int MouseMove(UINT nFlags, CPoint& point) override;
    void SetMsgHookManager(CMsgHookManager* pManager) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnNotify(unsigned int code) override;

    CToolTipCtrl& GetToolTipCtrl() { return m_toolTip; }
    IToolTip* GetCurrent() const { return m_pCurrent; }
    /// The "ShowTooltip" option as the state was made.
    bool IsTipEnabled() const { return m_bEnabled != 0; }

private:
    void Forget();

    CToolTipCtrl m_toolTip;
    IToolTip* m_pCurrent = nullptr;
    int m_bEnabled = 1;
    CMindMapBaseDoc* m_pObserved = nullptr;
};
