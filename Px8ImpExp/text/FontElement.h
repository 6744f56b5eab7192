#pragma once

#include "EFont.h"

#include <Px8ImpExp/JList.h>

#include <memory>

/// One font of the fonts pool with its reference count and the metrics layout reads: ascent,
/// descent and the advance widths of the 256 character codes, measured once on the display.
class PX8IMPEXP_EXPORT CFontElement : public pravex::JListElement<CFontElement>
{
public:
    /// Count 1; takes the font.
    explicit CFontElement(std::unique_ptr<EFont> pFont);

    int DeleteHook(pravex::JList<CFontElement>* pList) override;

    LONG Increment() { return ++m_nRefs; }
    LONG Decrement() { return --m_nRefs; }
    LONG GetRefCount() const { return m_nRefs; }
    short GetAscent() const { return m_ascent; }
    short GetDescent() const { return m_descent; }
    EFont* GetFont() const { return m_pFont.get(); }
    const int* GetCharWidths() const { return m_widths; }
    int GetCharWidth(unsigned char c) const { return m_widths[c]; }

private:
    LONG m_nRefs = 1;
    std::unique_ptr<EFont> m_pFont;
    short m_ascent = 0;
    short m_descent = 0;
    int m_widths[256] = {};
};
