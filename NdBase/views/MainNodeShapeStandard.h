#pragma once

#include "MainNode.h"

#include <ndbase_export.h>

/// A main node drawn as a folder with a tab.
class NDBASE_EXPORT CMainNodeShapeStandard : public CMainNode
{
public:
    CMainNodeShapeStandard() = default;
    ~CMainNodeShapeStandard() override = default;

    void Draw(const DrawInfo& info) override;
    void ResetGaps() override;
};
