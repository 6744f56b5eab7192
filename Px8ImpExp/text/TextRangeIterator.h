#pragma once

#include "TextElementIteratorAll.h"

class CTextElement;
class CTextLine;

/// The character-bearing elements from a start to an end element, both included.
class PX8IMPEXP_EXPORT TextRangeIterator : public TextElementIteratorAll
{
public:
    TextRangeIterator(CTextBaseElement* pStart, CTextBaseElement* pEnd);
    /// From the element at the start position (the next one on an element's end) to the one
    /// at the end position.
    TextRangeIterator(CTextLine* pStartLine, int startPosition, CTextLine* pEndLine,
                      int endPosition);

    /// The next character-bearing element; null once the end element was the current one.
    CTextElement* NextElement();
    CTextElement* GetCurrentElement() const;

private:
    void SkipToTextBearing();

    CTextBaseElement* m_pEnd;
};
