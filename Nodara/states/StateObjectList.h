#pragma once

#include "states/State.h"

/// Keeps the objects panel on the selection of this view's map.
class CStateObjectList : public CState
{
public:
    /// A selection notice the objects panel sends itself; nothing follows from it here.
    static constexpr WPARAM NOTICE_FROM_PANEL = 888;

    CStateObjectList() = default;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    /// A panel that shows another map takes this one's selection.
    int DoSetFocus(CWnd* pOldWnd) override;
};
