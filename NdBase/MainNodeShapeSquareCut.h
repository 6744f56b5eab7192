#pragma once

#include "MainNode.h"

/// A main node drawn as a rectangle with cut corners.
class CMainNodeShapeSquareCut : public CMainNode
{
public:
    CMainNodeShapeSquareCut() = default;
    ~CMainNodeShapeSquareCut() override = default;

    void Draw(const DrawInfo& info) override;
};
