#pragma once

#include "KeptOutline.h"
#include "MainNode.h"

#include <ndbase_export.h>

/// A main node drawn as a rectangle with round corners.
class NDBASE_EXPORT CMainNodeShapeSquareRound : public CMainNode
{
public:
    CMainNodeShapeSquareRound() = default;
    ~CMainNodeShapeSquareRound() override = default;

    void Draw(const DrawInfo& info) override;

private:
    CKeptOutline m_outline;
};
