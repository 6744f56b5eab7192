#pragma once

#include "KeptOutline.h"
#include "MainNode.h"

#include <ndbase_export.h>

/// A main node drawn as an ellipse with a tail.
class NDBASE_EXPORT CMainNodeShapeThinkingBubble : public CMainNode
{
public:
    CMainNodeShapeThinkingBubble() = default;
    ~CMainNodeShapeThinkingBubble() override = default;

    void Draw(const DrawInfo& info) override;

private:
    CKeptOutline m_outline;
};
