#pragma once

#include "MainNode.h"

#include <ndbase_export.h>

/// A main node drawn as an ellipse.
class NDBASE_EXPORT CMainNodeShapeEllipse : public CMainNode
{
public:
    CMainNodeShapeEllipse() = default;
    ~CMainNodeShapeEllipse() override = default;

    void Draw(const DrawInfo& info) override;
};
