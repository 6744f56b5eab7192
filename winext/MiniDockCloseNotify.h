#pragma once

#include <winext_export.h>

/// What the owner of a floating frame implements to decide whether the frame may close.
class WINEXT_EXPORT CMiniDockCloseNotify
{
public:
    virtual ~CMiniDockCloseNotify() = default;
    /// TRUE: the floating frame may close.
    virtual bool CanCloseMiniDock() = 0;
};
