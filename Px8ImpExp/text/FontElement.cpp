/*
 * Measures a font once against a display context at construction, so layout can later read the
 * metrics without GDI.
 */
#include "FontElement.h"

#include <wingdi_text.h>

CFontElement::CFontElement(std::unique_ptr<EFont> pFont)
    : m_pFont(std::move(pFont))
{
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!hdc)
        return;
    HGDIOBJ hOld = SelectObject(hdc, m_pFont ? m_pFont->GetHandle() : nullptr);
    TEXTMETRICA tm{};
    if (GetTextMetricsA(hdc, &tm)) {
        m_ascent = static_cast<short>(tm.tmAscent);
        m_descent = static_cast<short>(tm.tmDescent);
    }
    GetCharWidthA(hdc, 0, 255, m_widths);
    // The font must leave the context before the context is deleted.
    if (hOld)
        SelectObject(hdc, hOld);
    DeleteDC(hdc);
}

int CFontElement::DeleteHook(pravex::JList<CFontElement>*)
{
    // Nothing may touch the element after this.
    delete this;
    return 1;
}
