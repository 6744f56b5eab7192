#pragma once

#include "Array.h"

#include <px8impexp_export.h>
#include <windows.h>

class CPx8Hook;

/// Calls the hooks registered with it; it does not own them.
class PX8IMPEXP_EXPORT CHookProvider
{
public:
    CHookProvider() = default;
    CHookProvider(const CHookProvider&) = delete;
    CHookProvider& operator=(const CHookProvider&) = delete;
    virtual ~CHookProvider() = default;

    /// Calls every registered hook in order; a hook may unregister itself or others meanwhile.
    virtual void CallHooks(DWORD value);

    void RegisterHook(CPx8Hook* pHook);
    /// Removes the first slot holding pHook; an unknown hook is ignored.
    void UnRegisterHook(CPx8Hook* pHook);
    int GetHookCount() const { return m_hooks.GetSize(); }

private:
    pravex::CArray<CPx8Hook*> m_hooks;
};
