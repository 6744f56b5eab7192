#include "ProgressHandler.h"

#include <afxthread.h>

namespace {

// Registered when the library loads, as the display registers the same name to receive it.
const UINT g_progressUpdateMessage = RegisterWindowMessageA("ProgressUpdateUI");

} // namespace

UINT CProgressHandler::GetProgressUpdateMessage()
{
    return g_progressUpdateMessage;
}

CProgressHandler::CProgressHandler() = default;

CProgressHandler::CProgressHandler(const CProgressHandler& other)
{
    *this = other;
}

CProgressHandler& CProgressHandler::operator=(const CProgressHandler& other)
{
    if (this == &other)
        return *this;
    auto& source = const_cast<CProgressHandler&>(other);
    {
        std::scoped_lock lock(source.m_ticsLock);
        m_nCurrentTic = source.m_nCurrentTic;
    }
    {
        std::scoped_lock lock(source.m_maxLock);
        m_nMaxTic = source.m_nMaxTic.load();
    }
    {
        std::scoped_lock lock(source.m_descriptionLock);
        m_description = source.m_description;
    }
    m_bAborted = source.m_bAborted.load();
    m_bUseAbortException = source.m_bUseAbortException;
    m_hProgressWnd = source.m_hProgressWnd;
    return *this;
}

CProgressHandler::~CProgressHandler() = default;

void CProgressHandler::CleanUp() {}

void CProgressHandler::SetProgressDescription(CString text)
{
    std::scoped_lock lock(m_descriptionLock);
    m_description = text;
}

CString CProgressHandler::GetProgressDescription()
{
    std::scoped_lock lock(m_descriptionLock);
    return m_description;
}

void CProgressHandler::Tic(int steps)
{
    {
        std::scoped_lock lock(m_ticsLock);
        m_nCurrentTic += steps;
        if (m_nCurrentTic >= m_nMaxTic)
            m_nCurrentTic = m_nMaxTic;
    }
    if (HWND window = m_hProgressWnd) {
        // The display runs on this thread: let it paint and see its Cancel button now.
        PostMessageA(window, g_progressUpdateMessage, 0, 0);
        MSG msg;
        while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (m_bAborted) {
        CleanUp();
        if (m_bUseAbortException) {
            m_bAborted = false;
            throw XCancel();
        }
    }
}

int CProgressHandler::GetCurrentProgressTic()
{
    std::scoped_lock lock(m_ticsLock);
    return m_nCurrentTic;
}

void CProgressHandler::SetCurrentProgressTic(int tic)
{
    const int maximum = GetMaxProgressTic();
    std::scoped_lock lock(m_ticsLock);
    m_nCurrentTic = tic >= maximum ? maximum : tic;
}

void CProgressHandler::SetMaxProgressTic(int tic)
{
    std::scoped_lock lock(m_maxLock);
    m_nMaxTic = tic;
}

int CProgressHandler::GetMaxProgressTic()
{
    std::scoped_lock lock(m_maxLock);
    return m_nMaxTic;
}

void CProgressHandler::AbortProgres(bool abort)
{
    m_bAborted = abort;
}

bool CProgressHandler::IsAborted()
{
    return m_bAborted;
}

int CProgressHandler::Execute()
{
    return -1;
}

int CProgressHandler::DoExecute()
{
    try {
        return Execute();
    } catch (const XCancel&) {
        AfxEndThread(1);
    }
}

void CProgressHandler::UseAbortException(bool use)
{
    m_bUseAbortException = use;
}
