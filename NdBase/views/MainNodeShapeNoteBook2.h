#pragma once

#include "MainNode.h"

#include <ndbase_export.h>

/// A main node drawn as a notebook bound on top.
class NDBASE_EXPORT CMainNodeShapeNoteBook2 : public CMainNode
{
public:
    CMainNodeShapeNoteBook2() = default;
    ~CMainNodeShapeNoteBook2() override = default;

    void Draw(const DrawInfo& info) override;
    void ResetGaps() override;
};
