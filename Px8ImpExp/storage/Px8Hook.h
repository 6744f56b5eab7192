#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CHookProvider;

/// Told by a hook provider that something it watches changed.
class PX8IMPEXP_EXPORT CPx8Hook
{
public:
    virtual ~CPx8Hook() = default;
    virtual void OnHook(CHookProvider* pProvider, DWORD value) = 0;
};
