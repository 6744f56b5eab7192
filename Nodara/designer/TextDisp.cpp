/*
 * Paints a single-line text onto a device context with a font built for each call from the item's
 * own settings; a hidden item draws nothing yet still reports success.
 */
#include "TextDisp.h"

bool CTextDisp::Draw(CDC* pDC)
{
    if (!pDC)
        return false;
    if (!GetIsVisible())
        return true;
    CFont font;
    if (!font.CreateFont(-GetFontSize(), 0, 0, 0, GetFontWeight(), GetFontItalic() ? TRUE : FALSE,
                         GetFontUnderline() ? TRUE : FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, GetFontFace()))
        return false;
    // The matching RestoreDC takes the font out of the device context before the local CFont is
    // destroyed, and undoes the text colour and background mode as well.
    const int nSaved = pDC->SaveDC();
    pDC->SelectObject(&font);
    pDC->SetTextColor(GetTextColor());
    pDC->SetBkMode(TRANSPARENT);
    CRect area = GetGlobalPositionRect();
    area.DeflateRect(GetHorizontalTextMargin(), 0);
    UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS | DT_NOPREFIX;
    switch (GetTextAlignment()) {
    case TEXTALIGN_LEFT:
        nFormat |= DT_LEFT;
        break;
    case TEXTALIGN_RIGHT:
        nFormat |= DT_RIGHT;
        break;
    default:
        nFormat |= DT_CENTER;
        break;
    }
    CString text = GetText();
    pDC->DrawText(text, &area, nFormat);
    pDC->RestoreDC(nSaved);
    return true;
}
