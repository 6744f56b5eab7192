#pragma once

#include "layouts/MMVSubNode.h"

/// A mind-map sub topic with a picture: no gaps beside the content but the underline's.
class CMMVSubImageNode : public CMMVSubNode
{
public:
    CMMVSubImageNode();
    ~CMMVSubImageNode() override = default;

    void ResetGaps() override;
};
