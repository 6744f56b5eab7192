#pragma once

#include "MsgHook.h"

#include <winext_export.h>

#include <list>

/// A hook that offers messages to a list of hooks in the order they were added, and owns them.
class WINEXT_EXPORT CMsgHookManager : public CMsgHook
{
public:
    CMsgHookManager() = default;
    /// Deletes every hook in the list.
    ~CMsgHookManager() override;

    /// The first hook of the list that takes the message ends the walk (TRUE, its result).
    virtual BOOL ProcessWindowMessageEx(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD dwMsgMapID);
    /// Appends the hook, moving it to the end when it is listed already; the list owns it.
    virtual void AddHook(CMsgHook* pHook);
    /// Takes the hook out without deleting it; FALSE when it is not listed.
    virtual BOOL RemoveHook(CMsgHook* pHook);
    /// The first hook whose class is named so (case-sensitive), or null.
    virtual CMsgHook* LookupHook(CString className);
    /// Deletes every hook, front first.
    virtual void CleanUp();

protected:
    std::list<CMsgHook*> m_hooks;
};
