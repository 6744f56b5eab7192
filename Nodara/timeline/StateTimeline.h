#pragma once

#include "states/State.h"

/// The time line's own commands: Expand, Compress, time breaks and the flat or level display.
/// Each run is one undo step.
class CStateTimeline : public CState
{
public:
    CStateTimeline() = default;
    ~CStateTimeline() override = default;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
};
