/*
 * Creates, queries and frees one GDI font. The handle is the only state, and the getters ask GDI
 * for the font's description each time.
 */
#include "EFont.h"

EFont::~EFont()
{
    if (m_hFont)
        DeleteObject(m_hFont);
}

BOOL EFont::Create(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                   DWORD underline, DWORD strikeOut, DWORD charset, DWORD outPrecision,
                   DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* pszFace)
{
    // The old font goes first, so a failed creation leaves the object without a handle.
    if (m_hFont) {
        DeleteObject(m_hFont);
        m_hFont = nullptr;
    }
    m_hFont = CreateFontA(height, width, escapement, orientation, weight, italic & 0xFF,
                          underline & 0xFF, strikeOut & 0xFF, charset & 0xFF, outPrecision & 0xFF,
                          clipPrecision & 0xFF, quality & 0xFF, pitchAndFamily & 0xFF, pszFace);
    return m_hFont != nullptr;
}

LOGFONTA EFont::GetLogFont() const
{
    // Zeroed up front, so without a handle the face name reads as empty.
    LOGFONTA lf{};
    if (m_hFont)
        GetObjectA(m_hFont, sizeof(lf), &lf);
    return lf;
}

CStringEx EFont::GetFaceName() const
{
    const LOGFONTA lf = GetLogFont();
    return CStringEx(lf.lfFaceName);
}
