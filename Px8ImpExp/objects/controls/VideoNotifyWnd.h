#pragma once

#include <atlbase.h>
#include <atlwin.h>
#include <px8impexp_export.h>
#include <windows.h>

#include <set>
#include <vector>

class CLayoutObject;
class CPx8View;

/// A hidden window that carries the automatic start of video objects over to the thread that
/// made the first of them. One exists while video objects do.
class PX8IMPEXP_EXPORT CVideoNotifyWnd
    : public CWindowImpl<CVideoNotifyWnd, CWindow, CWinTraits<WS_POPUP, 0>>
{
public:
    static constexpr UINT kStartMessage = WM_USER + 2;
    static constexpr UINT kIdleMessage = WM_USER + 1;

    CVideoNotifyWnd() = default;
    ~CVideoNotifyWnd() override;

    BEGIN_MSG_MAP(CVideoNotifyWnd)
    MESSAGE_HANDLER(kStartMessage, OnStart)
    MESSAGE_HANDLER(kIdleMessage, OnIdle)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    /// The window, made on first call.
    virtual HWND Create();
    /// Posts a start of the object with the view; the object is held until the start has run
    /// or the window goes, so a start never runs on a freed object.
    virtual BOOL PostStart(CLayoutObject* pObject, CPx8View* pView);

    void AddObject(CLayoutObject* pObject) { m_objects.insert(pObject); }
    void RemoveObject(CLayoutObject* pObject) { m_objects.erase(pObject); }
    /// Starts posted and not yet run.
    size_t GetPendingCount() const { return m_pending.size(); }

private:
    struct StartRecord
    {
        CLayoutObject* pObject;
        CPx8View* pView;
    };

    LRESULT OnStart(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnIdle(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);
    void ReleasePending();

    std::set<CLayoutObject*> m_objects;
    std::vector<StartRecord*> m_pending;
};
