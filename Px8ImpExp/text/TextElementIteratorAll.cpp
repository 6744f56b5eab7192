/*
 * Steps through a text's elements by following the element links inside a line, then the line
 * links to the next line that has an element.
 */
#include "TextElementIteratorAll.h"

#include "TextLine.h"

TextElementIteratorAll::TextElementIteratorAll(CTextBaseElement* pStart)
    : m_pCurrent(pStart)
{}

CTextBaseElement* TextElementIteratorAll::Next()
{
    if (!m_pCurrent)
        return nullptr;
    if (m_pCurrent->m_pNext) {
        m_pCurrent = m_pCurrent->m_pNext;
        return m_pCurrent;
    }
    // Read before the current element is cleared below.
    CTextLine* pLine = m_pCurrent->GetLine();
    m_pCurrent = nullptr;
    for (pLine = pLine ? pLine->m_pNext : nullptr; pLine; pLine = pLine->m_pNext) {
        if (pLine->GetFirst()) {
            m_pCurrent = pLine->GetFirst();
            break;
        }
    }
    return m_pCurrent;
}
