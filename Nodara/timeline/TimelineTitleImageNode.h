#pragma once

#include "timeline/TimelineTitleNode.h"

/// A title that shows a picture above its text.
class CTimelineTitleImageNode : public CTimelineTitleNode
{
public:
    using CTimelineTitleNode::Create;
    void Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
};
