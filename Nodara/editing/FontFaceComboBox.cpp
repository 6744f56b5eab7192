/*
 * Fills a combo box by letting GDI call back once for each font it enumerates, then selects the
 * wanted face.
 */
#include "editing/FontFaceComboBox.h"

namespace fontFaceComboBox {

int CALLBACK FontFaceComboBoxAddFamily(const LOGFONTA* pFont, const TEXTMETRICA*, DWORD,
                                       LPARAM lParam)
{
    reinterpret_cast<CComboBox*>(lParam)->AddString(pFont->lfFaceName);
    // A non-zero result keeps the enumeration going; zero would stop it after this font.
    return 1;
}

} // namespace fontFaceComboBox

BOOL CFontFaceComboBox::FillAndSelect(const CString& face)
{
    CClientDC dc(this);
    LOGFONTA font{};
    font.lfCharSet = ANSI_CHARSET;
    ::EnumFontFamiliesExA(dc.GetSafeHdc(), &font, fontFaceComboBox::FontFaceComboBoxAddFamily,
                          reinterpret_cast<LPARAM>(static_cast<CComboBox*>(this)), 0);
    // Starting at -1 searches the whole list.
    const int index = FindStringExact(-1, face);
    SetCurSel(index == CB_ERR ? 0 : index);
    return TRUE;
}
