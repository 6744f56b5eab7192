#include "MsgHookManager.h"

#include <platform/TypeName.h>

#include <algorithm>
#include <typeinfo>

CMsgHookManager::~CMsgHookManager()
{
    CleanUp();
}

BOOL CMsgHookManager::ProcessWindowMessageEx(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD dwMsgMapID)
{
    for (CMsgHook* hook : m_hooks)
        if (hook->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID))
            return TRUE;
    return FALSE;
}

void CMsgHookManager::AddHook(CMsgHook* pHook)
{
    if (!pHook)
        return;
    RemoveHook(pHook);
    m_hooks.push_back(pHook);
    pHook->SetMsgHookManager(this);
}

BOOL CMsgHookManager::RemoveHook(CMsgHook* pHook)
{
    const auto it = std::find(m_hooks.begin(), m_hooks.end(), pHook);
    if (it == m_hooks.end())
        return FALSE;
    pHook->SetMsgHookManager(nullptr);
    m_hooks.erase(it);
    return TRUE;
}

CMsgHook* CMsgHookManager::LookupHook(CString className)
{
    for (CMsgHook* hook : m_hooks)
        if (className == platform::TypeName(typeid(*hook)))
            return hook;
    return nullptr;
}

void CMsgHookManager::CleanUp()
{
    while (!m_hooks.empty()) {
        CMsgHook* hook = m_hooks.front();
        // Cleared first, so the hook's destructor does not reach back into the list.
        hook->SetMsgHookManager(nullptr);
        m_hooks.pop_front();
        hook->DeleteHook();
    }
}
