#pragma once

#include "states/State.h"

/// Shows the map's selection as the outline's selected cells. The notice is left unhandled, so
/// the other states and the grid see it too.
class CStateOutlineSelection : public CState
{
public:
    CStateOutlineSelection() = default;
    ~CStateOutlineSelection() override = default;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
};
