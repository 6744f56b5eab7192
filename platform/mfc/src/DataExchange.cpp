/*
 * Moves values between dialog controls and variables, in the direction given by
 * m_bSaveAndValidate, and checks their ranges. UpdateData builds a CDataExchange and calls
 * DoDataExchange, where DDX functions find a control through PrepareCtrl or PrepareEditCtrl and
 * then read or write it. DDV functions take no control argument: they rely on the one recorded
 * last, so each belongs directly after the DDX call for its value. A failed parse or check shows a
 * message and calls Fail, which returns the focus to that control and throws; UpdateData catches
 * the exception and returns FALSE.
 */
#include "afxdlg.h"
#include "afxwnd.h"
#include "internal/WndAccess.h"

#include <windows.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Messages and styles of the basic controls, in Windows' values.
constexpr UINT kBmGetCheck = 0x00F0;
constexpr UINT kBmSetCheck = 0x00F1;
constexpr UINT kEmSetSel = 0x00B1;
constexpr UINT kEmLimitText = 0x00C5;
constexpr UINT kLbSetCurSel = 0x0186;
constexpr UINT kLbGetCurSel = 0x0188;
constexpr UINT kLbGetText = 0x0189;
constexpr UINT kLbGetTextLen = 0x018A;
constexpr UINT kLbSelectString = 0x018C;
constexpr UINT kLbFindStringExact = 0x01A2;
constexpr UINT kCbGetCurSel = 0x0147;
constexpr UINT kCbGetLbText = 0x0148;
constexpr UINT kCbGetLbTextLen = 0x0149;
constexpr UINT kCbSelectString = 0x014D;
constexpr UINT kCbSetCurSel = 0x014E;
constexpr UINT kCbFindStringExact = 0x0158;
// The combo box type is a two-bit field, not separate flags, so it must be masked and compared as
// a whole.
constexpr DWORD kCbsTypeMask = 0x0003;
constexpr DWORD kCbsDropDownList = 0x0003;
constexpr UINT kDlgcRadioButton = 0x0040;
constexpr int kSbCtl = 2;
constexpr UINT kMbIconExclamation = 0x00000030;

CString WindowText(HWND hWnd)
{
    CString text;
    CWnd(hWnd).GetWindowText(text);
    return text;
}

// Setting an unchanged text would still notify and repaint.
void SetWindowTextIfChanged(HWND hWnd, LPCTSTR lpszNew)
{
    // Reads the current text first and writes on a difference alone, which also leaves the caret
    // and selection in an unchanged edit control alone.
    if (WindowText(hWnd) != lpszNew)
        ::SetWindowText(hWnd, lpszNew);
}

// Does not return: Fail throws. The callers depend on this and use the parsed value after the call
// without another test.
void FailWithPrompt(CDataExchange* pDX, UINT nIDPrompt)
{
    AfxMessageBox(nIDPrompt, kMbIconExclamation, nIDPrompt);
    pDX->Fail();
}

// Whole-text parse: blanks around the number are allowed, anything else is not.
bool ParseSigned(const CString& text, long long minValue, long long maxValue, long long& value)
{
    const char* p = text;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a good number.
    errno = 0;
    const long long parsed = std::strtoll(p, &end, 10);
    // end == p means no digits were read, which also covers an empty control.
    if (end == p || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // "12 " passes and "12x" fails at the x. With limits 0 and 255, "300" parses but is refused
    // here. value is written on success alone.
    if (*end != '\0' || parsed < minValue || parsed > maxValue)
        return false;
    value = parsed;
    return true;
}

bool ParseUnsigned(const CString& text, unsigned long long maxValue, unsigned long long& value)
{
    const char* p = text;
    // Blanks are skipped by hand so that the sign test below sees the first real character.
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '-')
        return false; // strtoull would wrap it round
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(p, &end, 10);
    if (end == p || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || parsed > maxValue)
        return false;
    value = parsed;
    return true;
}

// Follows the integer parsers but has no limits; ERANGE refuses numbers a double cannot hold, such
// as "1e400". The decimal point is that of the current C locale.
bool ParseReal(const CString& text, double& value)
{
    const char* p = text;
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(p, &end);
    if (end == p || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    value = parsed;
    return true;
}

template <typename T>
void TextSigned(CDataExchange* pDX, int nIDC, T& value, long long minValue, long long maxValue,
                UINT nIDPrompt)
{
    // PrepareEditCtrl comes first in both directions, since Fail and a following DDV need to know
    // the control.
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        if (!ParseSigned(WindowText(hWndCtrl), minValue, maxValue, parsed))
            FailWithPrompt(pDX, nIDPrompt);
        // The cast loses nothing, as the callers pass limits that fit T. On a failed parse this
        // line is not reached and the member keeps its old value.
        value = static_cast<T>(parsed);
    } else {
        // A 64-bit number needs at most 20 characters with its sign, plus the terminator.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
        SetWindowTextIfChanged(hWndCtrl, buffer);
    }
}

// Counterpart of TextSigned for types whose upper values do not fit a long long. It needs no lower
// limit, as the parser refuses a minus sign.
template <typename T>
void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long maxValue,
                  UINT nIDPrompt)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long parsed = 0;
        if (!ParseUnsigned(WindowText(hWndCtrl), maxValue, parsed))
            FailWithPrompt(pDX, nIDPrompt);
        value = static_cast<T>(parsed);
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(value));
        SetWindowTextIfChanged(hWndCtrl, buffer);
    }
}

void TextReal(CDataExchange* pDX, int nIDC, double& value, int nDigits)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // ParseReal writes value on success alone, so a bad entry leaves the caller's number as it
        // was.
        if (!ParseReal(WindowText(hWndCtrl), value))
            FailWithPrompt(pDX, AFX_IDP_PARSE_REAL);
    } else {
        char buffer[64];
        // nDigits counts significant digits, not decimals. A float 0.1 widened to double is
        // 0.10000000149..., but with 6 digits it shows as 0.1.
        std::snprintf(buffer, sizeof buffer, "%.*g", nDigits, value);
        SetWindowTextIfChanged(hWndCtrl, buffer);
    }
}

// The control of the latest PrepareCtrl call, whichever DDX function made it.
HWND LastControl(CDataExchange* pDX)
{
    return pDX->m_idLastControl;
}

void FailRange(CDataExchange* pDX, UINT nIDPrompt, const char* lpszMin, const char* lpszMax)
{
    CString prompt;
    // Puts the two limits into the prompt, so the user sees the permitted range. Like
    // FailWithPrompt, this ends in a throw.
    AfxFormatString2(prompt, nIDPrompt, lpszMin, lpszMax);
    AfxMessageBox(prompt, kMbIconExclamation, nIDPrompt);
    pDX->Fail();
}

// Tests while saving and does nothing while loading, so an out-of-range initial value can still be
// shown. Both limits are included.
void CheckSigned(CDataExchange* pDX, long long value, long long minVal, long long maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char lo[32], hi[32];
    std::snprintf(lo, sizeof lo, "%lld", minVal);
    std::snprintf(hi, sizeof hi, "%lld", maxVal);
    FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, lo, hi);
}

void CheckUnsigned(CDataExchange* pDX, unsigned long long value, unsigned long long minVal,
                   unsigned long long maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char lo[32], hi[32];
    std::snprintf(lo, sizeof lo, "%llu", minVal);
    std::snprintf(hi, sizeof hi, "%llu", maxVal);
    FailRange(pDX, AFX_IDP_PARSE_INT_RANGE, lo, hi);
}

void CheckReal(CDataExchange* pDX, double value, double minVal, double maxVal, int nDigits)
{
    // A NaN fails both comparisons and is therefore refused. Writing the test as value < minVal ||
    // value > maxVal would let it through.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    char lo[64], hi[64];
    std::snprintf(lo, sizeof lo, "%.*g", nDigits, minVal);
    std::snprintf(hi, sizeof hi, "%.*g", nDigits, maxVal);
    FailRange(pDX, AFX_IDP_PARSE_REAL_RANGE, lo, hi);
}

// Characters, not bytes: a limit of 5 admits "Größe".
int CharacterCount(const CString& value)
{
    int count = 0;
    for (const char* p = value; *p; ++p) {
        // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are
        // skipped. "Größe" has 7 bytes, of which 2 are such bytes, giving 5.
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// Serves list boxes and combo boxes alike; the caller passes the matching pair of length and text
// messages.
CString ListText(HWND hWndCtrl, UINT nGetLen, UINT nGetText, int nIndex)
{
    CString value;
    const int nLen = static_cast<int>(::SendMessage(hWndCtrl, nGetLen, nIndex, 0));
    // Covers both an error, reported as -1, and an empty item.
    if (nLen <= 0)
        return value;
    LPTSTR buffer = value.GetBufferSetLength(nLen);
    const int nGot = static_cast<int>(
        ::SendMessage(hWndCtrl, nGetText, nIndex, reinterpret_cast<LPARAM>(buffer)));
    // An error or an implausible length cuts the string to empty, so no unfilled buffer contents
    // are returned.
    value.ReleaseBuffer(nGot >= 0 && nGot <= nLen ? nGot : 0);
    return value;
}

} // namespace

// Returns TRUE when DoDataExchange ran to its end. Saving stops at the first failure, and members
// stored before it keep their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // Control notifications sent while the values move are not user changes.
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // The old window is kept and put back below, so a nested UpdateData for another window does
    // not lift the outer lockout.
    HWND hWndOldLockout = pState->m_hLockoutNotifyWindow;
    pState->m_hLockoutNotifyWindow = m_hWnd;
    BOOL bOK = FALSE;
    try {
        DoDataExchange(&dx);
        bOK = TRUE;
    } catch (CUserException* e) {
        e->Delete(); // the user was told
    } catch (CException* e) {
        // Other exceptions have not been shown yet, unlike the user exception above, so they
        // report themselves here.
        e->ReportError();
        e->Delete();
    }
    pState->m_hLockoutNotifyWindow = hWndOldLockout;
    return bOK;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate)
    , m_pDlgWnd(pDlgWnd)
{}

// Finds the control and records it for Fail and the DDV functions. A missing control throws, so
// callers need not test the result.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = platform::internal::WndAccess::FindChild(m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (!hWndCtrl)
        AfxThrowNotSupportedException(); // a DDX line names a control the template lacks
    m_idLastControl = hWndCtrl;
    // Cleared so that a flag left by an earlier edit control does not apply to this one.
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which resets the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Leaves by exception in either direction; focus moves just while saving, when there is an entry
// for the user to correct.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl && ::IsWindow(m_idLastControl)) {
        ::SetFocus(m_idLastControl);
        if (m_bEditLastControl)
            ::SendMessage(m_idLastControl, kEmSetSel, 0, -1);
    }
    AfxThrowUserException();
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    // A BYTE is exchanged as a number from 0 to 255, not as a character.
    TextSigned(pDX, nIDC, value, 0, 255, AFX_IDP_PARSE_BYTE);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    TextSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX, AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    TextSigned(pDX, nIDC, value, LONG_MIN, LONG_MAX, AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    // UINT_MAX as the limit keeps the cast back to UINT from dropping high bits.
    TextUnsigned(pDX, nIDC, value, UINT_MAX, AFX_IDP_PARSE_UINT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value)
{
    TextUnsigned(pDX, nIDC, value, ULLONG_MAX, AFX_IDP_PARSE_UINT);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    // Uses a double for the exchange; the float is written back while saving alone, so loading
    // leaves the member untouched.
    double d = value;
    TextReal(pDX, nIDC, d, FLT_DIG);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<float>(d);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    TextReal(pDX, nIDC, value, DBL_DIG);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(hWndCtrl);
    else
        SetWindowTextIfChanged(hWndCtrl, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    // Without a usable buffer nothing is exchanged, and the recorded control stays that of the
    // previous DDX call.
    if (!value || nMaxLen <= 0)
        return;
    // nMaxLen includes the terminator: a buffer of 10 receives at most 9 characters, and longer
    // text is cut off.
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        ::GetWindowText(hWndCtrl, value, nMaxLen);
    else
        SetWindowTextIfChanged(hWndCtrl, value);
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(hWndCtrl, kBmGetCheck, 0, 0));
    } else {
        // The states are 0 unchecked, 1 checked and 2 indeterminate. As value is a reference, the
        // correction also changes the caller's member.
        if (value < 0 || value > 2)
            value = 0; // not a check state: shown unchecked
        ::SendMessage(hWndCtrl, kBmSetCheck, static_cast<WPARAM>(value), 0);
    }
}

// Maps a group of radio buttons to one index. nIDC names the first button; the rest are reached
// through the window order, so that order sets the numbering.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // Stays -1 if no button is checked. While loading, -1 matches no index and so clears the whole
    // group.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int iButton = 0;
    // The group runs from nIDC to the next control with WS_GROUP.
    do {
        // Other controls inside the group are passed over without using up an index: with button,
        // label, button, the second button is 1.
        if (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & kDlgcRadioButton) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessage(hWndCtrl, kBmGetCheck, 0, 0) != 0)
                    value = iButton;
            } else {
                ::SendMessage(hWndCtrl, kBmSetCheck, iButton == value ? 1 : 0, 0);
            }
            ++iButton;
        }
        // The style test comes after this step, because the first button normally has WS_GROUP
        // itself and would end the loop at once.
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl && !(::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// -1 stands for no selection both ways: it is read when nothing is selected, and writing it clears
// the selection.
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWndCtrl, kLbGetCurSel, 0, 0));
    else
        ::SendMessage(hWndCtrl, kLbSetCurSel, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const int nIndex = static_cast<int>(::SendMessage(hWndCtrl, kLbGetCurSel, 0, 0));
        // Without a selection the value becomes empty rather than keeping its old text.
        value = nIndex >= 0 ? ListText(hWndCtrl, kLbGetTextLen, kLbGetText, nIndex) : CString();
    } else {
        ::SendMessage(hWndCtrl, kLbSelectString, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    }
}

// LB_SELECTSTRING, used by DDX_LBString, accepts an item that merely begins with the text, so
// "Red" may select "Reddish". Here the whole item must match, though case is still ignored.
void AFXAPI DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        DDX_LBString(pDX, nIDC, value);
        return;
    }
    const int nIndex =
        static_cast<int>(::SendMessage(hWndCtrl, kLbFindStringExact, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))));
    // With no match the present selection stays as it is.
    if (nIndex >= 0)
        ::SendMessage(hWndCtrl, kLbSetCurSel, static_cast<WPARAM>(nIndex), 0);
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWndCtrl, kCbGetCurSel, 0, 0));
    else
        ::SendMessage(hWndCtrl, kCbSetCurSel, static_cast<WPARAM>(index), 0);
}

namespace {

// Reads the window text for types with an edit part, where the user may have typed something not
// in the list. For a drop-down list it fetches the selected item instead.
CString ComboText(HWND hWndCtrl)
{
    if ((static_cast<DWORD>(::GetWindowLong(hWndCtrl, GWL_STYLE)) & kCbsTypeMask)
        != kCbsDropDownList)
        return WindowText(hWndCtrl); // the edit part
    const int nIndex = static_cast<int>(::SendMessage(hWndCtrl, kCbGetCurSel, 0, 0));
    return nIndex >= 0 ? ListText(hWndCtrl, kCbGetLbTextLen, kCbGetLbText, nIndex) : CString();
}

} // namespace

// Loading selects the first item that begins with value, so the text shown can be longer than the
// one passed in.
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ComboText(hWndCtrl);
        return;
    }
    // Not in the list: the text goes to the edit part (a drop-down list ignores it).
    if (::SendMessage(hWndCtrl, kCbSelectString, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)))
        == -1)
        SetWindowTextIfChanged(hWndCtrl, value);
}

// Differs from DDX_CBString when loading: an item must match in full, so a mere prefix goes to the
// edit part as typed text.
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ComboText(hWndCtrl);
        return;
    }
    const int nIndex =
        static_cast<int>(::SendMessage(hWndCtrl, kCbFindStringExact, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))));
    if (nIndex < 0)
        SetWindowTextIfChanged(hWndCtrl, value);
    else
        ::SendMessage(hWndCtrl, kCbSetCurSel, static_cast<WPARAM>(nIndex), 0);
}

// Exchanges the position alone. The range has to be set beforehand, because the scroll bar limits
// the position to it.
void AFXAPI DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ::GetScrollPos(hWndCtrl, kSbCtl);
    else
        ::SetScrollPos(hWndCtrl, kSbCtl, value, TRUE);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // DoDataExchange runs on each UpdateData, but a control is subclassed once; later passes stop
    // here and do not change the recorded control.
    if (rControl.m_hWnd)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl))
        AfxThrowNotSupportedException(); // the control already has an object
}

// While saving it checks the length. While loading it sets a typing limit on the edit control, if
// the preceding DDX call prepared one.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        // Exactly nChars characters are accepted.
        if (CharacterCount(value) > nChars) {
            char limit[16];
            std::snprintf(limit, sizeof limit, "%d", nChars);
            CString prompt;
            AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, limit);
            AfxMessageBox(prompt, kMbIconExclamation, AFX_IDP_PARSE_STRING_SIZE);
            pDX->Fail();
        }
    } else if (LastControl(pDX) && pDX->m_bEditLastControl) {
        ::SendMessage(LastControl(pDX), kEmLimitText, static_cast<WPARAM>(nChars), 0);
    }
}

void AFXAPI DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    // BYTE widens to unsigned long long without change, so the shared check serves here too.
    CheckUnsigned(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    CheckSigned(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckSigned(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    CheckSigned(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckUnsigned(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    CheckUnsigned(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal)
{
    CheckSigned(pDX, value, minVal, maxVal);
}

void AFXAPI DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal)
{
    // FLT_DIG matches the precision DDX_Text uses for a float, so the limits in the message look
    // like the numbers in the control.
    CheckReal(pDX, value, minVal, maxVal, FLT_DIG);
}

void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    CheckReal(pDX, value, minVal, maxVal, DBL_DIG);
}
