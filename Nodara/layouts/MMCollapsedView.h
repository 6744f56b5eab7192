#pragma once

#include <NdBase/CollapsedView.h>

/// The plus or minus marker of a mind-map node, on the node's outer edge, away from its main
/// topic.
class CMMCollapsedView : public CCollapsedView
{
public:
    CMMCollapsedView() = default;
    ~CMMCollapsedView() override = default;

    void LateUpdate() override;
};
