#pragma once

#include <ndbase_export.h>

class IListenerProvider;

/// An observer of listener providers.
class NDBASE_EXPORT IListener
{
public:
    virtual ~IListener() = default;
    /// 1 when the listener forgot the provider, else 0.
    virtual int RemoveProvider(IListenerProvider* pProvider) = 0;
    /// Code 0 means the provider goes away: the listener forgets it and leaves its list.
    virtual void Notify(IListenerProvider* pProvider, unsigned code);
};
