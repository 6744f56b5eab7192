/*
 * Implements a run of text whose font is borrowed from the shared fonts pool and must be given
 * back. Init, LoadM7 and Load all end in TakeFont, which swaps the old font for the new one.
 * Measuring and drawing use that font, or for a sub- or superscript run a smaller temporary one
 * made for the call. Two colours are kept: the stored one is saved and written to the rich edit
 * control, and the display one is used for drawing and can be changed by MapColors.
 */
#include "TextElement.h"

#include "FontsPool.h"
#include "TextRender.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Vault/Storage.h>

#include <afxrichedit.h>

#include <cstdlib>

CTextElement::~CTextElement()
{
    ReleaseFont();
}

void CTextElement::Destroy()
{
    ReleaseFont();
    CTextBaseElement::Destroy();
}

// Clearing the pointer makes repeated calls harmless: Destroy and the destructor may both come
// here, but the font goes back once.
void CTextElement::ReleaseFont()
{
    if (m_pFont)
        GetFontsPool()->Release(m_pFont);
    m_pFont = nullptr;
}

void CTextElement::TakeFont(const char* pszFace, int height, int weight, BOOL italic,
                            BOOL underline, BYTE charset, BYTE pitchAndFamily)
{
    ReleaseFont();
    // GDI reads a negative height as character height and a positive one as cell height. Forcing
    // the sign makes 16 and -16 ask for the same font.
    m_pFont = GetFontsPool()->GetFont(pszFace, -std::abs(height), weight, italic, underline,
                                      charset, pitchAndFamily);
}

void CTextElement::Init(const char* pszText, const char* pszFace, int height, int weight,
                        BOOL italic, BOOL underline, COLORREF color, BYTE charset,
                        BYTE pitchAndFamily, BYTE subSuperScript)
{
    ReleaseFont();
    m_text = pszText ? pszText : "";
    m_color = color;
    m_displayColor = color;
    m_subSuperScript = subSuperScript;
    TakeFont(pszFace, height, weight, italic, underline, charset, pitchAndFamily);
    StripControlChars();
}

void CTextElement::StripControlChars()
{
    CStringEx kept;
    // The cast keeps characters from 128 up; as signed char they would be negative and fail the
    // test.
    for (int i = 0; i < m_text.GetLength(); ++i)
        if (static_cast<unsigned char>(m_text[i]) >= 32)
            kept += m_text[i];
    m_text = kept;
}

short CTextElement::GetAscent() const
{
    return m_pFont ? m_pFont->GetAscent() : 0;
}

short CTextElement::GetDescent() const
{
    return m_pFont ? m_pFont->GetDescent() : 0;
}

void CTextElement::SaveM7(CJOutStreamWrapper& out)
{
    LOGFONTA lf{};
    if (m_pFont)
        lf = m_pFont->GetFont()->GetLogFont();
    // The closing zero is the number of character widths that follow, so none are written. LoadM7
    // reads the fields in this same order.
    out << m_text << static_cast<DWORD>(m_color) << lf.lfFaceName << static_cast<short>(lf.lfHeight)
        << static_cast<WORD>(lf.lfWeight) << static_cast<BYTE>(lf.lfItalic)
        << static_cast<BYTE>(lf.lfUnderline) << static_cast<BYTE>(lf.lfCharSet)
        << static_cast<BYTE>(lf.lfPitchAndFamily) << static_cast<WORD>(0);
}

void CTextElement::LoadM7(CJInStreamWrapper& in, WORD version)
{
    ReleaseFont();
    DWORD color = 0;
    CStringEx face;
    short height = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE charset = 0;
    BYTE pitchAndFamily = 0;
    in >> m_text >> color >> face >> height >> weight >> italic >> underline;
    // Records up to version 2 lack these two bytes; reading them would shift all that follows.
    // Both values then stay 0.
    if (version > 2)
        in >> charset >> pitchAndFamily;
    m_color = m_displayColor = color;
    TakeFont(face.c_str(), height, weight, italic, underline, charset, pitchAndFamily);
    WORD count = 0;
    in >> count;
    int sum = 0;
    // The widths must be read even though only their sum is kept, because the next record starts
    // behind them. With a count of 0 the old cache value stays.
    for (WORD i = 0; i < count; ++i) {
        short width = 0;
        in >> width;
        sum += width;
    }
    if (count)
        m_widthCache = sum;
}

bool CTextElement::Save(CStorage* pStorage, bool bDeep)
{
    CTextBaseElement::Save(pStorage, bDeep);
    LOGFONTA lf{};
    if (m_pFont)
        lf = m_pFont->GetFont()->GetLogFont();
    pStorage->Save("Text", m_text.c_str());
    pStorage->Save("Color", static_cast<DWORD>(m_color));
    pStorage->Save("Facename", lf.lfFaceName);
    pStorage->Save("FontHeight", static_cast<LONG>(lf.lfHeight));
    pStorage->Save("FontWeight", static_cast<LONG>(lf.lfWeight));
    pStorage->Save("Italic", static_cast<LONG>(lf.lfItalic));
    pStorage->Save("Underline", static_cast<LONG>(lf.lfUnderline));
    pStorage->Save("Charset", static_cast<BYTE>(lf.lfCharSet));
    pStorage->Save("PitchAndFamily", static_cast<BYTE>(lf.lfPitchAndFamily));
    pStorage->Save("SubSuperScript", m_subSuperScript);
    return true;
}

bool CTextElement::Load(CStorage* pStorage)
{
    CTextBaseElement::Load(pStorage);
    // The present font supplies the defaults, so an entry absent from the storage leaves that
    // attribute as it was. It is copied out before TakeFont releases the font.
    LOGFONTA lf{};
    if (m_pFont)
        lf = m_pFont->GetFont()->GetLogFont();
    CString text;
    if (pStorage->Load("Text", text))
        m_text = text.GetString();
    DWORD color = m_color;
    // Shown as stored until a view maps it: a run drawn before that is not black.
    if (pStorage->Load("Color", color))
        m_color = m_displayColor = color;
    CString face = lf.lfFaceName;
    pStorage->Load("Facename", face);
    LONG height = lf.lfHeight;
    LONG weight = lf.lfWeight;
    LONG italic = lf.lfItalic;
    LONG underline = lf.lfUnderline;
    BYTE charset = lf.lfCharSet;
    BYTE pitchAndFamily = lf.lfPitchAndFamily;
    pStorage->Load("FontHeight", height);
    pStorage->Load("FontWeight", weight);
    pStorage->Load("Italic", italic);
    pStorage->Load("Underline", underline);
    pStorage->Load("Charset", charset);
    pStorage->Load("PitchAndFamily", pitchAndFamily);
    pStorage->Load("SubSuperScript", m_subSuperScript);
    TakeFont(face.GetString(), height, weight, italic, underline, charset, pitchAndFamily);
    return true;
}

HFONT CTextElement::MakeScriptFont() const
{
    if (m_subSuperScript == kNormal || !m_pFont)
        return nullptr;
    // The sign of the height survives: -18 gives -12, still a character height. The font belongs
    // to the caller, not to the pool.
    const LOGFONTA lf = m_pFont->GetFont()->GetLogFont();
    return CreateFontA(2 * lf.lfHeight / 3, 0, 0, 0, lf.lfWeight, lf.lfItalic, lf.lfUnderline,
                       FALSE, lf.lfCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, lf.lfPitchAndFamily, lf.lfFaceName);
}

int CTextElement::GetBaselineOffset() const
{
    if (m_subSuperScript == kNormal || !m_pFont)
        return 0;
    // Based on the full-size font, not the reduced one. For a height of 22 a subscript moves 2
    // pixels down and a superscript 7 up; y grows downwards.
    const int height = std::abs(static_cast<int>(m_pFont->GetFont()->GetHeight()));
    if (m_subSuperScript == kSubscript)
        return height / 11;
    if (m_subSuperScript == kSuperscript)
        return -(height / 3);
    return 0;
}

int CTextElement::Measure(HDC hdc, int)
{
    if (!m_pFont)
        return 0;
    HFONT hScript = MakeScriptFont();
    HGDIOBJ old = SelectObject(hdc, hScript ? hScript : m_pFont->GetFont()->GetHandle());
    SIZE size{};
    GetTextExtentPoint32A(hdc, m_text.c_str(), m_text.GetLength(), &size);
    // The old font goes back into the DC first, because GDI does not delete a font that is still
    // selected.
    SelectObject(hdc, old);
    if (hScript)
        DeleteObject(hScript);
    return size.cx;
}

void CTextElement::Draw(HDC hdc)
{
    if (!GetLine() || !m_pFont)
        return;
    HFONT hScript = MakeScriptFont();
    HGDIOBJ old = SelectObject(hdc, hScript ? hScript : m_pFont->GetFont()->GetHandle());
    SetTextColor(hdc, m_displayColor);
    const int offset = GetBaselineOffset();
    POINT start{};
    GetCurrentPositionEx(hdc, &start);
    if (offset)
        MoveToEx(hdc, start.x, start.y + offset, nullptr);
    // The DC is expected to have TA_UPDATECP set, as CText::Draw does. The coordinates given here
    // are then ignored and the current position is used.
    TextOutA(hdc, 0, 0, m_text.c_str(), m_text.GetLength());
    if (offset) {
        SIZE size{};
        GetTextExtentPoint32A(hdc, m_text.c_str(), m_text.GetLength(), &size);
        // Returns to the line's baseline just past the run; otherwise the next element would
        // inherit the script offset.
        MoveToEx(hdc, start.x + size.cx, start.y, nullptr);
    }
    SelectObject(hdc, old);
    if (hScript)
        DeleteObject(hScript);
}

void CTextElement::Render(CAdvSurface* pSurface, CTextRender& render)
{
    if (!m_pFont)
        return;
    HDC hdc = render.GetDC();
    if (!hdc)
        return;
    HFONT hScript = MakeScriptFont();
    render.SetFont(hScript ? hScript : m_pFont->GetFont()->GetHandle(), FALSE);
    render.m_color = m_displayColor;
    POINT at{};
    GetCurrentPositionEx(hdc, &at);
    render.TextOut(pSurface, at.x, at.y + GetBaselineOffset(), m_text.c_str(), m_text.GetLength());
    SIZE size{};
    GetTextExtentPoint32A(hdc, m_text.c_str(), m_text.GetLength(), &size);
    // Moves the position past the run by hand, at the unshifted baseline, so that the next element
    // starts there.
    MoveToEx(hdc, at.x + size.cx, at.y, nullptr);
    if (hScript) {
        // The renderer gets the pool font back before the script font is deleted, so it is not
        // left with a dead handle.
        render.SetFont(m_pFont->GetFont()->GetHandle(), FALSE);
        DeleteObject(hScript);
    }
}

void CTextElement::MapColors(CPx8View* pView)
{
    // Works on copies, so the stored colour cannot change and a failed mapping leaves the display
    // colour alone.
    DWORD stored = m_color;
    DWORD display = m_displayColor;
    if (pView && pView->MapColor(&display, &stored, 1, 1) == S_OK)
        m_displayColor = display;
}

void CTextElement::WriteToRichEdit(CRichEditCtrl& edit)
{
    long start = 0;
    long end = 0;
    edit.GetSel(start, end);
    edit.ReplaceSel(m_text.c_str(), FALSE);
    // Selects from the run's start to the end of the control's text, which is just this run only
    // when it was inserted at the end.
    edit.SetSel(start, -1);
    LOGFONTA lf{};
    if (m_pFont)
        lf = m_pFont->GetFont()->GetLogFont();
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const int dpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSX) : 96;
    if (hdc)
        DeleteDC(hdc);
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_WEIGHT | CFM_SUBSCRIPT
                | CFM_SUPERSCRIPT | CFM_ITALIC | CFM_UNDERLINE;
    cf.crTextColor = m_color;
    // Converts pixels to twips and drops the sign: -16 at 96 dpi becomes 240, the reverse of the
    // conversion in CText::ReadFromRichEdit.
    cf.yHeight = std::abs(static_cast<LONG>(lf.lfHeight) * 1440 / dpi);
    cf.wWeight = static_cast<WORD>(lf.lfWeight);
    cf.dwEffects = (lf.lfUnderline ? CFE_UNDERLINE : 0) | (lf.lfItalic ? CFE_ITALIC : 0)
                   | (m_subSuperScript == kSuperscript ? CFE_SUPERSCRIPT : 0)
                   | (m_subSuperScript == kSubscript ? CFE_SUBSCRIPT : 0);
    cf.bCharSet = lf.lfCharSet;
    cf.bPitchAndFamily = lf.lfPitchAndFamily;
    lstrcpynA(cf.szFaceName, lf.lfFaceName, LF_FACESIZE);
    edit.SetSelectionCharFormat(cf);
    // Drops the selection, so that the next element is added behind this run instead of replacing
    // it.
    edit.SetSel(-1, -1);
}
