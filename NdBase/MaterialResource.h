#pragma once

#include "ResourceBase.h"

/// Material used by tasks.
class CMaterialResource : public CResourceBase
{
public:
    CMaterialResource();
    ~CMaterialResource() override;
};
