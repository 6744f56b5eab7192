#pragma once

#include "layouts/MMVLineBranch.h"

#include <memory>

/// A curve from the parent to the node ending in a filled arrow head at the node.
class CArrowBranchView : public CMMVLineBranch
{
public:
    CArrowBranchView();
    ~CArrowBranchView() override;

    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;

    /// Resets `path` to the open triangle of a head `length` long and `width` wide whose tip is
    /// `tip` and whose axis points from `from` to it; a zero-length axis leaves the path empty.
    virtual void BuildArrowHead(Gdiplus::GraphicsPath* pPath, float length, float width,
                                Gdiplus::PointF from, Gdiplus::PointF tip);

    Gdiplus::GraphicsPath* GetCurvePath() const { return m_pCurve.get(); }
    Gdiplus::GraphicsPath* GetHeadPath() const { return m_pHead.get(); }

protected:
    /// Whether the layer is this view's and the branch colour resolves.
    bool IsDrawable(const DrawInfo& info);

    std::unique_ptr<Gdiplus::GraphicsPath> m_pCurve;
    std::unique_ptr<Gdiplus::GraphicsPath> m_pHead;
};
