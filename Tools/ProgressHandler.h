#pragma once

#include <afxstr.h>
#include <tools_export.h>
#include <windows.h>

#include <atomic>
#include <mutex>

/// Base of long operations that report progress and can be cancelled. The operation's thread
/// advances the tics; a display on the main thread reads them and sets the abort flag. Each
/// datum has a lock of its own and no call holds two.
class TOOLS_EXPORT CProgressHandler
{
public:
    /// Thrown by Tic to abandon a cancelled operation.
    class XCancel
    {
    };

    CProgressHandler();
    /// Copies the values; the copy keeps locks of its own.
    CProgressHandler(const CProgressHandler& other);
    CProgressHandler& operator=(const CProgressHandler& other);
    virtual ~CProgressHandler();

    virtual void SetProgressDescription(CString text);
    virtual CString GetProgressDescription();
    /// Advances by steps (capped at the maximum), keeps a display on this thread responsive,
    /// and is where a cancellation takes effect: CleanUp, then XCancel unless that is off.
    virtual void Tic(int steps);
    virtual int GetCurrentProgressTic();
    /// Values at or above the maximum store the maximum.
    virtual void SetCurrentProgressTic(int tic);
    virtual void SetMaxProgressTic(int tic);
    virtual int GetMaxProgressTic();
    virtual void AbortProgres(bool abort);
    virtual bool IsAborted();
    /// The operation; its result goes back to the display's caller, -1 meaning failed or
    /// cancelled.
    virtual int Execute();
    /// Entry for a worker thread: a cancellation ends the thread with exit code 1.
    virtual int DoExecute();
    /// With the exception off, Tic returns normally after an abort and Execute must poll
    /// IsAborted itself.
    virtual void UseAbortException(bool use);

    /// The window "ProgressUpdateUI" is posted to while the operation runs on the display's
    /// thread; null for a worker thread.
    HWND m_hProgressWnd = nullptr;

    /// The registered "ProgressUpdateUI" message.
    static UINT GetProgressUpdateMessage();

protected:
    /// Called whenever Tic notices the abort flag.
    virtual void CleanUp();

private:
    int m_nCurrentTic = 0;
    std::atomic<int> m_nMaxTic = 0; // Tic reads it under the tics lock alone
    CString m_description;
    std::atomic<bool> m_bAborted = false; // set by the display, polled by the operation
    bool m_bUseAbortException = true;
    std::mutex m_descriptionLock;
    std::mutex m_ticsLock;
    std::mutex m_maxLock;
};
