#pragma once

#include "MainNode.h"

/// A main node drawn as a folder with a tab.
class CMainNodeShapeStandard : public CMainNode
{
public:
    CMainNodeShapeStandard() = default;
    ~CMainNodeShapeStandard() override = default;

    void Draw(const DrawInfo& info) override;
    void ResetGaps() override;
};
