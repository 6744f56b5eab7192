#pragma once

#include <winext/MsgHookManager.h>

#include <platform/TypeName.h>

#include <typeinfo>

/// The hook registered under `name` (T's class name when empty) as a T; null when the manager
/// has none of that name or it is of another class.
template <class T> T* LookupHookT(CMsgHookManager* pManager, CString name = CString())
{
    if (!pManager)
        return nullptr;
    if (name.IsEmpty())
        name = platform::TypeName(typeid(T));
    return dynamic_cast<T*>(pManager->LookupHook(name));
}

class CMindMapDoc;
class CView;

/// The active view of the main window's active child frame, or null.
CView* GetActiveChildView();
/// That view as a hook manager; null when there is none or it is no hook manager.
CMsgHookManager* ActiveViewHookManager();
/// The document's first enabled view as a hook manager, or null.
CMsgHookManager* FirstEnabledViewHookManager(CMindMapDoc* pDocument);
