/*
 * Wraps a rich edit control with calls for loading and saving text, changing the format of the
 * selection and inserting pictures. Text goes in and out through stream callbacks that work on a
 * CString, and the text limit is raised first where the new text needs it. Format changes follow
 * one pattern: read the selection's current format, alter a field, narrow the mask to what was
 * altered and write it back, so the other attributes stay as they are. Pictures are loaded from a
 * file into a bitmap and handed on with the control's OLE interface.
 */
#include "AutoRichEditCtrl.h"

#include "ImageDataObject.h"

#include <afxdlgs.h>
#include <atlimage.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The selection's format as the helpers read it.
constexpr DWORD kQueryMask =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE | CFM_COLOR;

// Hands the string out from its front, as much as the control asks for each time.
DWORD CALLBACK StreamInCallback(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    auto* pText = reinterpret_cast<CString*>(dwCookie);
    const LONG available = pText->GetLength();
    // The part handed out is cut off the string, so a text of 10 bytes asked for in pieces of 4
    // goes out as 4, 4, 2 and then 0, and the 0 ends the stream. The string is used up, which is
    // why the setters stream from their own copy.
    const LONG n = std::min(available, cb);
    std::memcpy(pbBuff, static_cast<LPCTSTR>(*pText), static_cast<size_t>(n));
    *pText = n < available ? pText->Mid(n) : CString();
    *pcb = n;
    return 0;
}

// The buffer has no closing zero, so each piece is appended by its length cb.
DWORD CALLBACK StreamOutCallback(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    auto* pText = reinterpret_cast<CString*>(dwCookie);
    *pText += CString(reinterpret_cast<LPCSTR>(pbBuff), cb);
    *pcb = cb;
    return 0;
}

CHARFORMAT EmptyCharFormat()
{
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    return cf;
}

int CALLBACK CollectTrueType(const LOGFONT* lplf, const TEXTMETRIC*, DWORD dwType, LPARAM lParam)
{
    if (dwType & TRUETYPE_FONTTYPE)
        reinterpret_cast<CStringArray*>(lParam)->Add(lplf->lfFaceName);
    return 1;
}

} // namespace

// The limit only grows. With a limit of 32000, 30000 bytes present and 5000 to add, 35000 does not
// fit, so the new limit is 5000 + 32000 + 64000 = 101000. Present text is counted even when it is
// about to be replaced, which errs on the side of room.
void CAutoRichEditCtrl::MakeRoom(long nAdded)
{
    GETTEXTLENGTHEX length{GTL_NUMBYTES, CP_ACP};
    const auto current =
        static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
    const long limit = GetLimitText();
    if (limit < current + nAdded)
        LimitText(nAdded + limit + 64000);
}

void CAutoRichEditCtrl::SetRTF(CString sRTF, bool bWhole)
{
    MakeRoom(sRTF.GetLength());
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&sRTF), 0, StreamInCallback};
    StreamIn(SF_RTF | (bWhole ? 0 : SFF_SELECTION), es);
}

void CAutoRichEditCtrl::SetTXT(CString sText, bool bWhole)
{
    MakeRoom(sText.GetLength());
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&sText), 0, StreamInCallback};
    StreamIn(SF_TEXT | (bWhole ? 0 : SFF_SELECTION), es);
}

void CAutoRichEditCtrl::GetRTF(CString& sRTF, EDITSTREAMCALLBACK pCallback)
{
    sRTF.Empty();
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&sRTF), 0, pCallback ? pCallback : StreamOutCallback};
    StreamOut(SF_RTF, es);
}

// The control rewrites dwMask: on return it holds the attributes that are the same over the whole
// selection. SetCharStyle depends on this.
CHARFORMAT CAutoRichEditCtrl::GetCharFormat(DWORD dwMask)
{
    CHARFORMAT cf = EmptyCharFormat();
    cf.dwMask = dwMask;
    GetSelectionCharFormat(cf);
    return cf;
}

CString CAutoRichEditCtrl::GetSelectionFontName()
{
    return GetCharFormat(kQueryMask).szFaceName;
}

long CAutoRichEditCtrl::GetSelectionFontSize()
{
    // yHeight is in twips, 20 to the point: 240 gives 12, and 210 (10.5 points) gives 10.
    return GetCharFormat(kQueryMask).yHeight / 20;
}

void CAutoRichEditCtrl::GetSystemFonts(CStringArray& saFontList)
{
    CClientDC dc(this);
    LOGFONT lf{};
    // This charset with an empty face name lists a font once for each character set it supports,
    // so a name may be added more than once.
    lf.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesEx(dc.m_hDC, &lf, CollectTrueType, reinterpret_cast<LPARAM>(&saFontList), 0);
}

void CAutoRichEditCtrl::SetFontSize(int nPointSize)
{
    CHARFORMAT cf = GetCharFormat(kQueryMask);
    cf.dwMask = CFM_SIZE;
    cf.yHeight = nPointSize * 20;
    SetSelectionCharFormat(cf);
}

void CAutoRichEditCtrl::SetFontName(CString sFontName)
{
    CHARFORMAT cf = GetCharFormat(kQueryMask);
    // The field holds 31 characters and its zero; a longer name is cut, the rest zeroed.
    std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
    const auto n =
        std::min<size_t>(static_cast<size_t>(sFontName.GetLength()), sizeof cf.szFaceName - 1);
    std::memcpy(cf.szFaceName, static_cast<LPCTSTR>(sFontName), n);
    cf.dwMask = CFM_FACE;
    SetSelectionCharFormat(cf);
}

void CAutoRichEditCtrl::SelectColor()
{
    CColorDialog dlg(RGB(0, 0, 0), 0);
    CHARFORMAT cf = GetCharFormat(kQueryMask);
    // While this bit is set the control ignores crTextColor, so it is cleared for the chosen
    // colour to show.
    if (cf.dwEffects & CFE_AUTOCOLOR)
        cf.dwEffects ^= CFE_AUTOCOLOR;
    if (dlg.DoModal() == IDOK)
        cf.crTextColor = dlg.GetColor();
    cf.dwMask = CFM_COLOR;
    SetSelectionCharFormat(cf);
}

DWORD CAutoRichEditCtrl::SetColor(DWORD color)
{
    CHARFORMAT cf = GetCharFormat(kQueryMask);
    if (cf.dwEffects & CFE_AUTOCOLOR)
        cf.dwEffects ^= CFE_AUTOCOLOR;
    const DWORD old = cf.crTextColor;
    cf.crTextColor = color;
    cf.dwMask = CFM_COLOR;
    SetSelectionCharFormat(cf);
    return old;
}

PARAFORMAT2 CAutoRichEditCtrl::GetParagraphFormat()
{
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT | PFM_NUMBERING;
    GetParaFormat(pf);
    return pf;
}

bool CAutoRichEditCtrl::ParagraphIsBulleted()
{
    return GetParagraphFormat().wNumbering == PFN_BULLET;
}

void CAutoRichEditCtrl::SetParagraphBulleted()
{
    PARAFORMAT2 pf = GetParagraphFormat();
    // The mask bit is set when the selected paragraphs agree on their numbering. If all are
    // bulleted, the bullet goes together with its indents; a mixed selection becomes bulleted
    // throughout.
    if ((pf.dwMask & PFM_NUMBERING) && pf.wNumbering == PFN_BULLET) {
        pf.wNumbering = 0;
        pf.dxOffset = 0;
        pf.dxStartIndent = 0;
        pf.dwMask = PFM_NUMBERING | PFM_STARTINDENT | PFM_OFFSET;
    } else {
        pf.wNumbering = PFN_BULLET;
        pf.dwMask = PFM_NUMBERING;
        // An offset that is already there is kept by leaving it out of the mask; only a zero
        // offset is given a value.
        if (pf.dxOffset == 0) {
            pf.dxOffset = 4;
            pf.dwMask = PFM_NUMBERING | PFM_STARTINDENT | PFM_OFFSET;
        }
    }
    SetParaFormat(pf);
}

bool CAutoRichEditCtrl::ParagraphIsRight()
{
    return GetParagraphFormat().wAlignment == PFA_RIGHT;
}

bool CAutoRichEditCtrl::ParagraphIsLeft()
{
    return GetParagraphFormat().wAlignment == PFA_LEFT;
}

bool CAutoRichEditCtrl::ParagraphIsCentered()
{
    return GetParagraphFormat().wAlignment == PFA_CENTER;
}

void CAutoRichEditCtrl::SetParagraphAlignment(WORD wAlignment)
{
    PARAFORMAT2 pf = GetParagraphFormat();
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = wAlignment;
    SetParaFormat(pf);
}

void CAutoRichEditCtrl::SetParagraphRight()
{
    SetParagraphAlignment(PFA_RIGHT);
}

void CAutoRichEditCtrl::SetParagraphLeft()
{
    SetParagraphAlignment(PFA_LEFT);
}

void CAutoRichEditCtrl::SetParagraphCenter()
{
    SetParagraphAlignment(PFA_CENTER);
}

bool CAutoRichEditCtrl::SelectionIsBold()
{
    return (GetCharFormat(kQueryMask).dwEffects & CFE_BOLD) != 0;
}

bool CAutoRichEditCtrl::SelectionIsItalic()
{
    return (GetCharFormat(kQueryMask).dwEffects & CFE_ITALIC) != 0;
}

bool CAutoRichEditCtrl::SelectionIsUnderlined()
{
    return (GetCharFormat(kQueryMask).dwEffects & CFE_UNDERLINE) != 0;
}

void CAutoRichEditCtrl::SetCharStyle(DWORD dwMask, DWORD dwEffect)
{
    CHARFORMAT cf = GetCharFormat(kQueryMask);
    // The same over the whole selection: toggle; mixed: set.
    if (cf.dwMask & dwMask)
        cf.dwEffects ^= dwEffect;
    else
        cf.dwEffects |= dwEffect;
    cf.dwMask = dwMask;
    SetSelectionCharFormat(cf);
}

void CAutoRichEditCtrl::SetSelectionBold()
{
    SetCharStyle(CFM_BOLD, CFE_BOLD);
}

void CAutoRichEditCtrl::SetSelectionItalic()
{
    SetCharStyle(CFM_ITALIC, CFE_ITALIC);
}

void CAutoRichEditCtrl::SetSelectionUnderlined()
{
    SetCharStyle(CFM_UNDERLINE, CFE_UNDERLINE);
}

bool CAutoRichEditCtrl::InsertBitmap(HBITMAP hBitmap)
{
    IRichEditOle* pRichEditOle = GetIRichEditOle();
    // GetIRichEditOle hands over a counted reference; this local guard gives it back on every way
    // out, an exception included.
    struct Release
    {
        IRichEditOle* p;
        ~Release()
        {
            if (p)
                p->Release();
        }
    } held{pRichEditOle};
    CImageDataObject::InsertBitmap(pRichEditOle, hBitmap);
    return true;
}

bool CAutoRichEditCtrl::InsertPicture(CString sFileName)
{
    if (::GetFileAttributes(sFileName) == INVALID_FILE_ATTRIBUTES
        || (::GetFileAttributes(sFileName) & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    CImage image;
    if (FAILED(image.Load(sFileName)) || image.IsNull())
        return false;
    // Detach takes the bitmap away from image, whose destructor would otherwise delete it on
    // return.
    return InsertBitmap(image.Detach());
}
