#pragma once

// The working-time calendar editor: a project's calendar (project mode) or the default
// calendar that new projects start from (default mode). All editing goes to a working copy, made
// at the first change, that OK hands back.

#include "tasks/CalendarDaysDlg.h"
#include "tasks/CalendarDlgInterface.h"

#include <winext/EDialog.h>

#include <array>
#include <memory>

class CCalendar;
class CMindMapCreator;
class CPOM;
class CWeekDay;

class CCalendarDlg : public EDialog, public CCalendarDlgInterface
{
public:
    /// A time of day as typed; (-1, -1) is "not set".
    struct Time
    {
        int hour = -1;
        int minute = -1;
        bool IsSet() const { return hour >= 0; }
        int Seconds() const { return hour * 3600 + minute * 60; }
    };
    struct Period
    {
        Time from;
        Time to;
    };
    using Periods = std::array<Period, 5>;

    /// The project's calendar, or null for the default calendar.
    explicit CCalendarDlg(CCalendar* pProjectCalendar, CWnd* pParent = nullptr);
    ~CCalendarDlg() override;

    BOOL OnInitDialog() override;
    void OnSelectionDone() override;
    void OnSelectionStart() override;
    void OnMonthChanged(CTimeTask month) override;
    /// Applies edited periods to the selection; false, with the boxes reloaded, when they are
    /// not valid.
    bool CommitEditedTimes();

    /// False for a character other than digits and ':' and for a time that is no time of day.
    static bool ParseTime(const CString& text, Time& time);
    static CString FormatTime(const Time& time);
    /// Each set period starts no earlier than the previous one ends and ends after it starts.
    static bool ValidatePeriods(const Periods& periods);
    /// UserDataPath + "Gantt/Default" + language + ".xml".
    static CString GetDefaultCalendarPath();

    bool IsDefaultMode() const { return m_pProjectCalendar == nullptr; }
    CCalendar* GetTarget() const { return m_pTarget; }
    /// Null until something is edited.
    CCalendar* GetWorkingCopy() const { return m_pWorking; }
    /// The working copy once made, else the calendar being edited.
    CCalendar* GetShownCalendar() const { return m_pWorking ? m_pWorking : m_pTarget; }
    CCalendar* GetDefaultCalendar() const { return m_pDefault; }
    CCalendarDaysDlg& GetGrid() { return m_grid; }

protected:
    virtual bool ReadCalendarFile(CCalendar* pCalendar, const CString& path,
                                  const CString& xsl = CString());
    virtual bool WriteCalendarFile(CCalendar* pCalendar, const CString& path);
    /// The file to import (bOpen) or export to, with the chosen filter's sheet; false when the
    /// user cancelled.
    virtual bool AskFile(BOOL bOpen, CString& path, CString& xsl);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnClear();
    afx_msg void OnSetDefault();
    afx_msg void OnSaveDefault();
    afx_msg void OnRestoreDefault();
    afx_msg void OnImport();
    afx_msg void OnExport();
    DECLARE_MESSAGE_MAP()

private:
    /// The periods typed in the ten boxes; false when a text is no time.
    bool ReadBoxes(Periods& periods);
    void ApplyPeriods(const Periods& periods);
    /// Whether the periods would change a selected day or weekday.
    bool ChangesAnyDay(const Periods& periods);
    /// True when the periods would change the day.
    bool Differs(CWeekDay* pDay, const Periods& periods);
    static void SetPeriods(CWeekDay* pDay, const Periods& periods);
    void LoadBoxes();
    void EnableBoxes(bool bEnable);
    void UpdateDefaultCheck();
    void Rebuild();
    /// A calendar the file left without its week gets the standard one.
    void EnsureWeek(CCalendar* pCalendar);
    /// The file in place of the calendar's days; a file that does not read, or holds no
    /// calendar, keeps them.
    bool ImportInto(CCalendar* pCalendar, const CString& path, const CString& xsl);
    /// The working copy, made from the target at the first call; every editing handler
    /// changes the calendar through it. Null without a target.
    CCalendar* EnsureWorkingCopy();
    CCalendar* NewCalendar();
    void DestroyCalendars();

    CCalendar* m_pProjectCalendar;
    CCalendar* m_pTarget = nullptr;
    CCalendar* m_pWorking = nullptr;
    CCalendar* m_pDefault = nullptr;
    CPOM* m_pTable = nullptr;
    std::unique_ptr<CMindMapCreator> m_pOwnCreator;
    std::unique_ptr<CPOM> m_pOwnTable;
    CString m_strDefaultPath;
    CCalendarDaysDlg m_grid;
    bool m_bTimesEdited = false;
    bool m_bDestroyed = false;
};
