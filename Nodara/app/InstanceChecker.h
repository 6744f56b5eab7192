#pragma once

// Lets a second start hand its command line to the running instance instead of opening a
// second main window. The first instance publishes its main window's handle in a small named
// mapping; a later start finds the mapping and sends its text there by WM_COPYDATA.

#include <afxmt.h>
#include <afxwin.h>

/// The name the program's instances know each other by.
#define NODARA_INSTANCE_NAME "Nodara 2.0 BE"

class CInstanceChecker : public CObject
{
public:
    explicit CInstanceChecker(LPCTSTR name);
    ~CInstanceChecker() override;

    /// Holds the instance mutex until this start has published itself or handed over.
    void LockInstance();
    void UnlockInstance();
    bool IsLocked() const { return m_pInstanceLock != nullptr; }
    BOOL IsOtherInstanceRunning();
    /// Makes this instance the one later starts hand over to; false when another one already
    /// is, or the mapping cannot be made. The instance lock is released either way.
    BOOL PublishMainWindow();
    /// Brings the first instance to the front and sends it the text; the window reached, or
    /// null when there is none to reach (its window not published yet, or no mapping).
    HWND HandOverToFirstInstance(LPCTSTR commandLine, DWORD data);

    virtual CString GetSharedMemoryName();
    virtual HWND GetPublishedWindow();
    /// The window a published handle stands for here. A handle written by another process
    /// means nothing in this one, so that instance's frame is looked up by its window class.
    virtual HWND LocatePublishedWindow(HWND hPublished);

protected:
    CMutex m_lockMutex;
    CMutex m_instanceMutex;
    CString m_strName;
    CSingleLock* m_pInstanceLock = nullptr;
    HANDLE m_hMapping = nullptr; // the published mapping, open until the process ends
};

/// Copies the text of a WM_COPYDATA hand-over: at most cbData bytes, up to the first zero.
CString ReadCopyDataText(const COPYDATASTRUCT* pData);
/// Splits a hand-over text at its first tab into the path and an object's identifier.
void SplitHandOverText(const CString& text, CString& path, CString& objectId);
