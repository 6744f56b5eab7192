#pragma once

#include <NdBase/MainNodeShapeSquareRound.h>

/// The rounded main-node shape as the body of a sub topic: branches attach at its two sides.
class CShapeSubSquareRound : public CMainNodeShapeSquareRound
{
public:
    CShapeSubSquareRound() = default;
    ~CShapeSubSquareRound() override = default;

    void UpdateConnectionPoints() override;
};
