#include "FontsCombo.h"

#include <afxwinapp.h>

namespace {

const int kGlyphWidth = 16;
const int kGlyphHeight = 15;

} // namespace

static_assert(sizeof(LOGFONTex) == 64, "LOGFONTex is a LOGFONT and a DWORD");

BEGIN_MESSAGE_MAP(CFontsCombo, CComboBox)
ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

CFontsCombo::CFontsCombo(UINT glyphBitmap)
    : m_glyphBitmap(glyphBitmap)
{}

CFontsCombo::~CFontsCombo() = default;

void CFontsCombo::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    LPCSTR name = MAKEINTRESOURCEA(m_glyphBitmap);
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    m_glyphs.DeleteObject();
    if (HBITMAP bitmap = module ? ::LoadBitmapA(module, name) : nullptr)
        m_glyphs.Attach(bitmap);
}

int CFontsCombo::AddFont(LOGFONTex font)
{
    return static_cast<int>(m_fonts.Add(font));
}

int CALLBACK CFontsCombo::EnumFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD type,
                                     LPARAM data)
{
    auto* combo = reinterpret_cast<CFontsCombo*>(data);
    // A family is reported once per character set.
    if (combo->FindStringExact(-1, font->lfFaceName) != CB_ERR)
        return 1;
    const int item = combo->AddString(font->lfFaceName);
    if (item < 0)
        return 1;
    LOGFONTex entry{*font, type};
    combo->SetItemData(item, static_cast<DWORD_PTR>(combo->AddFont(entry)));
    return 1;
}

void CFontsCombo::UpdateFonts()
{
    ResetContent();
    m_fonts.RemoveAll();
    HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!display)
        return;
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExA(display, &all, EnumFamily, reinterpret_cast<LPARAM>(this), 0);
    ::DeleteDC(display);
}

void CFontsCombo::SelectFont(const char* faceName)
{
    if (SelectString(-1, faceName) == CB_ERR)
        SetWindowText(faceName);
}

const LOGFONTex* CFontsCombo::FontOfItem(int item) const
{
    if (item < 0)
        return nullptr;
    const DWORD_PTR index = GetItemData(item);
    if (index == static_cast<DWORD_PTR>(CB_ERR)
        || index >= static_cast<DWORD_PTR>(m_fonts.GetSize()))
        return nullptr;
    return &m_fonts[static_cast<INT_PTR>(index)];
}

LOGFONTex* CFontsCombo::GetSelectedFont()
{
    const int selection = GetCurSel();
    if (selection < 0 || selection >= m_fonts.GetSize())
        return nullptr;
    return const_cast<LOGFONTex*>(FontOfItem(selection));
}

void CFontsCombo::OnDropDown()
{
    if (GetCount() > 0)
        return;
    CString shown;
    GetWindowText(shown);
    UpdateFonts();
    SelectString(-1, shown);
}

void CFontsCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    CRect window;
    GetWindowRect(&window);
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(window.Width());
    lpMeasureItemStruct->itemHeight = 16;
}

void CFontsCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rect(lpDrawItemStruct->rcItem);
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        dc->DrawFocusRect(&rect);
    const int saved = dc->SaveDC();

    COLORREF background = dc->GetBkColor();
    if (lpDrawItemStruct->itemState & ODS_SELECTED) {
        background = GetSysColor(COLOR_HIGHLIGHT);
        dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    dc->SetBkMode(TRANSPARENT);
    CBrush fill(background);
    dc->FillRect(&rect, &fill);

    const int item = static_cast<int>(lpDrawItemStruct->itemID);
    if (const LOGFONTex* font = FontOfItem(item)) {
        int glyph = -1;
        if (font->type == TRUETYPE_FONTTYPE)
            glyph = 1;
        else if (font->type == DEVICE_FONTTYPE)
            glyph = 0;
        if (glyph >= 0 && m_glyphs.GetSafeHandle()) {
            CDC glyphs;
            glyphs.CreateCompatibleDC(dc);
            CBitmap* old = glyphs.SelectObject(&m_glyphs);
            dc->BitBlt(rect.left, rect.top, kGlyphWidth, kGlyphHeight, &glyphs, glyph * kGlyphWidth,
                       0, SRCAND);
            glyphs.SelectObject(old);
        }
        CString text;
        GetLBText(item, text);
        dc->TextOut(rect.left + 22, rect.top, text);
    }
    dc->RestoreDC(saved);
}
