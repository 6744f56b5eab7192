/*
 * Edits a time of day as three texts in which empty means not given, with a finer field open only
 * when the coarser one is filled. SetTime converts from the 24-hour clock into the shown texts and
 * GetHours converts back, so callers never see the 12-hour form. Typing, committing a field and
 * the spin arrows all change the member texts, and UpdateControls then brings the edits into line.
 * The parent hears of changes through WM_TIMECHANGE and is expected to read the values through the
 * getters.
 */
#include "tasks/TimePickDialog.h"

#include "res/TasksRes.h"

#include <NdBase/TimeBase.h>

#include <algorithm>
#include <cstdlib>

namespace {

CString TimePickNumber(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

/// The value of `v` wrapped into 0 .. period - 1, one period at a time as the arrows go.
int TimePickWrap(int v, int period)
{
    // With a period of 60, 65 gives 5 and 60 gives 0.
    if (v >= period)
        return (v - period) % period;
    // C++ remainders of negative numbers are not positive, so the value is mirrored first: with a
    // period of 60, -1 gives 59 - 0 = 59 and -60 gives 59 - 59 = 0.
    if (v < 0)
        return period - 1 - ((-v - 1) % period);
    return v;
}

} // namespace

BEGIN_MESSAGE_MAP(CTimePickDialog, CDialog)
ON_EN_CHANGE(IDC_TIMEPICK_HOURS, OnChangeHours)
ON_EN_CHANGE(IDC_TIMEPICK_MINUTES, OnChangeMinutes)
ON_EN_CHANGE(IDC_TIMEPICK_SECONDS, OnChangeSeconds)
ON_CBN_SELCHANGE(IDC_TIMEPICK_AMPM, OnSelChangeAmPm)
ON_MESSAGE(WM_NODARA_EDIT_COMMIT, OnCommitField)
ON_NOTIFY(UDN_DELTAPOS, IDC_TIMEPICK_HOURS_SPIN, OnDeltaPosHours)
ON_NOTIFY(UDN_DELTAPOS, IDC_TIMEPICK_MINUTES_SPIN, OnDeltaPosMinutes)
ON_NOTIFY(UDN_DELTAPOS, IDC_TIMEPICK_SECONDS_SPIN, OnDeltaPosSeconds)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTimePickDialog::CTimePickDialog(CWnd* pParent)
    : CDialog(IDD_TIME_PICK, pParent)
    , m_b12Hour(CTimeBase::UseAMPM())
{}

// The placeholder marks the position in the parent's template; the dialog keeps its own size.
// pParent must not be null when a placeholder is given.
BOOL CTimePickDialog::Create(CWnd* pParent, CWnd* pPlaceholder)
{
    if (!CDialog::Create(IDD_TIME_PICK, pParent))
        return FALSE;
    if (pPlaceholder && pPlaceholder->GetSafeHwnd()) {
        CRect rect;
        pPlaceholder->GetWindowRect(&rect);
        // A child window is positioned in its parent's client coordinates, while GetWindowRect
        // gives screen coordinates.
        pParent->ScreenToClient(&rect);
        SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        pPlaceholder->ShowWindow(SW_HIDE);
    }
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CTimePickDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TIMEPICK_HOURS, m_editHours);
    DDX_Control(pDX, IDC_TIMEPICK_MINUTES, m_editMinutes);
    DDX_Control(pDX, IDC_TIMEPICK_SECONDS, m_editSeconds);
    DDX_Control(pDX, IDC_TIMEPICK_HOURS_SPIN, m_spinHours);
    DDX_Control(pDX, IDC_TIMEPICK_MINUTES_SPIN, m_spinMinutes);
    DDX_Control(pDX, IDC_TIMEPICK_SECONDS_SPIN, m_spinSeconds);
    DDX_Control(pDX, IDC_TIMEPICK_AMPM, m_comboAmPm);
}

BOOL CTimePickDialog::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members; they cannot be used
    // before it.
    CDialog::OnInitDialog();
    // The brush takes the colour once, here, so m_crBackground has to be set before the window is
    // created.
    m_brBackground.CreateSolidBrush(m_crBackground);
    if (m_b12Hour) {
        m_spinHours.SetRange32(1, 12);
        // The list index serves directly as m_nAmPm, so AM goes in first.
        m_comboAmPm.AddString(CTimeBase::GetAM());
        m_comboAmPm.AddString(CTimeBase::GetPM());
        m_comboAmPm.SetCurSel(m_nAmPm);
    } else {
        m_comboAmPm.ShowWindow(SW_HIDE);
        CRect rect;
        GetWindowRect(&rect);
        // Without the AM/PM list the dialog gives up 30 pixels of its width.
        SetWindowPos(nullptr, 0, 0, rect.Width() - 30, rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
        m_spinHours.SetRange32(0, 23);
    }
    m_spinMinutes.SetRange32(0, 59);
    m_spinSeconds.SetRange32(0, 59);
    // Shows the texts of a SetTime made before the window existed.
    UpdateControls();
    return TRUE;
}

// May be called before or after the window is created. On a 12-hour clock "15" becomes 3 PM; "12"
// becomes 0 PM and "0" becomes 0 AM, and UpdateControls shows both zeros as 12.
void CTimePickDialog::SetTime(const CString& hours, const CString& minutes, const CString& seconds)
{
    m_strHours = hours;
    if (m_b12Hour && !hours.IsEmpty()) {
        int hour = std::atoi(hours);
        m_nAmPm = hour > 11 ? 1 : 0;
        if (hour > 11)
            hour -= 12;
        m_strHours = TimePickNumber(hour);
        if (m_comboAmPm.GetSafeHwnd())
            m_comboAmPm.SetCurSel(m_nAmPm);
    }
    m_strMinutes = minutes;
    m_strSeconds = seconds;
    UpdateControls();
}

// Reads the edit rather than the member, because digits typed after the first reach the member
// only on commit. On a 12-hour clock 12 AM gives 0, 12 PM stays 12 and 3 PM gives 15.
CString CTimePickDialog::GetHours()
{
    CString text = m_strHours;
    if (m_editHours.GetSafeHwnd())
        m_editHours.GetWindowText(text);
    if (text.IsEmpty())
        return text;
    int hour = std::atoi(text);
    if (m_b12Hour) {
        if (m_nAmPm == 0 && hour == 12)
            hour = 0;
        else if (m_nAmPm == 1 && hour < 12)
            hour += 12;
    }
    return TimePickNumber(hour);
}

CString CTimePickDialog::GetMinutes()
{
    CString text = m_strMinutes;
    if (m_editMinutes.GetSafeHwnd())
        m_editMinutes.GetWindowText(text);
    return text;
}

CString CTimePickDialog::GetSeconds()
{
    CString text = m_strSeconds;
    if (m_editSeconds.GetSafeHwnd())
        m_editSeconds.GetWindowText(text);
    return text;
}

void CTimePickDialog::EnableTime(bool bEnable)
{
    m_bEnabled = bEnable;
    UpdateControls();
}

// Ties a control ID to its text; an unknown ID gives null, which callers take as nothing to do.
CString* CTimePickDialog::Member(UINT nField)
{
    switch (nField) {
    case IDC_TIMEPICK_HOURS:
        return &m_strHours;
    case IDC_TIMEPICK_MINUTES:
        return &m_strMinutes;
    case IDC_TIMEPICK_SECONDS:
        return &m_strSeconds;
    default:
        return nullptr;
    }
}

void CTimePickDialog::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    // SetWindowText sends EN_CHANGE at once, which would land in TypedInto; the flag makes it
    // ignore changes made from here.
    m_bUpdating = true;
    m_editHours.EnableWindow(m_bEnabled);
    if (m_b12Hour) {
        m_comboAmPm.EnableWindow(m_bEnabled);
        // Hour 0 does not exist on a 12-hour clock. The member itself is changed, not just the
        // display, so later steps start from 12.
        if (m_strHours == "0")
            m_strHours = "12";
    }
    const struct
    {
        CEdit* pEdit;
        const CString* pText;
    } fields[] = {
        {&m_editHours, &m_strHours},
        {&m_editMinutes, &m_strMinutes},
        {&m_editSeconds, &m_strSeconds},
    };
    for (const auto& field : fields) {
        CString shown;
        field.pEdit->GetWindowText(shown);
        // Equal text is not written again, which would move the caret while the user types.
        if (shown != *field.pText)
            field.pEdit->SetWindowText(*field.pText);
    }
    m_editMinutes.EnableWindow(!m_strHours.IsEmpty());
    m_editSeconds.EnableWindow(!m_strMinutes.IsEmpty());
    m_bUpdating = false;
    Invalidate();
}

// SendMessage returns only after the parent has handled the change, so the new values must be in
// place before this call.
void CTimePickDialog::NotifyParent()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_TIMECHANGE, 0, 0);
}

void CTimePickDialog::TypedInto(UINT nField)
{
    if (m_bUpdating)
        return;
    CString* pMember = Member(nField);
    CString text;
    GetDlgItemText(static_cast<int>(nField), text);
    // Typing "12" into an empty field stores "1" at the first digit; the second changes nothing
    // here and waits for OnCommitField.
    if (!pMember || text.IsEmpty() == pMember->IsEmpty())
        return;
    if (!text.IsEmpty()) {
        *pMember = text;
    } else {
        // A finer unit means nothing without the coarser one: clearing the hours clears minutes
        // and seconds too, clearing the minutes clears the seconds.
        pMember->Empty();
        if (nField == IDC_TIMEPICK_HOURS)
            m_strMinutes.Empty();
        if (nField != IDC_TIMEPICK_SECONDS)
            m_strSeconds.Empty();
    }
    NotifyParent();
    UpdateControls();
}

void CTimePickDialog::OnChangeHours()
{
    TypedInto(IDC_TIMEPICK_HOURS);
}

void CTimePickDialog::OnChangeMinutes()
{
    TypedInto(IDC_TIMEPICK_MINUTES);
}

void CTimePickDialog::OnChangeSeconds()
{
    TypedInto(IDC_TIMEPICK_SECONDS);
}

void CTimePickDialog::OnSelChangeAmPm()
{
    // GetCurSel gives -1 when nothing is selected, which counts as AM.
    m_nAmPm = std::max(0, m_comboAmPm.GetCurSel());
    NotifyParent();
    UpdateControls();
}

// Takes the finished text of a field, whose control ID comes in wParam, and limits it to the
// field's range: 75 minutes become 59, and hour 0 on a 12-hour clock becomes 1.
LRESULT CTimePickDialog::OnCommitField(WPARAM wParam, LPARAM)
{
    const UINT nField = static_cast<UINT>(wParam);
    CString* pMember = Member(nField);
    if (!pMember)
        return 0;
    CString text;
    GetDlgItemText(static_cast<int>(nField), text);
    int value = std::atoi(text);
    if (nField != IDC_TIMEPICK_HOURS)
        value = std::clamp(value, 0, 59);
    else
        value = m_b12Hour ? std::clamp(value, 1, 12) : std::clamp(value, 0, 23);
    if (value == std::atoi(*pMember))
        return 0;
    if (text.IsEmpty() && nField != IDC_TIMEPICK_SECONDS) {
        pMember->Empty();
        if (nField == IDC_TIMEPICK_HOURS)
            m_strMinutes.Empty();
        m_strSeconds.Empty();
    } else {
        *pMember = TimePickNumber(value);
    }
    // This sends EN_CHANGE without the updating flag. TypedInto ignores it only because the member
    // was set first, so both are empty or both filled.
    SetDlgItemText(static_cast<int>(nField), *pMember);
    NotifyParent();
    UpdateControls();
    return 0;
}

// Moves a field by the arrows' delta, starting from the member text; an empty field counts as 0.
void CTimePickDialog::Step(UINT nField, int delta)
{
    CString* pMember = Member(nField);
    if (!pMember)
        return;
    int v = std::atoi(*pMember) + delta;
    if (nField != IDC_TIMEPICK_HOURS) {
        // Minutes and seconds wrap without carrying over: 59 and one up gives 0, and the coarser
        // field stays.
        v = TimePickWrap(v, 60);
    } else if (!m_b12Hour) {
        v = TimePickWrap(v, 24);
    } else {
        if (v == 13 && delta > 0)
            m_nAmPm = 1 - m_nAmPm;
        if (v > 12) {
            v -= 12;
        } else if (v <= 0) {
            if (v == 0 && delta < 0)
                m_nAmPm = 1 - m_nAmPm;
            v += 12;
        }
        m_comboAmPm.SetCurSel(m_nAmPm);
    }
    *pMember = TimePickNumber(v);
    // The edits are updated before the parent is told, as the getters read them.
    UpdateControls();
    NotifyParent();
}

void CTimePickDialog::OnDeltaPosHours(NMHDR* pNotify, LRESULT* pResult)
{
    // The step is taken from iDelta alone; the spin control's own position plays no part in the
    // value.
    Step(IDC_TIMEPICK_HOURS, reinterpret_cast<NMUPDOWN*>(pNotify)->iDelta);
    *pResult = 0;
}

void CTimePickDialog::OnDeltaPosMinutes(NMHDR* pNotify, LRESULT* pResult)
{
    Step(IDC_TIMEPICK_MINUTES, reinterpret_cast<NMUPDOWN*>(pNotify)->iDelta);
    *pResult = 0;
}

void CTimePickDialog::OnDeltaPosSeconds(NMHDR* pNotify, LRESULT* pResult)
{
    Step(IDC_TIMEPICK_SECONDS, reinterpret_cast<NMUPDOWN*>(pNotify)->iDelta);
    *pResult = 0;
}

// Returning TRUE tells Windows that the background is done, so no default erase follows.
BOOL CTimePickDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, m_crBackground);
    return TRUE;
}

HBRUSH CTimePickDialog::OnCtlColor(CDC* pDC, CWnd*, UINT)
{
    // Labels, fields and the dialog alike sit on the picker's white.
    pDC->SetBkColor(m_crBackground);
    // Windows goes on using the brush after this returns, so it has to be a member and not a
    // local.
    return static_cast<HBRUSH>(m_brBackground.GetSafeHandle());
}
