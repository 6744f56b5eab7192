/*
 * Shows its own font dialog with face, style and size boxes in place of the system chooser.
 * DoModal runs the template as a plain dialog, and OnInitDialog fills the boxes and selects the
 * entries that match m_lf. The default-font command changes only the boxes. OnOK is the step that
 * turns them back into m_lf, so cancelling leaves the font as it was.
 */
#include "InspectorFontDlg.h"

#include "internal/Resources.h"
#include "resource.h"

#include <Tools/FontInfo.h>

#include <cstdlib>
#include <set>

namespace {

// Entries of the style box, in the chooser's order.
const char* const StyleNames[] = {"Regular", "Italic", "Bold", "Bold Italic"};
constexpr int Sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Enumeration with DEFAULT_CHARSET can report a face once per character set; the set drops the
// repeats and sorts the names. Returning non-zero keeps the enumeration going.
int CALLBACK CollectFace(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD, LPARAM data)
{
    reinterpret_cast<std::set<CString>*>(data)->insert(logFont->lfFaceName);
    return 1;
}

// Style code (1 bold, 2 italic) to the entry of the style box.
int StyleEntry(int style)
{
    // Only codes 1 and 2 trade places: bold (1) is entry 2 and italic (2) is entry 1. Codes 0 and
    // 3 have the same number on both sides.
    switch (style) {
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return style;
    }
}

void SelectText(CComboBox* combo, int index)
{
    // FindStringExact gives -1 for a missing entry, and the box is then left as it is.
    if (!combo || index < 0 || index >= combo->GetCount())
        return;
    combo->SetCurSel(index);
    CString text;
    combo->GetLBText(index, text);
    combo->SetWindowText(text);
}

} // namespace

BEGIN_MESSAGE_MAP(CInspectorFontDlg, CFontDialog)
ON_BN_CLICKED(IDC_FONT_DEFAULT, OnDefaultFont)
END_MESSAGE_MAP()

CInspectorFontDlg::CInspectorFontDlg(LOGFONT* initial, CFontInfo* defaultFont, DWORD flags,
                                     CDC* printer, CWnd* pParent)
    : CFontDialog(initial, flags | CF_ENABLETEMPLATE | CF_TTONLY, printer, pParent)
{
    if (defaultFont)
        m_pDefaultFont = std::make_unique<CFontInfo>(defaultFont->ConvertDataToString());
    m_cf.hInstance = AfxGetResourceHandle();
    m_cf.lpTemplateName = MAKEINTRESOURCE(IDD_INSPECTOR_FONT);
}

CInspectorFontDlg::~CInspectorFontDlg() = default;

INT_PTR CInspectorFontDlg::DoModal()
{
    // This system's chooser takes no template, so the dialog shows template 1543 itself.
    m_lpszTemplateName = nullptr;
    // With the template name null, CDialog::DoModal builds the window from this pointer. Calling
    // the CFontDialog version instead would bring up the system chooser.
    m_lpDialogTemplate = inspector::internal::FindDialogTemplate(IDD_INSPECTOR_FONT);
    return CDialog::DoModal();
}

BOOL CInspectorFontDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pSizeCombo = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_SIZE));
    m_pStyleCombo = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_STYLE));
    m_pFaceCombo = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_FACE));
    if (!m_pSizeCombo || !m_pStyleCombo || !m_pFaceCombo)
        return TRUE;

    std::set<CString> faces;
    CClientDC dc(this);
    LOGFONTA pattern{};
    pattern.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(dc.GetSafeHdc(), &pattern, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    // The current face is listed even when the enumeration did not report it, so that it can be
    // selected below.
    if (m_lf.lfFaceName[0])
        faces.insert(m_lf.lfFaceName);
    for (const CString& face : faces)
        m_pFaceCombo->AddString(face);
    for (const char* name : StyleNames)
        m_pStyleCombo->AddString(name);
    for (int size : Sizes) {
        CString text;
        text.Format("%d", size);
        m_pSizeCombo->AddString(text);
    }

    const int dpi = dc.GetDeviceCaps(LOGPIXELSY) > 0 ? dc.GetDeviceCaps(LOGPIXELSY) : 96;
    // Converts the height in pixels to points: at 96 dpi a height of -16 gives 16 * 72 / 96 = 12.
    // A height of 0 means no size was set and shows 8.
    const int points = m_lf.lfHeight ? MulDiv(std::abs(m_lf.lfHeight), 72, dpi) : 8;
    SelectText(m_pFaceCombo, m_pFaceCombo->FindStringExact(-1, m_lf.lfFaceName));
    // The entry number is made of two bits, 2 for bold and 1 for italic, matching the order of
    // StyleNames. Weight 700 with italic gives 3, "Bold Italic". OnOK takes the number apart the
    // same way.
    SelectText(m_pStyleCombo, (m_lf.lfWeight > FW_NORMAL ? 2 : 0) + (m_lf.lfItalic ? 1 : 0));
    CString sizeText;
    sizeText.Format("%d", points);
    const int sizeEntry = m_pSizeCombo->FindStringExact(-1, sizeText);
    if (sizeEntry >= 0)
        SelectText(m_pSizeCombo, sizeEntry);
    else
        m_pSizeCombo->SetWindowText(sizeText);
    return TRUE;
}

void CInspectorFontDlg::OnDefaultFont()
{
    if (!m_pDefaultFont || !m_pFaceCombo || !m_pSizeCombo || !m_pStyleCombo)
        return;
    const CString face = m_pDefaultFont->GetFontName();
    // Selecting first: a face missing from the list clears the box, and its name is kept.
    m_pFaceCombo->SetCurSel(m_pFaceCombo->FindStringExact(-1, face));
    m_pFaceCombo->SetWindowText(face);
    CString size;
    size.Format("%d", m_pDefaultFont->GetFontHeight());
    m_pSizeCombo->SetCurSel(m_pSizeCombo->FindStringExact(-1, size));
    m_pSizeCombo->SetWindowText(size);
    SelectText(m_pStyleCombo, StyleEntry(m_pDefaultFont->GetFontStyle()));
    RedrawWindow();
}

void CInspectorFontDlg::OnOK()
{
    if (m_pFaceCombo && m_pSizeCombo && m_pStyleCombo) {
        CString face;
        m_pFaceCombo->GetWindowText(face);
        CString size;
        m_pSizeCombo->GetWindowText(size);
        // Text that atoi cannot read counts as 0 and is raised to 1 point.
        const int points = std::max(1, atoi(size));
        int style = m_pStyleCombo->GetCurSel();
        if (style < 0)
            style = 0;
        lstrcpyn(m_lf.lfFaceName, face, LF_FACESIZE);
        CClientDC dc(this);
        const int dpi = dc.GetDeviceCaps(LOGPIXELSY) > 0 ? dc.GetDeviceCaps(LOGPIXELSY) : 96;
        // Reverses the conversion in OnInitDialog: 12 points at 96 dpi give -16. The negative sign
        // asks for character height rather than cell height.
        m_lf.lfHeight = -MulDiv(points, dpi, 72);
        m_lf.lfWidth = 0;
        m_lf.lfWeight = (style & 2) ? FW_BOLD : FW_NORMAL;
        m_lf.lfItalic = (style & 1) ? TRUE : FALSE;
        // iPointSize counts tenths of a point, so 12 points are stored as 120.
        m_cf.iPointSize = points * 10;
        lstrcpyn(m_szStyleName, StyleNames[style & 3], 64);
    }
    EndDialog(IDOK);
}

void CInspectorFontDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}
