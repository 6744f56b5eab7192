#pragma once

#include <px8impexp_export.h>

class CPx8View;

/// The owner of a view timer slot; the host calls it when the slot's message arrives.
class PX8IMPEXP_EXPORT CPx8TimerCallback
{
public:
    virtual void TimerEvent(CPx8View* pView) = 0;

protected:
    ~CPx8TimerCallback() = default;
};
