#pragma once

#include "layouts/LayoutMindMap.h"

#include <list>

/// The mind-map layout with each column bent round a circle about the main topic.
class CLayoutRound : public CLayoutMindMap
{
public:
    CLayoutRound() = default;
    ~CLayoutRound() override = default;

    void ArrangeRightBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes) override;
    void ArrangeLeftBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes) override;
    /// Places `nodes` on an arc of chord `chord` (at least `minRadius` round) right or left of
    /// the owner, leaving the angle `angle` (radians) free at the top.
    virtual void PlaceRightArc(const std::list<CBaseNode*>& nodes, double chord, double minRadius,
                               double angle);
    virtual void PlaceLeftArc(const std::list<CBaseNode*>& nodes, double chord, double minRadius,
                              double angle);

protected:
    /// The half height a (at least the owner's height) and half width b + gap of the curve.
    struct Measures
    {
        int a = 0;
        int b = 0;
        double radius = 0;
    };
    Measures Measure(CBaseNode* pOwner);

private:
    void PlaceArc(const std::list<CBaseNode*>& nodes, double chord, double minRadius, double angle,
                  bool bRight);
};
