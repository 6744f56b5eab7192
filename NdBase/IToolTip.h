#pragma once

#include <afx.h>

/// The tip an object shows under the mouse.
class IToolTip
{
public:
    virtual ~IToolTip() = default;
    /// Non-zero when the object has a tip.
    virtual int HasToolTip() { return 0; }
    virtual CString GetToolTip() { return CString(); }
};
