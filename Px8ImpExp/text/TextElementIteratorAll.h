#pragma once

#include "TextBaseElement.h"

/// Walks the elements of a text in order, across lines; lines without elements are passed.
class PX8IMPEXP_EXPORT TextElementIteratorAll
{
public:
    explicit TextElementIteratorAll(CTextBaseElement* pStart);
    virtual ~TextElementIteratorAll() = default;

    /// Null after the text's last element.
    virtual CTextBaseElement* Next();
    CTextBaseElement* GetCurrent() const { return m_pCurrent; }

protected:
    CTextBaseElement* m_pCurrent;
};
