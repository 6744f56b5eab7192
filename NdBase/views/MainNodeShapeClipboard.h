#pragma once

#include "KeptOutline.h"
#include "MainNode.h"

#include <ndbase_export.h>

/// A main node drawn as a clipboard with a sheet of paper.
class NDBASE_EXPORT CMainNodeShapeClipboard : public CMainNode
{
public:
    CMainNodeShapeClipboard() = default;
    ~CMainNodeShapeClipboard() override = default;

    void Draw(const DrawInfo& info) override;
    void ResetGaps() override;

private:
    CKeptOutline m_outline;
};
