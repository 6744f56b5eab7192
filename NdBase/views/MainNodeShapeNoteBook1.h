#pragma once

#include "MainNode.h"

#include <ndbase_export.h>

/// A main node drawn as a notebook bound on the left.
class NDBASE_EXPORT CMainNodeShapeNoteBook1 : public CMainNode
{
public:
    CMainNodeShapeNoteBook1() = default;
    ~CMainNodeShapeNoteBook1() override = default;

    void Draw(const DrawInfo& info) override;
    void ResetGaps() override;
};
