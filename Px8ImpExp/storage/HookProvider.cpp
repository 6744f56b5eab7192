/*
 * Keeps hook pointers in registration order and passes a value along them.
 */
#include "HookProvider.h"

#include "Px8Hook.h"

void CHookProvider::CallHooks(DWORD value)
{
    for (int i = 0; i < m_hooks.GetSize(); ++i) {
        if (CPx8Hook* pHook = m_hooks.GetAt(i))
            pHook->OnHook(this, value);
    }
}

void CHookProvider::RegisterHook(CPx8Hook* pHook)
{
    // Duplicates are not checked: a hook registered twice holds two slots and needs two removals.
    m_hooks.InsertAt(m_hooks.GetSize(), pHook);
}

void CHookProvider::UnRegisterHook(CPx8Hook* pHook)
{
    for (int i = 0; i < m_hooks.GetSize(); ++i) {
        if (m_hooks.GetAt(i) == pHook) {
            m_hooks.DeleteAt(i);
            return;
        }
    }
}
