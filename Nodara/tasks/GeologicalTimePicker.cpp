/*
 * Takes one number and a unit, thousand or million years, and turns them into a count of years.
 * SetLimits and SetTime prepare the members, ShowNumber brings them into the controls and OnOK
 * reads the entry back. An entry that cannot be read stays as typed, while one that reads but is
 * out of range is replaced by the nearest allowed value; both keep the dialog open.
 */
#include "tasks/GeologicalTimePicker.h"

#include "res/TasksRes.h"

#include <NdBase/TimeBase.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kGeologicalMillion = 1000000;

/// A no-break space, as some locales separate thousands, counts as a plain space.
CString GeologicalPlainSpaces(CString text)
{
    // The two-byte UTF-8 form goes first: replacing the single byte before it would leave a stray
    // \xC2 in front of the space.
    text.Replace("\xC2\xA0", " ");
    text.Replace("\xA0", " ");
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CGeologicalTimePicker, CPickerBaseDialog)
END_MESSAGE_MAP()

CGeologicalTimePicker::CGeologicalTimePicker(CWnd* pParent, int nLeft, int nTop)
    : CPickerBaseDialog(IDD_GEOLOGICAL_TIME_PICKER, pParent)
    , m_strThousands(CTimeBase::GetThousandSeperator())
    , m_strDecimal(CTimeBase::GetDecimalSeperator())
{
    m_nX = nLeft;
    m_nY = nTop;
}

void CGeologicalTimePicker::SetLimits(double dLower, double dUpper)
{
    m_dLower = dLower;
    m_dUpper = dUpper;
}

void CGeologicalTimePicker::SetTime(double dValue, int nFormat, bool)
{
    m_dValue = dValue;
    m_nFormat = nFormat;
    // The unit follows the size: 2500000 shows as 2.5 million, 5000 as 5 thousand years.
    m_dUnit = std::fabs(dValue) >= kGeologicalMillion ? kGeologicalMillion : 1000;
    m_strNumber = nFormat == 0 ? FormatNumber(dValue / m_dUnit) : CString();
}

CString CGeologicalTimePicker::FormatNumber(double dNumber)
{
    CTimeBase base;
    CString text = base.GetAsString(dNumber, 1);
    // The point is replaced before the thousands are separated; in a locale that groups with
    // points, the other order would turn those into decimal separators too.
    text.Replace(".", CTimeBase::GetDecimalSeperator());
    CTimeBase::AddThousandSeperators(text);
    return text;
}

BOOL CGeologicalTimePicker::OnInitDialog()
{
    CPickerBaseDialog::OnInitDialog();
    m_editYear.SubclassDlgItem(IDC_PICKER_YEAR, this);
    m_comboUnit.SubclassDlgItem(IDC_PICKER_UNIT, this);
    m_comboUnit.AddString("thousand years");
    m_comboUnit.AddString("million years");
    ShowNumber();
    m_editYear.SetFocus();
    // FALSE keeps the focus just set on the number.
    return FALSE;
}

void CGeologicalTimePicker::ShowNumber()
{
    if (!GetSafeHwnd())
        return;
    m_comboUnit.SetCurSel(m_dUnit == kGeologicalMillion ? 1 : 0);
    m_editYear.SetWindowText(m_strNumber);
    m_editYear.SetSel(0, -1);
}

void CGeologicalTimePicker::OnOK()
{
    CString text = m_strNumber;
    if (m_editYear.GetSafeHwnd())
        m_editYear.GetWindowText(text);
    const CString typed = text;
    text = GeologicalPlainSpaces(text);
    const CString thousands = GeologicalPlainSpaces(m_strThousands);
    bool bValid = true;
    int decimals = 0;
    CString plain;
    for (int i = 0; i < text.GetLength() && bValid;) {
        // Separators are dropped wherever they stand, without a check of the groups: with a comma
        // as separator, both "1,234" and "12,34" read as 1234.
        if (!thousands.IsEmpty() && text.Mid(i, thousands.GetLength()) == thousands) {
            i += thousands.GetLength();
        } else if (!m_strDecimal.IsEmpty()
                   && text.Mid(i, m_strDecimal.GetLength()) == m_strDecimal) {
            bValid = ++decimals == 1;
            plain += '.';
            i += m_strDecimal.GetLength();
        } else if (text[i] == '-' && i == 0) {
            plain += '-';
            ++i;
        } else if (text[i] >= '0' && text[i] <= '9') {
            plain += text[i];
            ++i;
        } else {
            bValid = false;
        }
    }
    if (!bValid)
        m_strNumber = typed; // nothing to correct: the entry stays for the user to mend
    // An empty entry is a valid answer: it closes with OK and format -1, meaning no time.
    if (bValid && plain.IsEmpty()) {
        m_nFormat = -1;
        m_dValue = 0;
        EndDialog(IDOK);
        return;
    }
    if (bValid) {
        const double number = std::atof(plain);
        double value =
            number
            * (m_comboUnit.GetSafeHwnd() && m_comboUnit.GetCurSel() == 1 ? kGeologicalMillion
                                                                         : 1000);
        // Text such as "-" or "." passes the loop but holds no number, so a zero is accepted only
        // when typed as "0".
        if (number == 0 && text != "0") {
            value = 0;
            bValid = false;
        } else if (value < m_dLower || value > m_dUpper) {
            value = value < m_dLower ? m_dLower : m_dUpper;
            bValid = false;
        } else if (value != 0 && value > -1 && value < 1) {
            value = 0;
            bValid = false;
        }
        m_dValue = value;
        if (!bValid) {
            m_dUnit = std::fabs(value) >= kGeologicalMillion ? kGeologicalMillion : 1000;
            m_strNumber = FormatNumber(value / m_dUnit);
        }
    }
    if (!bValid) {
        ShowInvalid();
        ShowNumber();
        if (m_editYear.GetSafeHwnd())
            m_editYear.SetFocus();
        return;
    }
    m_nFormat = 0;
    EndDialog(IDOK);
}

void CGeologicalTimePicker::ShowInvalid()
{
    CString text;
    text.LoadString(IDS_PICKER_INVALID);
    MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}
