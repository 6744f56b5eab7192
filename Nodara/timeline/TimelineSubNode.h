#pragma once

#include "layouts/SubNode.h"

/// A topic on a time line: a box above the axis with a pointer at its lower left corner,
/// where its start time is; the box shows the identify colour the time line gives it.
class CTimelineSubNode : public CSubNode
{
public:
    CTimelineSubNode();
    ~CTimelineSubNode() override = default;

    /// The top gap makes room for the dots: for an object dot, a note, or children hidden
    /// behind the collapse marker in level display.
    void Update(DirtyType type) override;
    void Draw(const DrawInfo& info) override;
    /// One point: the lower left corner, where the branch leaves for the axis.
    void UpdateConnectionPoints() override;
    void ResetGaps() override;
    using CSubNode::Create;
    void Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
    Gdiplus::Point GetObjectDotPos() override;
    Gdiplus::Point GetCommentDotPos() override;

    virtual void SetIdentifyColor(Gdiplus::Color color);
    virtual Gdiplus::Color GetIdentifyColor() { return m_identifyColor; }
    virtual void SetMarked(bool bMarked);

    int GetTopGap() const { return m_nTopGap; }

protected:
    /// 20 when the node shows dots, else 3.
    int WantedTopGap();

    Gdiplus::Color m_identifyColor{0xFFA9A9A9};
    bool m_bMarked = false;
};
