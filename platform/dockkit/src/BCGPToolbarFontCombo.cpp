// A combo button listing the installed font families.

#include "BCGCBProInc.h"

#include <set>

// Fills a combo button with the names of installed font families and selects one by name.
// RebuildFonts collects the names through the EnumFamily callback into a set and then adds them as
// items, so the list comes out sorted and without duplicates. The constructor needs the font type
// and character set stored before it calls RebuildFonts.
IMPLEMENT_SERIAL(CBCGPToolbarFontCombo, CBCGPToolbarComboBoxButton, 1)

CBCGPToolbarFontCombo::CBCGPToolbarFontCombo() = default;

CBCGPToolbarFontCombo::CBCGPToolbarFontCombo(UINT uiID, int iImage, int nFontType, BYTE nCharSet,
                                             DWORD dwStyle, int iWidth, BYTE nPitchAndFamily)
    : CBCGPToolbarComboBoxButton(uiID, iImage, dwStyle, iWidth)
    , m_nFontType(nFontType)
    , m_nCharSet(nCharSet)
    , m_nPitchAndFamily(nPitchAndFamily)
{
    RebuildFonts();
}

void CBCGPToolbarFontCombo::CopyFrom(const CBCGPToolbarButton& src)
{
    // The base copies the font names as ordinary items, so no new enumeration is needed here.
    CBCGPToolbarComboBoxButton::CopyFrom(src);
    if (const auto* pSrc = dynamic_cast<const CBCGPToolbarFontCombo*>(&src)) {
        m_nFontType = pSrc->m_nFontType;
        m_nCharSet = pSrc->m_nCharSet;
        m_nPitchAndFamily = pSrc->m_nPitchAndFamily;
    }
}

namespace {

struct EnumState
{
    int nFontType;
    std::set<CString> names;
};

int CALLBACK EnumFamily(const LOGFONTA* lplf, const TEXTMETRICA*, DWORD dwType, LPARAM lParam)
{
    auto* state = reinterpret_cast<EnumState*>(lParam);
    // Kinds the caller did not ask for are left out; every font of this system is scalable.
    const int kind = (dwType & TRUETYPE_FONTTYPE) ? TRUETYPE_FONTTYPE
                     : (dwType & RASTER_FONTTYPE) ? RASTER_FONTTYPE
                                                  : DEVICE_FONTTYPE;
    // Asking for TRUETYPE_FONTTYPE lets fonts of every kind through; otherwise the kind must
    // match. Names starting with '@' are the variants for vertical text and are left out.
    if ((state->nFontType & kind) || (state->nFontType & TRUETYPE_FONTTYPE))
        if (lplf->lfFaceName[0] != '@')
            state->names.insert(lplf->lfFaceName);
    // A non-zero result keeps the enumeration going; 0 would end it at this font.
    return 1;
}

} // namespace

void CBCGPToolbarFontCombo::RebuildFonts()
{
    RemoveAllItems();
    EnumState state{m_nFontType, {}};
    // The zeroed face name asks for all families, limited only by the character set.
    LOGFONTA lf{};
    lf.lfCharSet = m_nCharSet;
    CWindowDC dc(nullptr);
    ::EnumFontFamiliesExA(dc.m_hDC, &lf, EnumFamily, reinterpret_cast<LPARAM>(&state), 0);
    for (const CString& name : state.names)
        AddItem(name);
}

BOOL CBCGPToolbarFontCombo::SetFont(LPCTSTR lpszName, BYTE, BOOL bExact)
{
    if (!lpszName || !*lpszName)
        return FALSE;
    const CString name(lpszName);
    int iFound = -1;
    for (int i = 0; i < static_cast<int>(GetCount()); ++i) {
        const CString item = GetItem(i);
        if (item.CompareNoCase(name) == 0) {
            iFound = i;
            break;
        }
        // Remembers the first prefix match but goes on looking, since an exact match further down
        // still replaces it. With "Cour", a list holding "Courier" and then "Courier New" gives
        // "Courier"; with bExact it gives nothing.
        if (!bExact && iFound < 0 && item.GetLength() >= name.GetLength()
            && item.Left(name.GetLength()).CompareNoCase(name) == 0)
            iFound = i;
    }
    if (iFound < 0)
        return FALSE;
    return SelectItem(iFound, FALSE);
}
