#pragma once

#include <afx.h>
#include <ndbase_export.h>

/// The tip an object shows under the mouse.
class NDBASE_EXPORT IToolTip
{
public:
    virtual ~IToolTip() = default;
    /// Non-zero when the object has a tip.
    virtual int HasToolTip() { return 0; }
    virtual CString GetToolTip() { return CString(); }
};
