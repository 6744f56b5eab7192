/*
 * Narrows the walk over a text to the elements that bear text and ends it at a given element. The
 * constructors and NextElement skip elements without text but stop at the end element even if it
 * bears none; GetCurrentElement then gives null.
 */
#include "TextRangeIterator.h"

#include "TextElement.h"
#include "TextLine.h"

namespace {

// A null line or a position beyond it gives null: as the start that makes the range empty, as the
// end it lets the range run to the text's last element.
CTextBaseElement* TextRangeAt(CTextLine* pLine, int position, BOOL bPreferNext)
{
    int offset = 0;
    return pLine ? pLine->FindElementAtChar(position, offset, bPreferNext) : nullptr;
}

} // namespace

TextRangeIterator::TextRangeIterator(CTextBaseElement* pStart, CTextBaseElement* pEnd)
    : TextElementIteratorAll(pStart)
    , m_pEnd(pEnd)
{
    SkipToTextBearing();
}

TextRangeIterator::TextRangeIterator(CTextLine* pStartLine, int startPosition, CTextLine* pEndLine,
                                     int endPosition)
    : TextElementIteratorAll(TextRangeAt(pStartLine, startPosition, TRUE))
    , m_pEnd(TextRangeAt(pEndLine, endPosition, FALSE))
{
    SkipToTextBearing();
}

void TextRangeIterator::SkipToTextBearing()
{
    while (m_pCurrent && !m_pCurrent->IsTextBearing() && m_pCurrent != m_pEnd)
        Next();
}

CTextElement* TextRangeIterator::GetCurrentElement() const
{
    return m_pCurrent && m_pCurrent->IsTextBearing() ? static_cast<CTextElement*>(m_pCurrent)
                                                     : nullptr;
}

CTextElement* TextRangeIterator::NextElement()
{
    if (!m_pCurrent || m_pCurrent == m_pEnd) {
        m_pCurrent = nullptr;
        return nullptr;
    }
    do {
        Next();
    } while (m_pCurrent && !m_pCurrent->IsTextBearing() && m_pCurrent != m_pEnd);
    return GetCurrentElement();
}
