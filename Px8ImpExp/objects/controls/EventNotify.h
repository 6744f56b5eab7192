#pragma once

#include <px8impexp_export.h>

/// The owner of a hosted control's events sink: told the name of each event the control fires.
class PX8IMPEXP_EXPORT CEventNotify
{
public:
    virtual void OnEvent(const char* pszEvent) = 0;

protected:
    ~CEventNotify() = default;
};
