#pragma once

#include "timeline/TimelineSubNode.h"

/// The title above a time line. It draws nothing of its own: its text, picture and dots do.
class CTimelineTitleNode : public CTimelineSubNode
{
public:
    CTimelineTitleNode();
    ~CTimelineTitleNode() override = default;

    void Draw(const DrawInfo& info) override;
    void ResetGaps() override;
    using CTimelineSubNode::Create;
    /// A 200 by 50 box around the point, a little left of and above it.
    void Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
    /// The dots stand right of the title, one above the other.
    Gdiplus::Point GetObjectDotPos() override;
    Gdiplus::Point GetCommentDotPos() override;
};
