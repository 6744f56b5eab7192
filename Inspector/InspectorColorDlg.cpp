#include "InspectorColorDlg.h"

#include "internal/Resources.h"
#include "resource.h"

#include <algorithm>
#include <cmath>

namespace {

// The chooser's basic colours, eight columns by six rows.
constexpr COLORREF BasicColors[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};
constexpr int BasicColumns = 8;
constexpr int BasicRows = 6;

COLORREF ToColorRef(const Gdiplus::Color& color)
{
    return RGB(color.GetR(), color.GetG(), color.GetB());
}

// Hue, saturation and luminance on the chooser's 0…240 scale.
void ToHsl(COLORREF color, int& hue, int& sat, int& lum)
{
    const double r = GetRValue(color) / 255.0;
    const double g = GetGValue(color) / 255.0;
    const double b = GetBValue(color) / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double l = (high + low) / 2;
    double h = 0;
    double s = 0;
    if (high > low) {
        const double d = high - low;
        s = l > 0.5 ? d / (2 - high - low) : d / (high + low);
        if (high == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (high == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    hue = static_cast<int>(std::lround(h * 239));
    sat = static_cast<int>(std::lround(s * 240));
    lum = static_cast<int>(std::lround(l * 240));
}

// The inverse, for painting the spectrum and the luminance bar.
COLORREF FromHsl(double h, double s, double l)
{
    const auto channel = [](double p, double q, double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    const auto byte = [](double v) { return static_cast<BYTE>(std::lround(v * 255)); };
    return RGB(byte(channel(p, q, h + 1.0 / 3)), byte(channel(p, q, h)),
               byte(channel(p, q, h - 1.0 / 3)));
}

} // namespace

BEGIN_MESSAGE_MAP(CInspectorColorDlg, CColorDialog)
ON_BN_CLICKED(IDC_COLOR_NOCOLOR, OnNoColor)
ON_BN_CLICKED(IDC_COLOR_DEFAULT, OnDefaultColor)
ON_EN_CHANGE(IDC_COLOR_OPACITY, OnOpacityChange)
ON_EN_CHANGE(IDC_COLOR_RED, OnColorFieldChange)
ON_EN_CHANGE(IDC_COLOR_GREEN, OnColorFieldChange)
ON_EN_CHANGE(IDC_COLOR_BLUE, OnColorFieldChange)
ON_CONTROL(STN_CLICKED, IDC_COLOR_BASIC, OnBasicColorClicked)
ON_WM_MOUSEMOVE()
ON_WM_CHAR()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CInspectorColorDlg::CInspectorColorDlg(Gdiplus::Color initial, Gdiplus::Color* defaultColour,
                                       bool allowTransparency, DWORD flags, CWnd* pParent)
    : CColorDialog(ToColorRef(initial), flags | CC_FULLOPEN | CC_ENABLETEMPLATE, pParent)
    , m_initial(initial)
    , m_color(initial)
    , m_opacity(OpacityFromAlpha(initial.GetA()))
    , m_bAllowTransparency(allowTransparency)
{
    if (defaultColour)
        m_pDefaultColor = std::make_unique<Gdiplus::Color>(*defaultColour);
    m_cc.hInstance = reinterpret_cast<HWND>(AfxGetResourceHandle());
    m_cc.lpTemplateName = MAKEINTRESOURCE(IDD_INSPECTOR_COLOR);
}

CInspectorColorDlg::~CInspectorColorDlg() = default;

BYTE CInspectorColorDlg::OpacityFromAlpha(BYTE alpha)
{
    return static_cast<BYTE>((alpha * 100 + 254) / 255);
}

BYTE CInspectorColorDlg::AlphaFromOpacity(int opacity)
{
    return static_cast<BYTE>(std::clamp(opacity, 0, 100) * 255 / 100);
}

BYTE CInspectorColorDlg::OpacityFromField(int fieldValue)
{
    // Clamped before narrowing: 300 per cent is full opacity, not 300 taken as a byte.
    return static_cast<BYTE>(std::clamp(fieldValue, 0, 100));
}

INT_PTR CInspectorColorDlg::DoModal()
{
    // This system's chooser takes no template, so the dialog shows template 11004 itself and
    // plays the chooser's part: its fields, sample and basic colours.
    m_lpszTemplateName = nullptr;
    m_lpDialogTemplate = inspector::internal::FindDialogTemplate(IDD_INSPECTOR_COLOR);
    return CDialog::DoModal();
}

void CInspectorColorDlg::SetCurrentColor(COLORREF color)
{
    m_cc.rgbResult = color & 0xFFFFFF;
    if (GetSafeHwnd())
        ShowChooserColor(m_cc.rgbResult);
}

BOOL CInspectorColorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bUpdatingFields = true;
    ShowChooserColor(m_cc.rgbResult);
    if (m_bAllowTransparency) {
        SetOpacityField(m_opacity);
    } else {
        SetOpacityField(100);
        m_opacity = 100;
        if (CWnd* field = GetDlgItem(IDC_COLOR_OPACITY))
            field->EnableWindow(FALSE);
        if (CWnd* noColor = GetDlgItem(IDC_COLOR_NOCOLOR))
            noColor->ShowWindow(SW_HIDE);
    }
    m_bUpdatingFields = false;
    return TRUE;
}

void CInspectorColorDlg::ShowChooserColor(COLORREF color)
{
    m_cc.rgbResult = color & 0xFFFFFF;
    int hue = 0;
    int sat = 0;
    int lum = 0;
    ToHsl(color, hue, sat, lum);
    SetDlgItemInt(IDC_COLOR_HUE, hue, FALSE);
    SetDlgItemInt(IDC_COLOR_SAT, sat, FALSE);
    SetDlgItemInt(IDC_COLOR_LUM, lum, FALSE);
    SetDlgItemInt(IDC_COLOR_RED, GetRValue(color), FALSE);
    SetDlgItemInt(IDC_COLOR_GREEN, GetGValue(color), FALSE);
    SetDlgItemInt(IDC_COLOR_BLUE, GetBValue(color), FALSE);
    if (CWnd* sample = GetDlgItem(IDC_COLOR_SAMPLE))
        sample->Invalidate();
}

void CInspectorColorDlg::SetOpacityField(int opacity)
{
    SetDlgItemInt(IDC_COLOR_OPACITY, opacity, TRUE);
    m_opacity = OpacityFromField(opacity);
}

COLORREF CInspectorColorDlg::FieldsColor() const
{
    const auto channel = [this](int id) {
        return static_cast<BYTE>(GetDlgItemInt(id, nullptr, FALSE) & 0xFFu);
    };
    return RGB(channel(IDC_COLOR_RED), channel(IDC_COLOR_GREEN), channel(IDC_COLOR_BLUE));
}

BOOL CInspectorColorDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                  AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The chooser rewrites these fields whenever a colour is picked; once the user is at work,
    // a picked colour starts out opaque. Its own start-up rewrites come before any mouse move.
    const bool pickField = nID == IDC_COLOR_HUE || nID == IDC_COLOR_RED || nID == IDC_COLOR_GREEN
                           || nID == IDC_COLOR_BLUE;
    if (pickField && nCode != static_cast<int>(CN_UPDATE_COMMAND_UI) && pHandlerInfo == nullptr
        && m_bMouseMoved && m_bAllowTransparency && !m_bUpdatingFields && GetSafeHwnd())
        SetOpacityField(100);
    return CColorDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CInspectorColorDlg::OnColorFieldChange()
{
    m_cc.rgbResult = FieldsColor();
    for (int id : {IDC_COLOR_SAMPLE, IDC_COLOR_LUMBAR})
        if (CWnd* part = GetDlgItem(id))
            part->Invalidate();
}

void CInspectorColorDlg::OnOpacityChange()
{
    m_opacity = OpacityFromField(static_cast<int>(GetDlgItemInt(IDC_COLOR_OPACITY, nullptr, TRUE)));
}

void CInspectorColorDlg::OnNoColor()
{
    m_color = Gdiplus::Color(0);
    // Black goes to the chooser first: its field rewrites would make the colour opaque again.
    m_bUpdatingFields = true;
    ShowChooserColor(RGB(0, 0, 0));
    m_bUpdatingFields = false;
    SetOpacityField(0);
}

void CInspectorColorDlg::OnDefaultColor()
{
    if (!m_pDefaultColor)
        return;
    SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COLOR_DEFINE, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(IDC_COLOR_DEFINE)->GetSafeHwnd()));
    m_color = *m_pDefaultColor;
    m_bUpdatingFields = true;
    ShowChooserColor(ToColorRef(m_color));
    m_bUpdatingFields = false;
    SetOpacityField(OpacityFromAlpha(m_color.GetA()));
}

void CInspectorColorDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    m_bMouseMoved = true;
    CColorDialog::OnMouseMove(nFlags, point);
}

void CInspectorColorDlg::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == ' ') {
        SetOpacityField(100);
        return;
    }
    CColorDialog::OnChar(nChar, nRepCnt, nFlags);
}

void CInspectorColorDlg::OnBasicColorClicked()
{
    CWnd* matrix = GetDlgItem(IDC_COLOR_BASIC);
    if (!matrix)
        return;
    CPoint point;
    GetCursorPos(&point);
    matrix->ScreenToClient(&point);
    CRect client;
    matrix->GetClientRect(&client);
    if (!client.PtInRect(point) || client.Width() <= 0 || client.Height() <= 0)
        return;
    const int column = point.x * BasicColumns / client.Width();
    const int row = point.y * BasicRows / client.Height();
    ShowChooserColor(BasicColors[row * BasicColumns + column]);
}

void CInspectorColorDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect area(lpDrawItemStruct->rcItem);
    if (nIDCtl == IDC_COLOR_SAMPLE) {
        dc->FillSolidRect(&area, m_cc.rgbResult);
        dc->Draw3dRect(&area, RGB(128, 128, 128), RGB(255, 255, 255));
    } else if (nIDCtl == IDC_COLOR_BASIC) {
        for (int i = 0; i < BasicColumns * BasicRows; ++i) {
            const int column = i % BasicColumns;
            const int row = i / BasicColumns;
            CRect cell(area.left + area.Width() * column / BasicColumns,
                       area.top + area.Height() * row / BasicRows,
                       area.left + area.Width() * (column + 1) / BasicColumns,
                       area.top + area.Height() * (row + 1) / BasicRows);
            cell.DeflateRect(2, 2);
            dc->FillSolidRect(&cell, BasicColors[i]);
            dc->Draw3dRect(&cell, RGB(128, 128, 128), RGB(255, 255, 255));
        }
    } else if (nIDCtl == IDC_COLOR_SPECTRUM) {
        // Hue across, saturation from full at the top to none at the bottom, at half luminance.
        for (int y = area.top; y < area.bottom; y += 2)
            for (int x = area.left; x < area.right; x += 2) {
                const double hue = double(x - area.left) / std::max(1, area.Width());
                const double sat = 1.0 - double(y - area.top) / std::max(1, area.Height());
                dc->FillSolidRect(x, y, 2, 2, FromHsl(hue, sat, 0.5));
            }
    } else if (nIDCtl == IDC_COLOR_LUMBAR) {
        int hue = 0;
        int sat = 0;
        int lum = 0;
        ToHsl(m_cc.rgbResult, hue, sat, lum);
        for (int y = area.top; y < area.bottom; ++y) {
            const double l = 1.0 - double(y - area.top) / std::max(1, area.Height() - 1);
            dc->FillSolidRect(area.left, y, area.Width(), 1, FromHsl(hue / 239.0, sat / 240.0, l));
        }
    } else {
        CColorDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
    }
}

void CInspectorColorDlg::OnOK()
{
    const COLORREF rgb = FieldsColor();
    m_color =
        Gdiplus::Color(AlphaFromOpacity(m_opacity), GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    m_cc.rgbResult = rgb;
    EndDialog(IDOK);
}

void CInspectorColorDlg::OnCancel()
{
    m_color = m_initial;
    EndDialog(IDCANCEL);
}
