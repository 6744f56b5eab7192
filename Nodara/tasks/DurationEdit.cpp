/*
 * Holds a duration as a number and a unit code, and keeps the pair in step with the text of an
 * edit control. Return, loss of focus and spin steps go through ReadBack, which parses the text,
 * and then NotifyParent; SetDuration and spin steps go through WriteText, which formats the pair.
 * The spin control is a sibling window, so its lifetime, enabling and visibility are handled here
 * by hand.
 */
#include "tasks/DurationEdit.h"

#include "res/TasksRes.h"

#include <algorithm>

namespace {

constexpr UINT kDurationSpinId = 33423;
constexpr double kDurationLimit = 10000;

} // namespace

BEGIN_MESSAGE_MAP(CDurationEdit, CEdit)
ON_WM_KEYUP()
ON_WM_KILLFOCUS()
ON_WM_ENABLE()
ON_WM_SHOWWINDOW()
ON_MESSAGE(WM_NODARA_DURATION_SPIN, OnSpinStep)
END_MESSAGE_MAP()

CDurationEdit::CDurationEdit()
    : m_spin(this)
{}

// The spin is a child of the edit's parent, so it does not go away with the edit window.
CDurationEdit::~CDurationEdit()
{
    if (m_spin.GetSafeHwnd())
        m_spin.DestroyWindow();
}

void CDurationEdit::CreateSpin()
{
    if (!GetSafeHwnd() || m_spin.GetSafeHwnd())
        return;
    const CRect rect(0, 0, 10, 10);
    if (!m_spin.Create(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS, rect, GetParent(),
                       kDurationSpinId))
        return;
    m_spin.SetBuddy(this);
    // The range follows m_bAllowNegative as it stands now, so the flag has to be set before this
    // call.
    if (m_bAllowNegative)
        m_spin.SetRange32(-100000, 100000);
    else
        m_spin.SetRange32(0, 100000);
}

void CDurationEdit::SetDuration(double value, int code)
{
    m_dValue = value;
    m_nFormat = code;
    WriteText();
}

void CDurationEdit::GetDuration(double& value, int& code)
{
    if (GetSafeHwnd())
        ReadBack();
    value = m_dValue;
    code = m_nFormat;
}

void CDurationEdit::ReadBack()
{
    CString text;
    GetWindowText(text);
    m_dValue = CDurationFormatter::ParseNumber(text, 2);
    // ParseUnit replaces the text it is given with the display form, so it works on a copy and the
    // mark is looked for in the text as typed.
    CString unit = text;
    int code = m_formatter.ParseUnit(m_dValue, unit);
    CString mark;
    mark.LoadString(IDS_DURATION_ESTIMATED);
    if (mark.IsEmpty() || text.Find(mark) < 0)
        code &= ~DF_ESTIMATED;
    m_nFormat = code;
}

void CDurationEdit::WriteText()
{
    CString text;
    // -1 stands for no value and gives an empty text, except where negative values are allowed and
    // -1 is a real one.
    if (m_dValue != -1.0 || m_bAllowNegative) {
        const CString number = CDurationFormatter::FormatNumber(m_dValue, 2, true);
        const CString unit = m_formatter.FormatUnit(m_dValue, m_nFormat);
        const bool percent =
            m_formatter.m_bAllowPercent && (m_nFormat & DF_PERCENT_GROUP) && m_nFormat != DF_NONE;
        text.Format(percent ? "%s%s" : "%s %s", number.GetString(), unit.GetString());
    }
    if (!GetSafeHwnd())
        return;
    CString current;
    GetWindowText(current);
    if (current != text) {
        // SetWindowText notifies the parent before it returns; the flag tells this change from
        // typing.
        m_bSettingText = true;
        SetWindowText(text);
        m_bSettingText = false;
    }
    SendMessage(EM_SETSEL, static_cast<WPARAM>(text.GetLength()), -1);
}

void CDurationEdit::NotifyParent()
{
    CWnd* pParent = GetParent();
    if (m_bNotify && pParent)
        pParent->SendMessage(WM_NODARA_DURATION_CHANGED, reinterpret_cast<WPARAM>(this), 0);
}

void CDurationEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_RETURN) {
        ReadBack();
        NotifyParent();
    }
    CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CDurationEdit::OnKillFocus(CWnd* pNewWnd)
{
    ReadBack();
    NotifyParent();
    CEdit::OnKillFocus(pNewWnd);
}

void CDurationEdit::OnEnable(BOOL bEnable)
{
    if (m_spin.GetSafeHwnd())
        m_spin.EnableWindow(bEnable);
    // Enabling does not bring the text back; SetDuration does.
    if (!bEnable) {
        m_bSettingText = true;
        SetWindowText("");
        m_bSettingText = false;
    }
    CEdit::OnEnable(bEnable);
}

void CDurationEdit::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (m_spin.GetSafeHwnd())
        m_spin.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    CEdit::OnShowWindow(bShow, nStatus);
}

LRESULT CDurationEdit::OnSpinStep(WPARAM wParam, LPARAM)
{
    ReadBack();
    const double low = m_bAllowNegative ? -kDurationLimit : 0.0;
    // The cast restores the sign of a downward step. With negatives not allowed, 0.5 stepped down
    // by 1 stops at 0.
    m_dValue = std::clamp(m_dValue + static_cast<int>(wParam), low, kDurationLimit);
    CString text;
    GetWindowText(text);
    // Stepping drops the estimated mark, and the unit stays the one in the text.
    m_nFormat = m_formatter.ParseUnit(m_dValue, text) & ~DF_ESTIMATED;
    WriteText();
    NotifyParent();
    return 0;
}
