#pragma once

#include "KeptOutline.h"
#include "MainNode.h"

#include <ndbase_export.h>

/// A main node drawn as a rectangle with cut corners.
class NDBASE_EXPORT CMainNodeShapeSquareCut : public CMainNode
{
public:
    CMainNodeShapeSquareCut() = default;
    ~CMainNodeShapeSquareCut() override = default;

    void Draw(const DrawInfo& info) override;

private:
    CKeptOutline m_outline;
};
