#pragma once

#include <ndbase_export.h>

class IListener;

/// A subject that listeners can leave.
class NDBASE_EXPORT IListenerProvider
{
public:
    virtual ~IListenerProvider() = default;
    /// 1 when the listener was registered and is now removed, else 0.
    virtual int RemoveListener(IListener* pListener) = 0;
};
