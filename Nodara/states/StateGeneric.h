#pragma once

#include "states/State.h"

/// Keys that need no gesture: Ctrl+A selects everything, Ctrl+Home goes to the main topic.
class CStateGeneric : public CState
{
public:
    CStateGeneric() = default;

    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    void SelectAll();
    void GoToMainNode();
};
