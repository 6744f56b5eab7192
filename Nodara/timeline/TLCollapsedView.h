#pragma once

#include <NdBase/CollapsedView.h>

/// The marker of a time-line topic whose sub-branches the line does not show: a small triangle
/// in the box's top-right corner. It looks the same collapsed or not, since in level display
/// it only tells that there is more below the topic.
class CTLCollapsedView : public CCollapsedView
{
public:
    CTLCollapsedView();
    ~CTLCollapsedView() override = default;

    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;

    bool IsFlatDisplay() const { return m_bFlatDisplay; }

private:
    bool m_bFlatDisplay = false; // the line's flat display, as of the last late update
};
