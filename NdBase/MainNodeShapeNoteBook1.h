#pragma once

#include "MainNode.h"

/// A main node drawn as a notebook bound on the left.
class CMainNodeShapeNoteBook1 : public CMainNode
{
public:
    CMainNodeShapeNoteBook1() = default;
    ~CMainNodeShapeNoteBook1() override = default;

    void Draw(const DrawInfo& info) override;
    void ResetGaps() override;
};
