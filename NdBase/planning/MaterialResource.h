/*
 * Adds no fields, so saving and loading stay with CResourceBase.
 */
#pragma once

#include "ResourceBase.h"

#include <ndbase_export.h>

/// Material used by tasks.
class NDBASE_EXPORT CMaterialResource : public CResourceBase
{
public:
    CMaterialResource();
    ~CMaterialResource() override;
};
