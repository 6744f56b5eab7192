#pragma once

#include "layouts/SubNode.h"

/// A sub topic drawn as a plain filled box, without underline or frame. Its right gap widens
/// while the node shows an object dot or a comment, so the text leaves room for them.
class CShapeSimpleNodeView : public CSubNode
{
public:
    CShapeSimpleNodeView();
    ~CShapeSimpleNodeView() override = default;

    void Update(DirtyType type) override;
    void Draw(const DrawInfo& info) override;
    /// The two ends of the box, at the height of the text's middle.
    void UpdateConnectionPoints() override;
    void ResetGaps() override;
    Gdiplus::Point GetObjectDotPos() override;
    Gdiplus::Point GetCommentDotPos() override;
    Gdiplus::Point GetInfoViewPos() override;

    int GetRightGap() const { return m_nRightGap; }

protected:
    int m_narrowRightGap = 6;
    int m_wideRightGap = 21;
};
