#include "Px8View.h"

#include <windows.h>

CPx8View::CPx8View()
{
    for (GUID& id : m_history)
        id = ID_NULL_OBJECT;
}

GUID CPx8View::GetHistory(int n)
{
    if (m_nHistoryHead == m_nHistoryTail)
        return ID_NULL_OBJECT;
    int index = (m_nHistoryHead + kHistorySize - 1) % kHistorySize;
    for (int i = 0; i < n; ++i) {
        if (index == m_nHistoryTail)
            return ID_NULL_OBJECT;
        index = (index + kHistorySize - 1) % kHistorySize;
    }
    return m_history[index];
}

long CPx8View::ClearHistory(bool bAll)
{
    if (bAll) {
        m_nHistoryHead = m_nHistoryTail = 0;
        for (GUID& id : m_history)
            id = ID_NULL_OBJECT;
    } else if (m_nHistoryHead != m_nHistoryTail) {
        m_nHistoryHead = (m_nHistoryHead + kHistorySize - 1) % kHistorySize;
    }
    return 0;
}

long CPx8View::InvalidateObject(CLayoutObject* pObject, int)
{
    return pObject ? 0 : E_FAIL;
}

long CPx8View::InvalidateBackBuffer(RECT*)
{
    return 0;
}

long CPx8View::InvalidateAnimationBuffer(RECT*)
{
    return 0;
}

long CPx8View::InvalidateRedraw(RECT*)
{
    return 0;
}
