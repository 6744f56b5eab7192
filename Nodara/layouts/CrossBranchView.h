#pragma once

#include <NdBase/BranchView.h>

/// A line to a point 10 pixels beside the node, then into it, marked with a small half disc.
class CCrossBranchView : public CBranchView
{
public:
    CCrossBranchView() = default;
    ~CCrossBranchView() override = default;

    void Draw(const DrawInfo& info) override;

protected:
    /// Whether the layer is this view's and the branch colour resolves.
    bool IsDrawable(const DrawInfo& info);
    /// Whether the node lies left of its main topic.
    bool IsOnLeft();
    /// The half disc at the end point, its flat side away from the stub.
    void DrawEndMark(Gdiplus::Graphics& graphics, bool bLeft);
};
