/*
 * Carries the common course of the pickers: it takes the time of day from the child dialog into
 * the texts, clears fields on Reset and turns the texts into m_dValue and m_nFormat on OK. The
 * derived picker supplies Fields, Validate, UpdateControls and PickedValue. The order of Fields,
 * coarsest first, decides both what Reset clears and what the format number means.
 */
#include "tasks/TimeFieldsPicker.h"

#include "res/TasksRes.h"

#include <NdBase/TimeBase.h>

BEGIN_MESSAGE_MAP(CTimeFieldsPicker, CPickerBaseDialog)
ON_MESSAGE(WM_TIMECHANGE, OnTimeChange)
ON_BN_CLICKED(IDC_PICKER_RESET, OnReset)
ON_BN_CLICKED(IDC_PICKER_DAY_RESET, OnReset)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTimeFieldsPicker::CTimeFieldsPicker(UINT nIDTemplate, CWnd* pParent, int nLeft, int nTop,
                                     double dUpper)
    : CPickerBaseDialog(nIDTemplate, pParent)
    , m_dUpper(dUpper)
{
    m_nX = nLeft;
    m_nY = nTop;
}

void CTimeFieldsPicker::SetLimits(double dLower, double dUpper)
{
    m_dLower = dLower;
    m_dUpper = dUpper;
}

void CTimeFieldsPicker::SetEndTimeDefinitions(const bool flags[4])
{
    m_bEndDayOut = flags[0];
    m_bEndWeekOut = flags[1];
    m_bEndMonthOut = flags[2];
    m_bEndYearOut = flags[3];
}

BOOL CTimeFieldsPicker::OnInitDialog()
{
    CPickerBaseDialog::OnInitDialog();
    m_brBackground.CreateSolidBrush(RGB(255, 255, 255));
    return TRUE;
}

CString CTimeFieldsPicker::WithoutSeparators(CString text)
{
    // With a comma as the separator, "1,234" becomes "1234".
    const CString separator = CTimeBase::GetThousandSeperator();
    if (!separator.IsEmpty())
        text.Replace(separator, "");
    return text;
}

void CTimeFieldsPicker::TakeTimeOfDay()
{
    m_strHours = m_timePick.GetHours();
    m_strMinutes = m_timePick.GetMinutes();
    m_strSeconds = m_timePick.GetSeconds();
}

void CTimeFieldsPicker::TakeEntry()
{
    // Without the child window the texts keep the values they were given.
    if (m_timePick.GetSafeHwnd())
        TakeTimeOfDay();
}

LRESULT CTimeFieldsPicker::OnTimeChange(WPARAM, LPARAM)
{
    if (m_bUpdating || !m_timePick.GetSafeHwnd())
        return 0;
    TakeTimeOfDay();
    TimeOfDayTaken();
    UpdateControls();
    return 0;
}

void CTimeFieldsPicker::Reset()
{
    const std::vector<CString*> fields = Fields();
    // Walks from the finest field back, so with year and month given and the day empty, the month
    // is cleared.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        if (!(*it)->IsEmpty()) {
            (*it)->Empty();
            break;
        }
    }
    UpdateControls();
}

void CTimeFieldsPicker::OnReset()
{
    Reset();
}

void CTimeFieldsPicker::OnOK()
{
    TakeEntry();
    // Validate has already corrected the texts when it returns false, so the dialog stays open and
    // shows them.
    if (!Validate()) {
        ShowInvalid();
        UpdateControls();
        return;
    }
    const std::vector<CString*> fields = Fields();
    // The format is the number of given fields less one: year and month alone give 1. An empty
    // coarsest field gives -1 and the value 0, whatever the others hold. Fields must return at
    // least one entry.
    int nFormat = -1;
    if (!fields.front()->IsEmpty())
        for (const CString* pText : fields)
            nFormat += pText->IsEmpty() ? 0 : 1;
    m_nFormat = nFormat;
    m_dValue = nFormat == -1 ? 0 : PickedValue(nFormat);
    EndDialog(IDOK);
}

void CTimeFieldsPicker::ShowInvalid()
{
    CString text;
    text.LoadString(IDS_PICKER_INVALID);
    MessageBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CTimeFieldsPicker::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
    return TRUE;
}

HBRUSH CTimeFieldsPicker::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    // Labels and fields sit on the picker's white, as the time of day does.
    pDC->SetBkColor(RGB(255, 255, 255));
    // Windows does not free this brush; the member keeps it alive for as long as controls are
    // painted.
    return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
}
