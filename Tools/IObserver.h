#pragma once

/// Implemented by whatever a CObserverSubject notifies; what a code means is the subject's
/// business.
class IObserver
{
public:
    virtual ~IObserver() = default;
    virtual void OnNotify(unsigned int code) = 0;
};
