#pragma once

#include <tools_export.h>

/// Implemented by whatever a CObserverSubject notifies; what a code means is the subject's
/// business.
class TOOLS_EXPORT IObserver
{
public:
    virtual ~IObserver() = default;
    virtual void OnNotify(unsigned int code) = 0;
};
