#include "Timing.h"

#include <cstdint>

void CTiming::Reset()
{
    m_passed = 0;
    CTimeNode* pFirst = m_nodes.GetHead();
    m_current = pFirst ? pFirst->m_value : 0;
    m_pCursor = pFirst ? pFirst->m_pNext : nullptr;
}

void CTiming::Pass()
{
    m_passed += m_pCursor->m_duration;
    m_current = m_pCursor->m_value;
    m_pCursor = m_pCursor->m_pNext;
}

bool CTiming::Advance(double time)
{
    if (!(time < m_total)) {
        while (m_pCursor)
            Pass();
        return false;
    }
    if (!m_pCursor || time < m_passed)
        Reset();
    while (m_pCursor && time > m_passed + m_pCursor->m_duration)
        Pass();
    return m_pCursor != nullptr;
}

double CTiming::GetValue(double time)
{
    if (!m_nodes.GetHead())
        return 0;
    if (!Advance(time))
        return m_current;
    double fraction = m_pCursor->m_duration == 0 ? 0 : (time - m_passed) / m_pCursor->m_duration;
    return m_current + fraction * (m_pCursor->m_value - m_current);
}

COLORREF CTiming::GetColorValue(double time)
{
    if (!m_nodes.GetHead())
        return 0;
    if (!Advance(time))
        return static_cast<COLORREF>(static_cast<int32_t>(m_current));
    double fraction = m_pCursor->m_duration == 0 ? 0 : (time - m_passed) / m_pCursor->m_duration;
    auto to = static_cast<uint32_t>(static_cast<int32_t>(m_pCursor->m_value));
    auto from = static_cast<uint32_t>(static_cast<int32_t>(m_current));
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = static_cast<int>((from >> shift) & 0xFF);
        int b = static_cast<int>((to >> shift) & 0xFF);
        auto byte = static_cast<int>(fraction * (b - a) + a);
        result |= static_cast<uint32_t>(byte & 0xFF) << shift;
    }
    return result;
}

void CTiming::AddNode(const CTimeNode& node)
{
    m_total += node.m_duration;
    m_nodes.AddLast(new CTimeNode(node.m_duration, node.m_value));
    m_pCursor = m_nodes.GetHead();
}

void CTiming::Clear()
{
    m_nodes.DeleteAll();
    m_total = 0;
    m_pCursor = nullptr;
}

int CTiming::GetCount() const
{
    int count = 0;
    for (const CTimeNode* p = m_nodes.GetHead(); p; p = p->m_pNext)
        ++count;
    return count;
}
