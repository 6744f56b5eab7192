#pragma once

#include <afxcoll.h>
#include <afxwin.h>
#include <winext_export.h>

/// Watches the messages of a window that has a procedure of its own, in a chain of watchers:
/// the one attached last sees a message first and passes it on, the last of the chain to the
/// procedure the window had before. Detach before destruction; destroying the window detaches
/// the whole chain.
class WINEXT_EXPORT CSubclassWnd : public CObject
{
    DECLARE_DYNAMIC(CSubclassWnd)

public:
    CSubclassWnd() = default;
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;
    ~CSubclassWnd() override = default;

    /// With a window, joins the head of its chain; with null, leaves the chain. TRUE.
    BOOL SetSubclassedWindow(CWnd* pWnd);
    /// Passes the message on; derived classes handle what they want and call this for the rest.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    /// Passes on the message being handled, for handlers without its arguments at hand.
    LRESULT PassCurrentMessage();

    CWnd* m_pWndHooked = nullptr;
    WNDPROC m_pOldWndProc = nullptr; // the same in every object of a chain
    CSubclassWnd* m_pNext = nullptr;

private:
    friend class CSubclassWndMap;
    // The handle it joined: the window object may have let go of it by WM_NCDESTROY.
    HWND m_hWndHooked = nullptr;
};

/// The process-wide table from a window to the first watcher of its chain.
class WINEXT_EXPORT CSubclassWndMap : public CMapPtrToPtr
{
public:
    CSubclassWndMap();

    static CSubclassWndMap& Instance();

    CSubclassWnd* FindFirst(HWND hWnd);
    void Insert(HWND hWnd, CSubclassWnd* pObject);
    void Unlink(CSubclassWnd* pObject);
    /// Detaches every watcher of the window, giving it its own procedure back.
    void UnlinkAll(HWND hWnd);
};

/// The procedure installed on a watched window.
WINEXT_EXPORT LRESULT CALLBACK SubclassWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
