#pragma once

#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>
#include <windows.h>

class CLayoutObject;
class CPage;
class CPx8AnimationPlug;
class CPx8Document;

/// What a host that shows a presentation gives the library: its document, the page it shows
/// and the pages shown before (a ring the host writes).
class PX8IMPEXP_EXPORT CPx8View
{
public:
    CPx8View();
    virtual ~CPx8View() = default;

    virtual CPx8Document* GetDocument() = 0;
    /// The n-th page id back from the newest shown; the all-zero id past the oldest.
    virtual GUID GetHistory(int n);
    /// Empties the ring, or drops only its newest entry.
    virtual long ClearHistory(bool bAll);
    // What a host redraws; the library only reports the areas. 0 or E_FAIL.
    virtual long InvalidateObject(CLayoutObject* pObject, int bRedraw);
    virtual long InvalidateBackBuffer(RECT* pRect);
    virtual long InvalidateAnimationBuffer(RECT* pRect);
    virtual long InvalidateRedraw(RECT* pRect);
    /// The host's window; none here.
    virtual HWND GetWindowHandle() { return nullptr; }
    /// Runs the plug on the object's animation channels; a null plug empties them. 0 or E_FAIL.
    virtual long AddAnimation(CPx8AnimationPlug*, CLayoutObject*, int) { return 0; }
    /// The lock of whatever draws the page; null while nothing does.
    virtual HANDLE GetDisplayMutex() { return nullptr; }

    CPage* GetCurrentPage() const { return m_pPage; }

protected:
    static constexpr int kHistorySize = 20;

    CPage* m_pPage = nullptr;
    GUID m_history[kHistorySize];
    int m_nHistoryHead = 0; // the next entry to write
    int m_nHistoryTail = 0;
};
