#pragma once

#include "states/State.h"

/// A press on a duration bar selects the bar's topic.
class CStateTimeBarSelection : public CState
{
public:
    CStateTimeBarSelection() = default;
    ~CStateTimeBarSelection() override = default;

    int LButtonDown(UINT nFlags, CPoint& point) override;
};
