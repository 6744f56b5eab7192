/*
 * Shares GDI fonts between users by counting references. A lookup walks the list and either raises
 * the count of a matching entry or appends a new one, which starts at 1. Each successful GetFont
 * or AddRef therefore needs one Release, and the last Release removes the entry.
 */
#include "FontsPool.h"

#include <cstdlib>
#include <cstring>

namespace {

void ShowFontsPoolError(const char* pszText)
{
    MessageBoxA(nullptr, pszText, "Pravex internal error", MB_ICONERROR);
}

} // namespace

CFontElement* CFontsPool::AddRef(EFont* pFont)
{
    for (CFontElement* p = m_pHead; p; p = p->m_pNext) {
        // Compares the font's address, not its attributes.
        if (p->GetFont() == pFont) {
            p->Increment();
            return p;
        }
    }
    ShowFontsPoolError("Fonts pointer don't exist in fontspool");
    return nullptr;
}

CFontElement* CFontsPool::GetFont(const char* pszFace, int height, int weight, BOOL italic,
                                  BOOL underline, BYTE charset, BYTE pitchAndFamily)
{
    const char* face = pszFace ? pszFace : "";
    for (CFontElement* p = m_pHead; p; p = p->m_pNext) {
        const LOGFONTA lf = p->GetFont()->GetLogFont();
        // Flags are compared as zero or nonzero, so an italic byte of 255 matches TRUE.
        if (lstrcmpiA(lf.lfFaceName, face) == 0 && lf.lfHeight == height && lf.lfWeight == weight
            && (lf.lfItalic != 0) == (italic != 0) && (lf.lfUnderline != 0) == (underline != 0)) {
            p->Increment();
            return p;
        }
    }
    auto pFont = std::make_unique<EFont>();
    pFont->Create(-std::abs(height), 0, 0, 0, weight, italic, underline, 0, charset,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitchAndFamily, face);
    auto* pElement = new CFontElement(std::move(pFont));
    AddLast(pElement);
    return pElement;
}

void CFontsPool::Release(CFontElement* pElement)
{
    if (!pElement || !IsInList(pElement)) {
        ShowFontsPoolError("Font pointer don't exist in Fonts pool");
        return;
    }
    // Two GetFont calls for one face give count 2; the first Release leaves 1, the second deletes
    // the entry.
    if (pElement->Decrement() <= 0)
        DeleteElement(pElement);
}

int CFontsPool::GetCount() const
{
    int n = 0;
    for (const CFontElement* p = m_pHead; p; p = p->m_pNext)
        ++n;
    return n;
}

CFontsPool* GetFontsPool()
{
    // Built on the first call.
    static CFontsPool pool;
    return &pool;
}
