/*
 * Differs from other resources by the RT_MATERIAL type given to the base.
 */
#include "MaterialResource.h"

CMaterialResource::CMaterialResource()
    : CResourceBase(RT_MATERIAL)
{}

CMaterialResource::~CMaterialResource() = default;
