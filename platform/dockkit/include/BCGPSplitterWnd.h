#pragma once

#include "BCGPGlobals.h"

/// The framework's splitter with its bars drawn in the visual manager's colours.
class DOCKKIT_EXPORT CBCGPSplitterWnd : public CSplitterWnd
{
    DECLARE_DYNAMIC(CBCGPSplitterWnd)
public:
    CBCGPSplitterWnd() = default;
};
