#pragma once

#include "states/IMapStateFactory.h"

/// The map view's states: the common ones, then those of the map's style.
class CMapStateFactory : public IMapStateFactory
{
public:
    void AddMapStates(CStateManager& manager, const CString& rootType) override;
};
