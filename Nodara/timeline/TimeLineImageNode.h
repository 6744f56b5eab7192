#pragma once

#include "timeline/TimelineSubNode.h"

/// A picture topic on a time line: drawn like any topic of the line, made like a sub topic.
class CTimeLineImageNode : public CTimelineSubNode
{
public:
    using CTimelineSubNode::Create;
    void Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode) override
    {
        CSubNode::Create(point, list, pNode);
    }
};
