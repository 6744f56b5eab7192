#pragma once

#include <NdBase/BranchView.h>

/// The branch of a time-line topic: a dashed line from the topic's corner straight down to
/// the axis, where a diamond marks the topic's time.
class CTimeLineBranch : public CBranchView
{
public:
    CTimeLineBranch();
    ~CTimeLineBranch() override = default;

    /// On a time line the start point drops onto the top of the axis under the end point.
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
    /// The topic's time, when it has one.
    int HasToolTip() override;
    CString GetToolTip() override;
};
