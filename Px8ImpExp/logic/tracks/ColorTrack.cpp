#include "ColorTrack.h"

#include <cstdint>

void CColorTrack::Bind(CLayoutObject* pObject)
{
    long value = 0;
    BindDispatch(pObject, value);
    m_initialColor = static_cast<COLORREF>(value);
    m_pCursor = nullptr;
}

void CColorTrack::Apply(DWORD time)
{
    if (!m_pDispatch)
        return;
    PutValue(static_cast<long>(GetColorAt(static_cast<double>(time))));
}

COLORREF CColorTrack::GetColorAt(double time)
{
    if (!m_pCursor || time < m_passed) {
        m_pCursor = m_nodes.GetHead();
        m_passed = 0;
        m_currentColor = m_initialColor;
        if (!m_pCursor)
            return m_initialColor;
    }
    while (m_pCursor && !(time < m_passed + m_pCursor->m_duration)) {
        m_passed += m_pCursor->m_duration;
        m_currentColor = static_cast<COLORREF>(static_cast<int32_t>(m_pCursor->m_value));
        m_pCursor = m_pCursor->m_pNext;
    }
    if (!m_pCursor)
        return m_currentColor;
    double fraction = (time - m_passed) / m_pCursor->m_duration;
    auto to = static_cast<uint32_t>(static_cast<int32_t>(m_pCursor->m_value));
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = static_cast<int>((m_currentColor >> shift) & 0xFF);
        int b = static_cast<int>((to >> shift) & 0xFF);
        result |= static_cast<uint32_t>(static_cast<int>(fraction * (b - a) + a) & 0xFF) << shift;
    }
    return result;
}
