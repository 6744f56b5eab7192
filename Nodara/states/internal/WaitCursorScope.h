/*
 * Pairs the wait cursor's begin and end calls through construction and destruction, so that an
 * early return or an exception ends it too.
 */
#pragma once

#include <afxwin.h>

/// The wait cursor while it lives.
class CWaitCursorScope
{
public:
    explicit CWaitCursorScope(CCmdTarget* pTarget)
        : m_pTarget(pTarget)
    {
        if (m_pTarget)
            m_pTarget->BeginWaitCursor();
    }
    ~CWaitCursorScope()
    {
        if (m_pTarget)
            m_pTarget->EndWaitCursor();
    }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    CCmdTarget* m_pTarget;
};
