#pragma once

#include "layouts/ArrowBranchView.h"

/// An S-curve with a small arrow head, leaving a circle free around the parent's end.
class CArrowBranchView1 : public CArrowBranchView
{
public:
    CArrowBranchView1() = default;
    ~CArrowBranchView1() override = default;

    void LateUpdate() override { CArrowBranchView::LateUpdate(); }
    void Draw(const DrawInfo& info) override;
};
