#pragma once

#include <guiddef.h>
#include <windows.h>

#include <list>
#include <vector>

class CDisplayableObject;
class CGraphicEngine;

/// The selection of a map, in the order the objects were selected. It keeps the objects'
/// selected flags in step, has the owner repaint them and tells registered windows of every
/// change with WM_SELECTION_NOTICE.
class CSelectSet
{
public:
    /// Posted to the selection's windows; wParam is the notice code.
    static constexpr UINT WM_SELECTION_NOTICE = 0x8000 + 410;
    /// The codes of WM_SELECTION_NOTICE.
    enum Notice {
        SELECTION_CLEARED = 0,
        SELECTION_CHANGED = 1, ///< the selected objects themselves changed, after an edit
        SELECTION_ADDED = 2,   ///< an object was selected
        SELECTION_REMOVED = 3, ///< an object was deselected
        /// The selection was set and the windows follow before the sender goes on: sent, not
        /// posted.
        SELECTION_SET_NOW = 4,
    };

    explicit CSelectSet(CGraphicEngine* pOwner = nullptr);
    virtual ~CSelectSet();

    virtual bool IsSelected(CDisplayableObject* pObject);
    /// 1 deselected, 0 selected, -1 for null.
    virtual int ToggleSelect(CDisplayableObject* pObject, bool bNotify);
    /// 1 when it was selected, else 0.
    virtual int Deselect(CDisplayableObject* pObject, bool bNotify);
    /// Always 0.
    virtual int Clear(bool bNotify);
    /// SELECTION_SET_NOW is sent, every other code posted. Ends a hold-back.
    virtual void NotifyWindows(int nCode);
    /// A window is listed once, at the end.
    virtual void AddWindow(HWND hWnd);
    virtual void RemoveWindow(HWND hWnd);

    int GetCount() const { return static_cast<int>(m_objects.size()); }
    /// 1-based; null outside 1 to GetCount.
    CDisplayableObject* GetAt(int nIndex) const;
    /// Appends the selected objects' ids in selection order; the list's new size.
    int GetSelectedIds(std::vector<GUID>& ids) const;
    /// While held back, changes tell neither the windows nor the owner.
    void HoldBackNotices(bool bHold) { m_bHoldBack = bHold; }
    void SetSelectionOwner(CGraphicEngine* pOwner) { m_pOwner = pOwner; }

private:
    void Repaint(CDisplayableObject* pObject, bool bNotify);

    std::list<CDisplayableObject*> m_objects;
    CGraphicEngine* m_pOwner = nullptr;
    std::list<HWND> m_windows;
    bool m_bHoldBack = false;
};
