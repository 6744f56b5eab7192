#pragma once

#include <NdBase/BranchView.h>

/// A branch of straight segments: down (or up) from the parent, across, then to the node.
class CStraightLineBranch : public CBranchView
{
public:
    CStraightLineBranch();
    ~CStraightLineBranch() override = default;

    void Update(DirtyType type) override;
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
    bool Load(CStorage* pStorage) override;

    Gdiplus::Point GetFirstBend() const { return m_firstBend; }
    Gdiplus::Point GetSecondBend() const { return m_secondBend; }

protected:
    /// The hit region becomes the polyline widened by a 14-pixel pen.
    void SetHitLine(const Gdiplus::Point* pPoints, int nCount);
    /// How far beside the parent a branch bends: 24, or the map's horizontal gap when smaller.
    int GetBendDistance();

    Gdiplus::Point m_firstBend;
    Gdiplus::Point m_secondBend;
    /// The bends are not stored: a branch read from a file finds them when first drawn.
    bool m_bBendsKnown = false;
};
