#pragma once

#include "MainNode.h"

/// A main node drawn as an ellipse.
class CMainNodeShapeEllipse : public CMainNode
{
public:
    CMainNodeShapeEllipse() = default;
    ~CMainNodeShapeEllipse() override = default;

    void Draw(const DrawInfo& info) override;
};
