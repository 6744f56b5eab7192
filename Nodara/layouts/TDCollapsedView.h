#pragma once

#include <NdBase/CollapsedView.h>

/// The plus or minus marker below a top-down node; a collapsed node is joined to it by a line.
class CTDCollapsedView : public CCollapsedView
{
public:
    CTDCollapsedView() = default;
    ~CTDCollapsedView() override = default;

    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;

private:
    int m_distance = 5; // between the node's bottom and the marker
};
