/*
 * Runs the working-time calendar dialog: five rows of from and to boxes edit the days or weekday
 * headers selected in the month grid. Given a project calendar it edits that one against a default
 * read from file; given none, it edits the default file's calendar in a table of its own. A
 * selection fills the boxes, typing sets m_bTimesEdited, and CommitEditedTimes checks the boxes
 * and stores them before the selection or the dialog goes away. Changes go to m_pWorking, a copy
 * made at the first change, which OnOK writes back. With a project calendar, undo stays off from
 * construction until OK or Cancel.
 */
#include "tasks/CalendarDlg.h"

#include "document/MindMapCreator.h"
#include "exchange/XMLFileBrowser.h"
#include "res/TasksRes.h"
#include "tasks/CalendarFile.h"

#include <NdBase/Calendar.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/POM.h>
#include <Vault/UndoManager.h>

#include <cstdlib>

namespace {

// The same index in both arrays means the same row, so loops over the rows read index i of each as
// one period.
const UINT kCalendarDlgFrom[5] = {IDC_CAL_FROM1, IDC_CAL_FROM2, IDC_CAL_FROM3, IDC_CAL_FROM4,
                                  IDC_CAL_FROM5};
const UINT kCalendarDlgTo[5] = {IDC_CAL_TO1, IDC_CAL_TO2, IDC_CAL_TO3, IDC_CAL_TO4, IDC_CAL_TO5};

bool CalendarDlgIsPeriodBox(UINT nID)
{
    for (int i = 0; i < 5; ++i)
        if (nID == kCalendarDlgFrom[i] || nID == kCalendarDlgTo[i])
            return true;
    return false;
}

CString CalendarDlgText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// Cells hold a date, not a pointer to a day. That is why a selection made on the original calendar
// can still be looked up in the working copy later.
CTimeTask CalendarDlgDate(const CCalendarDayCell& cell)
{
    return CTimeTask(cell.year, cell.month, cell.day, 0, 0, 0);
}

// Two missing days count as equal, while one missing day differs from one that exists.
bool CalendarDlgSamePeriods(CWeekDay* pDay, CWeekDay* pOther)
{
    if (!pDay || !pOther)
        return pDay == pOther;
    return !(pDay->GetWorkingTimes() != pOther->GetWorkingTimes());
}

} // namespace

BEGIN_MESSAGE_MAP(CCalendarDlg, EDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_BN_CLICKED(IDC_CAL_CLEAR, OnClear)
ON_BN_CLICKED(IDC_CAL_SET_DEFAULT, OnSetDefault)
ON_BN_CLICKED(IDC_CAL_SAVE_DEFAULT, OnSaveDefault)
ON_BN_CLICKED(IDC_CAL_RESTORE_DEFAULT, OnRestoreDefault)
ON_BN_CLICKED(IDC_CAL_IMPORT, OnImport)
ON_BN_CLICKED(IDC_CAL_EXPORT, OnExport)
END_MESSAGE_MAP()

CCalendarDlg::CCalendarDlg(CCalendar* pProjectCalendar, CWnd* pParent)
    : EDialog(IDD_CALENDAR, pParent, IDC_CAL_HELP, 70)
    , m_pProjectCalendar(pProjectCalendar)
    , m_strDefaultPath(GetDefaultCalendarPath())
{
    // Both scratch calendars live in the project's own table here, so undo has to be off before
    // NewCalendar runs, and DestroyCalendars must delete them again.
    if (m_pProjectCalendar) {
        m_pTable = m_pProjectCalendar->GetPOM();
        // The dialog's scratch calendars are no change of the map.
        if (auto* pUndo = dynamic_cast<CUndoManager*>(m_pTable))
            pUndo->DisableUndo();
        m_pTarget = m_pProjectCalendar;
        m_pDefault = NewCalendar();
        if (m_pDefault && !ReadCalendarFile(m_pDefault, m_strDefaultPath))
            m_pDefault->CreateCalendar("Standard", nullptr);
        // A file can read well and still hold no week, so the check runs after either way of
        // filling the calendar.
        EnsureWeek(m_pDefault);
    } else {
        // The table keeps working with the creator it is given here, so the creator is made first
        // and released last.
        m_pOwnCreator = std::make_unique<CMindMapCreator>();
        m_pOwnTable = std::make_unique<CPOM>(m_pOwnCreator.get());
        m_pTable = m_pOwnTable.get();
        m_pTarget = NewCalendar();
        if (m_pTarget && !ReadCalendarFile(m_pTarget, m_strDefaultPath))
            m_pTarget->CreateCalendar("Standard", nullptr);
        EnsureWeek(m_pTarget);
        // The comparison calendar is a clone of what was just loaded, so the grid compares edits
        // with the state at opening.
        m_pDefault =
            m_pTarget ? dynamic_cast<CCalendar*>(m_pTarget->CloneObject(nullptr)) : nullptr;
    }
}

CCalendarDlg::~CCalendarDlg()
{
    DestroyCalendars();
}

// Gives the copy that edits may write to, making it on the first call and handing back the same
// one later. The result is null without a target or when cloning fails, and callers must then
// change nothing.
CCalendar* CCalendarDlg::EnsureWorkingCopy()
{
    if (m_pWorking || !m_pTarget)
        return m_pWorking;
    // Copying a calendar of thousands of days costs more than the rest of opening: it waits
    // for the first change, and until then the dialog shows the calendar itself.
    m_pWorking = dynamic_cast<CCalendar*>(m_pTarget->CloneObject(nullptr));
    // The grid must read the copy from now on; otherwise it would go on showing the unedited
    // calendar.
    if (m_pWorking)
        m_grid.SetCalendarCopy(m_pWorking);
    return m_pWorking;
}

CCalendar* CCalendarDlg::NewCalendar()
{
    return m_pTable ? dynamic_cast<CCalendar*>(m_pTable->CreateObject("CCalendar", ID_NULL_OBJECT))
                    : nullptr;
}

// Deletes the scratch calendars, and the private table where there is one. m_bDestroyed makes a
// second call do nothing. A project's m_pTarget is left alone because it belongs to the project.
void CCalendarDlg::DestroyCalendars()
{
    if (m_bDestroyed || !m_pTable)
        return;
    m_bDestroyed = true;
    // OnOK and OnCancel have switched undo on again by now, so it goes off once more; the
    // deletions would otherwise be seen as changes of the map.
    auto* pUndo = m_pProjectCalendar ? dynamic_cast<CUndoManager*>(m_pTable) : nullptr;
    if (pUndo)
        pUndo->DisableUndo();
    if (m_pWorking)
        m_pWorking->Delete();
    if (m_pDefault)
        m_pDefault->Delete();
    m_pWorking = nullptr;
    m_pDefault = nullptr;
    if (pUndo)
        pUndo->EnableUndo(true);
    if (!m_pProjectCalendar) {
        if (m_pTarget)
            m_pTarget->Delete();
        m_pTarget = nullptr;
        // The table goes before the creator it was built with.
        m_pOwnTable.reset();
        m_pOwnCreator.reset();
    }
}

CString CCalendarDlg::GetDefaultCalendarPath()
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::GetDefaultCalendarPath();
}

bool CCalendarDlg::ReadCalendarFile(CCalendar* pCalendar, const CString& path, const CString& xsl)
{
    return ::ReadCalendarFile(pCalendar, path, xsl);
}

bool CCalendarDlg::WriteCalendarFile(CCalendar* pCalendar, const CString& path)
{
    return ::WriteCalendarFile(pCalendar, path);
}

// Asks for a file to open or to save, and returns false on cancel with path and xsl untouched.
// Only opening can yield a stylesheet, so saving empties xsl.
bool CCalendarDlg::AskFile(BOOL bOpen, CString& path, CString& xsl)
{
    CString folder =
        AfxGetApp() ? AfxGetApp()->GetProfileString("Options", "DefaultDirectory", "") : CString();
    if (bOpen) {
        CXMLFileBrowser dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, this,
                               CalendarDlgText(IDS_CAL_FILE_FILTER));
        // The dialog structure stores just the pointer, so folder has to outlive DoModal; that is
        // why it is declared outside this block.
        dialog.m_ofn.lpstrInitialDir = folder;
        if (dialog.DoModal() != IDOK)
            return false;
        path = dialog.GetPathName();
        xsl = dialog.GetSelectedXsl();
        return true;
    }
    const CString name = CalendarDlgText(IDS_CAL_FILE_NAME);
    CFileDialog dialog(FALSE, "cal", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       CalendarDlgText(IDS_CAL_FILE_FILTER), this);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    xsl.Empty();
    return true;
}

// Replaces the contents of the calendar with those of a file. The old children go first so that
// old and new days do not mix, and a clone taken beforehand brings them back if needed. Monday's
// default day serves as the test for whether a week was read.
bool CCalendarDlg::ImportInto(CCalendar* pCalendar, const CString& path, const CString& xsl)
{
    if (!pCalendar)
        return false;
    // A file that does not read, or holds no calendar, leaves the calendar as it was rather
    // than emptied.
    auto* pBefore = dynamic_cast<CCalendar*>(pCalendar->CloneObject(nullptr));
    pCalendar->DeleteAllChildren();
    const bool bRead = ReadCalendarFile(pCalendar, path, xsl);
    if ((!bRead || !pCalendar->GetDefaultDay(DT_MONDAY)) && pBefore)
        pCalendar->Init(pBefore);
    // The clone sits in the same table as the calendar and would stay there if it were not
    // deleted.
    if (pBefore)
        pBefore->Delete();
    // A file without a calendar leaves no week to show; the standard one stands in.
    EnsureWeek(pCalendar);
    return bRead;
}

void CCalendarDlg::OnImport()
{
    CommitEditedTimes();
    CString path;
    CString xsl;
    if (!AskFile(TRUE, path, xsl))
        return;
    // The copy is made only after a file was chosen, so a cancelled import costs nothing. A null
    // copy makes ImportInto return false and ends in the same message.
    if (!ImportInto(EnsureWorkingCopy(), path, xsl))
        MessageBox(CalendarDlgText(IDS_CAL_IMPORT_FAILED), nullptr, MB_OK | MB_ICONSTOP);
    // The rebuild comes first because the two calls after it read the selection from the new
    // cells. With nothing selected they blank the boxes and disable the default check.
    Rebuild();
    LoadBoxes();
    UpdateDefaultCheck();
}

void CCalendarDlg::OnExport()
{
    // Typed times are stored first so that the exported file contains them.
    CommitEditedTimes();
    CString path;
    CString xsl;
    if (!AskFile(FALSE, path, xsl))
        return;
    if (!WriteCalendarFile(GetShownCalendar(), path))
        MessageBox(CalendarDlgText(IDS_CAL_EXPORT_FAILED), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void CCalendarDlg::EnsureWeek(CCalendar* pCalendar)
{
    if (pCalendar && !pCalendar->GetDefaultDay(DT_MONDAY))
        pCalendar->CreateCalendar("Standard", nullptr);
}

// Turns box text into a time of day. Empty text is valid and leaves the time unset; "8" gives
// 8:00, "8:30" gives 8:30, and "24:00" is allowed as the end of a day.
bool CCalendarDlg::ParseTime(const CString& text, Time& time)
{
    time = Time();
    if (text.IsEmpty())
        return true;
    // In ASCII ':' comes directly after '9', so this one range admits just the digits and the
    // colon. Signs, spaces and letters are refused before atoi could skip or misread them.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > ':')
            return false;
    const int nColon = text.Find(':');
    const int hour = std::atoi(text.Left(nColon < 0 ? text.GetLength() : nColon));
    const int minute = nColon < 0 ? 0 : std::atoi(text.Mid(nColon + 1));
    // Only a time of day: "25:00" and "8:75" are no other times.
    if (hour > 24 || minute > 59 || (hour == 24 && minute != 0))
        return false;
    time.hour = hour;
    time.minute = minute;
    return true;
}

CString CCalendarDlg::FormatTime(const Time& time)
{
    CString text;
    if (time.IsSet())
        text.Format("%02d:%02d", time.hour, time.minute);
    return text;
}

// Checks that the rows run in time order without overlap. After 08:00-12:00 a row 11:00-15:00
// fails, since it starts before the previous end, while 12:00-15:00 passes because touching
// periods are allowed.
bool CCalendarDlg::ValidatePeriods(const Periods& periods)
{
    int previousEnd = 0;
    for (const Period& period : periods) {
        const int start = period.from.Seconds();
        const int end = period.to.Seconds();
        if (start > 0 && (start < previousEnd || end < start || end == 0))
            return false;
        previousEnd = end;
    }
    return true;
}

BOOL CCalendarDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    m_grid.SetMonth(CTimeTask(COleDateTime::GetCurrentTime()));
    if (IsDefaultMode()) {
        SetWindowText(CalendarDlgText(IDS_CAL_DEFAULT_CAPTION));
        for (UINT nID : {IDC_CAL_SAVE_DEFAULT, IDC_CAL_RESTORE_DEFAULT})
            if (CWnd* pButton = GetDlgItem(nID))
                pButton->ShowWindow(SW_HIDE);
        SetDlgItemText(IDOK, CalendarDlgText(IDS_CAL_SAVE));
    }
    m_grid.SetCalendars(GetShownCalendar(), m_pDefault);
    CPoint topLeft(0, 0);
    // The placeholder only supplies the position. Its rectangle comes in screen coordinates and
    // has to be converted, as the grid is created as a child of this dialog.
    if (CWnd* pPlace = GetDlgItem(IDC_CAL_GRID_PLACE)) {
        CRect place;
        pPlace->GetWindowRect(&place);
        ScreenToClient(&place);
        topLeft = place.TopLeft();
        pPlace->ShowWindow(SW_HIDE);
    }
    m_grid.Create(this, topLeft);
    // The legend's controls only give the places that OnPaint fills.
    for (UINT nID : {IDC_CAL_SWATCH_WORKING, IDC_CAL_SWATCH_OFF, IDC_CAL_SWATCH_CHANGED})
        if (CWnd* pSwatch = GetDlgItem(static_cast<int>(nID)))
            pSwatch->ShowWindow(SW_HIDE);
    // No cell is selected yet, so typed times would have no day to go to.
    EnableBoxes(false);
    UpdateDefaultCheck();
    return TRUE;
}

void CCalendarDlg::EnableBoxes(bool bEnable)
{
    for (int i = 0; i < 5; ++i)
        for (UINT nID : {kCalendarDlgFrom[i], kCalendarDlgTo[i]})
            if (CWnd* pBox = GetDlgItem(nID))
                pBox->EnableWindow(bEnable);
    if (CWnd* pClear = GetDlgItem(IDC_CAL_CLEAR))
        pClear->EnableWindow(bEnable);
}

// Fills the rows from the first selected cell alone, even when several are selected. A header
// shows its weekday's template, a date the day that applies to it.
void CCalendarDlg::LoadBoxes()
{
    const std::vector<CCalendarDayCell*> selected = m_grid.GetSelectedCells();
    CWeekDay* pDay = nullptr;
    if (CCalendar* pShown = GetShownCalendar(); !selected.empty() && pShown) {
        const CCalendarDayCell& first = *selected.front();
        pDay = first.IsHeader() ? pShown->GetDefaultDay(static_cast<DayType>(first.weekday))
                                : pShown->GetDay(CalendarDlgDate(first));
    }
    size_t i = 0;
    if (pDay) {
        for (CWorkingTime* pPeriod : pDay->GetWorkingTimes()) {
            if (i >= 5)
                break;
            CTimeTask start = pPeriod->GetStartTime();
            CTimeTask end = pPeriod->GetEndTime();
            // Times are seconds from midnight: 30600 gives 30600 / 3600 = 8 and 1800 / 60 = 30,
            // shown as "08:30". A day's end of 86400 gives "24:00", which ParseTime accepts back.
            const auto seconds = [](CTimeTask t) { return static_cast<int>(t.GetTime()); };
            SetDlgItemText(kCalendarDlgFrom[i],
                           FormatTime({seconds(start) / 3600, seconds(start) % 3600 / 60}));
            SetDlgItemText(kCalendarDlgTo[i],
                           FormatTime({seconds(end) / 3600, seconds(end) % 3600 / 60}));
            ++i;
        }
    }
    // Carries on from where the periods ended, so rows left from the previous selection are
    // blanked. With no day at all, i is still 0 and every row is cleared.
    for (; i < 5; ++i) {
        SetDlgItemText(kCalendarDlgFrom[i], "");
        SetDlgItemText(kCalendarDlgTo[i], "");
    }
}

// Stops at the first box that does not parse, so after false the periods may be partly filled and
// must not be used.
bool CCalendarDlg::ReadBoxes(Periods& periods)
{
    CString text;
    for (int i = 0; i < 5; ++i) {
        GetDlgItemText(kCalendarDlgFrom[i], text);
        if (!ParseTime(text, periods[i].from))
            return false;
        GetDlgItemText(kCalendarDlgTo[i], text);
        if (!ParseTime(text, periods[i].to))
            return false;
    }
    return true;
}

// Replaces the day's periods instead of adding to them; a row without a start is skipped. pDay
// must not be null.
void CCalendarDlg::SetPeriods(CWeekDay* pDay, const Periods& periods)
{
    pDay->DeleteAllChildren();
    for (const Period& period : periods)
        if (period.from.IsSet())
            pDay->AddWorkingTime(period.from.hour, period.from.minute, period.to.hour,
                                 period.to.minute);
}

// Builds the periods as real working times in a scratch day and compares the two lists. Both sides
// have then gone through AddWorkingTime, so rows that it drops do not count as a difference.
bool CCalendarDlg::Differs(CWeekDay* pDay, const Periods& periods)
{
    CPOM* pTable = pDay->GetPOM();
    auto* pScratch = pTable ? pTable->CreateTypedObject<CWeekDay>("CWeekDay") : nullptr;
    // Without a scratch day nothing can be compared; reporting a difference makes the caller write
    // the periods instead of dropping them.
    if (!pScratch)
        return true;
    SetPeriods(pScratch, periods);
    const bool bDiffers = pScratch->GetWorkingTimes() != pDay->GetWorkingTimes();
    pScratch->Delete();
    return bDiffers;
}

// Looks at the shown calendar without touching it, so ApplyPeriods can decide whether a working
// copy is needed at all.
bool CCalendarDlg::ChangesAnyDay(const Periods& periods)
{
    CCalendar* pShown = GetShownCalendar();
    if (!pShown)
        return false;
    for (CCalendarDayCell* pCell : m_grid.GetSelectedCells()) {
        CWeekDay* pDay = pCell->IsHeader()
                             ? pShown->GetDefaultDay(static_cast<DayType>(pCell->weekday))
                             : pShown->GetDay(CalendarDlgDate(*pCell));
        if (pDay && Differs(pDay, periods))
            return true;
    }
    return false;
}

// Writes the periods to every selected cell whose day differs from them. A header changes its
// weekday's template; a date gets an exception of its own, or has its existing one changed.
void CCalendarDlg::ApplyPeriods(const Periods& periods)
{
    // Boxes reloaded while one has the focus count as typed: what changes no day makes no copy.
    if (!ChangesAnyDay(periods) || !EnsureWorkingCopy())
        return;
    for (CCalendarDayCell* pCell : m_grid.GetSelectedCells()) {
        if (pCell->IsHeader()) {
            CWeekDay* pTemplate = m_pWorking->GetDefaultDay(static_cast<DayType>(pCell->weekday));
            if (pTemplate && Differs(pTemplate, periods))
                SetPeriods(pTemplate, periods);
            continue;
        }
        const CTimeTask date = CalendarDlgDate(*pCell);
        CWeekDay* pDay = m_pWorking->GetDay(date);
        if (!pDay || !Differs(pDay, periods))
            continue;
        // A day that is not an exception comes from the weekday's template. Writing to it would
        // change that weekday throughout the calendar, so the date gets a new exception instead.
        if (pDay->GetDayType() != DT_EXCEPTION) {
            CPOM* pTable = m_pWorking->GetPOM();
            auto* pException = pTable ? pTable->CreateTypedObject<CWeekDay>("CWeekDay") : nullptr;
            if (!pException)
                continue;
            pException->SetTime(date.GetTime());
            SetPeriods(pException, periods);
            // A refused day was not taken over by the calendar, so it is deleted here.
            if (!m_pWorking->AddDay(pException))
                pException->Delete();
            continue;
        }
        // An exception that matches its weekday takes the periods in place as well: the
        // day keeps what the user typed for it.
        SetPeriods(pDay, periods);
    }
}

// Stores typed times in the selected cells. It returns false only when the boxes hold invalid
// times, which OnOK uses to stay open. It must run while the old selection still stands, because
// ApplyPeriods writes to the cells selected at that moment.
bool CCalendarDlg::CommitEditedTimes()
{
    if (!m_bTimesEdited || m_grid.GetSelectedCells().empty())
        return true;
    m_bTimesEdited = false;
    Periods periods;
    if (!ReadBoxes(periods) || !ValidatePeriods(periods)) {
        // Owned by this dialog: a box owned by the window under it ended both dialogs.
        MessageBox(CalendarDlgText(IDS_CAL_INVALID_TIMES), nullptr, MB_OK | MB_ICONEXCLAMATION);
        // Puts the stored times back in place of the invalid ones.
        LoadBoxes();
        return false;
    }
    ApplyPeriods(periods);
    Rebuild();
    return true;
}

void CCalendarDlg::Rebuild()
{
    m_grid.BuildCells();
    // Invalidate needs an existing window, and the same holds for the dialog's controls below.
    if (m_grid.GetSafeHwnd())
        m_grid.Invalidate();
    // The new cells are unselected: boxes left open would take times that go nowhere.
    if (GetSafeHwnd())
        EnableBoxes(!m_grid.GetSelectedCells().empty());
}

// The check is on when every selected cell is at its default. It is then disabled, since there is
// nothing left to reset; it can be clicked only while some cell differs.
void CCalendarDlg::UpdateDefaultCheck()
{
    auto* pCheck = static_cast<CButton*>(GetDlgItem(IDC_CAL_SET_DEFAULT));
    if (!pCheck)
        return;
    const std::vector<CCalendarDayCell*> selected = m_grid.GetSelectedCells();
    CCalendar* pShown = GetShownCalendar();
    if (selected.empty() || !pShown || !m_pDefault) {
        pCheck->SetCheck(BST_UNCHECKED);
        pCheck->EnableWindow(FALSE);
        return;
    }
    bool bAllDefault = true;
    for (CCalendarDayCell* pCell : selected) {
        const CTimeTask date = CalendarDlgDate(*pCell);
        if (pCell->IsHeader()) {
            CWeekDay* pTemplate = pShown->GetDefaultDay(static_cast<DayType>(pCell->weekday));
            bAllDefault = CalendarDlgSamePeriods(pTemplate, m_pDefault->GetDay(date));
        } else {
            CWeekDay* pDay = pShown->GetDay(date);
            // A date is at its default when it has no exception. An exception with the same hours
            // as its weekday still counts as changed.
            bAllDefault = pDay && pDay->GetDayType() != DT_EXCEPTION;
        }
        if (!bAllDefault)
            break;
    }
    pCheck->SetCheck(bAllDefault ? BST_CHECKED : BST_UNCHECKED);
    pCheck->EnableWindow(!bAllDefault);
}

// Focus moves to OK first, so that boxes reloaded afterwards do not have it and OnCommand does not
// take the reload for typing. Then the typed times go to the selection that is about to be
// replaced.
void CCalendarDlg::OnSelectionStart()
{
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->SetFocus();
    CommitEditedTimes();
}

void CCalendarDlg::OnSelectionDone()
{
    EnableBoxes(!m_grid.GetSelectedCells().empty());
    LoadBoxes();
    UpdateDefaultCheck();
}

void CCalendarDlg::OnMonthChanged(CTimeTask)
{
    EnableBoxes(!m_grid.GetSelectedCells().empty());
    LoadBoxes();
    UpdateDefaultCheck();
}

// Catches EN_CHANGE of all ten boxes in one place, then passes the message on so that the message
// map still works.
BOOL CCalendarDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (HIWORD(wParam) == EN_CHANGE && CalendarDlgIsPeriodBox(nID)) {
        // Only typing counts; the dialog's own reloads do not.
        CWnd* pBox = GetDlgItem(static_cast<int>(nID));
        CWnd* pFocus = GetFocus();
        if (pBox && pFocus && pFocus->GetSafeHwnd() == pBox->GetSafeHwnd())
            m_bTimesEdited = true;
    }
    return EDialog::OnCommand(wParam, lParam);
}

// A click on the dialog's own surface also ends editing, just as a click in the grid does.
void CCalendarDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    OnSelectionStart();
    EDialog::OnLButtonDown(nFlags, point);
}

void CCalendarDlg::OnClear()
{
    Periods cleared;
    for (int i = 0; i < 5; ++i) {
        SetDlgItemText(kCalendarDlgFrom[i], "00:00");
        SetDlgItemText(kCalendarDlgTo[i], "00:00");
        cleared[i].from = {0, 0};
        cleared[i].to = {0, 0};
    }
    // No period survives 00:00-00:00, so the selection becomes non-working.
    ApplyPeriods(cleared);
    // The cleared times are applied already, so anything typed earlier must not be stored by the
    // next commit.
    m_bTimesEdited = false;
    UpdateDefaultCheck();
    Rebuild();
    LoadBoxes();
}

void CCalendarDlg::OnSetDefault()
{
    CommitEditedTimes();
    if (m_pDefault && !m_grid.GetSelectedCells().empty() && EnsureWorkingCopy()) {
        for (CCalendarDayCell* pCell : m_grid.GetSelectedCells()) {
            if (pCell->IsHeader()) {
                const auto type = static_cast<DayType>(pCell->weekday);
                // A header takes over the default calendar's template for the same weekday.
                if (CWeekDay* pTemplate = m_pWorking->GetDefaultDay(type))
                    pTemplate->Init(m_pDefault->GetDefaultDay(type));
                continue;
            }
            CWeekDay* pDay = m_pWorking->GetDay(CalendarDlgDate(*pCell));
            // Deleting the exception is the reset: the date falls back to its weekday, which is
            // what UpdateDefaultCheck tests for.
            if (pDay && pDay->GetDayType() == DT_EXCEPTION && m_pWorking->GetPOM())
                pDay->Delete();
        }
    }
    UpdateDefaultCheck();
    Rebuild();
    LoadBoxes();
}

void CCalendarDlg::OnSaveDefault()
{
    CommitEditedTimes();
    if (!WriteCalendarFile(GetShownCalendar(), m_strDefaultPath)) {
        MessageBox(CalendarDlgText(IDS_CAL_EXPORT_FAILED), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The comparison calendar follows only after the file was written, so the marks rebuilt below
    // match what is on disk.
    if (m_pDefault)
        m_pDefault->Init(GetShownCalendar());
    Rebuild();
}

void CCalendarDlg::OnRestoreDefault()
{
    CommitEditedTimes();
    // The default goes into the working copy, not the project's calendar, so Cancel still discards
    // it.
    ImportInto(EnsureWorkingCopy(), m_strDefaultPath, CString());
    Rebuild();
    LoadBoxes();
    UpdateDefaultCheck();
}

// Invalid times or a failed write keep the dialog open, so the edits are not lost.
void CCalendarDlg::OnOK()
{
    if (!CommitEditedTimes())
        return;
    if (IsDefaultMode()) {
        if (!WriteCalendarFile(GetShownCalendar(), m_strDefaultPath)) {
            MessageBox(CalendarDlgText(IDS_CAL_EXPORT_FAILED), nullptr, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    } else {
        // Undo must be back on before Init, so that the change to the project's calendar is not
        // made while undo is disabled.
        if (auto* pUndo = dynamic_cast<CUndoManager*>(m_pTable))
            pUndo->EnableUndo(true);
        // Nothing edited, nothing to hand back: the project's calendar stays as it is.
        if (m_pWorking)
            m_pTarget->Init(m_pWorking);
    }
    EndDialog(IDOK);
}

void CCalendarDlg::OnCancel()
{
    // Edits exist only in the working copy, so there is nothing to roll back; undo just has to be
    // switched on again for the project.
    if (!IsDefaultMode())
        if (auto* pUndo = dynamic_cast<CUndoManager*>(m_pTable))
            pUndo->EnableUndo(true);
    EndDialog(IDCANCEL);
}

void CCalendarDlg::OnPaint()
{
    CPaintDC dc(this);
    // Declared after dc, the graphics object is destroyed before the device context it draws on.
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    const struct
    {
        UINT nID;
        bool bWorking;
        bool bChanged;
    } swatches[] = {{IDC_CAL_SWATCH_WORKING, true, false},
                    {IDC_CAL_SWATCH_OFF, false, false},
                    {IDC_CAL_SWATCH_CHANGED, true, true}};
    for (const auto& swatch : swatches) {
        CWnd* pSwatch = GetDlgItem(static_cast<int>(swatch.nID));
        if (!pSwatch)
            continue;
        CRect rect;
        pSwatch->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Each swatch is drawn as a made-up cell through the grid's own painter, so the legend
        // keeps matching the grid when PaintCell changes.
        CCalendarDayCell cell;
        cell.x = rect.left;
        cell.y = rect.top;
        cell.width = rect.Width();
        cell.height = rect.Height();
        cell.working = swatch.bWorking;
        cell.sameAsDefault = !swatch.bChanged;
        CCalendarDaysDlg::PaintCell(graphics, cell);
    }
}
