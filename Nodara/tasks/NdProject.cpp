/*
 * Keeps a map's Gantt settings next to the calendar and quantities of the base project, and stores
 * both together. The setters compare before they write, so the project becomes dirty only when a
 * value really changes; Load assigns the members directly and so does not go through that path. A
 * new calendar is read from the default file first, with the base class as the fallback, and the
 * profile then overrides the working quantities.
 */
#include "tasks/NdProject.h"

#include "tasks/CalendarFile.h"

#include <Vault/Storage.h>

#include <afxwin.h>

CNdProject::CNdProject() = default;

// The string setters all pass through here, so assigning an equal value leaves the project's dirty
// state alone.
void CNdProject::Change(CString& member, const CString& value)
{
    if (member == value)
        return;
    member = value;
    CPersistentObject::SetDirty();
}

void CNdProject::SetTopTierUnitId(const CString& id)
{
    Change(m_strTopTierUnitId, id);
}

void CNdProject::SetBottomTierUnitId(const CString& id)
{
    Change(m_strBottomTierUnitId, id);
}

void CNdProject::SetTopTierFormatId(const CString& id)
{
    Change(m_strTopTierFormatId, id);
}

void CNdProject::SetBottomTierFormatId(const CString& id)
{
    Change(m_strBottomTierFormatId, id);
}

void CNdProject::SetAppLanguage(const CString& language)
{
    Change(m_strAppLanguage, language);
}

void CNdProject::SetGanttOutlineSplitterWidth(int width)
{
    if (m_nGanttOutlineSplitterWidth == width)
        return;
    m_nGanttOutlineSplitterWidth = width;
    CPersistentObject::SetDirty();
}

void CNdProject::ResetGanttOutlineSplitterWidth()
{
    SetGanttOutlineSplitterWidth(kDefaultOutlineWidth);
}

// The stored tiers belong to the language they were chosen in, so a change of language clears all
// four ids. With the same language nothing is touched and the user's tiers survive.
void CNdProject::UpdateAppLanguage(const CString& language)
{
    if (m_strAppLanguage == language)
        return;
    SetTopTierUnitId("");
    SetBottomTierUnitId("");
    SetTopTierFormatId("");
    SetBottomTierFormatId("");
    SetAppLanguage(language);
}

bool CNdProject::ReadDefaultCalendar()
{
    return ReadCalendarFile(this, GetDefaultCalendarPath());
}

bool CNdProject::InitializeCalendar(CalendarType type)
{
    // The old calendar has to go first, or the days read from the file would join those already
    // there.
    DeleteAllChildren();
    bool bDone = ReadDefaultCalendar();
    // A file without a calendar leaves no week behind, which the planning needs.
    if (!bDone || !GetDefaultDay(DT_MONDAY))
        bDone = CProjectBase::InitializeCalendar(type);
    // The current value is passed as the default, so a quantity the profile does not hold stays as
    // it was. Without an application object all three stay.
    if (CWinApp* pApp = AfxGetApp()) {
        SetWorkingTimePerDay(static_cast<int>(
            pApp->GetProfileInt("Project", "WorkingTimePerDay", GetWorkingTimePerDay())));
        SetWorkingTimePerWeek(static_cast<int>(
            pApp->GetProfileInt("Project", "WorkingTimePerWeek", GetWorkingTimePerWeek())));
        SetWorkingDaysPerMonth(static_cast<int>(
            pApp->GetProfileInt("Project", "WorkingDaysPerMonth", GetWorkingDaysPerMonth())));
    }
    return bDone;
}

bool CNdProject::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("TopTierUnitId", m_strTopTierUnitId.GetString());
    pStorage->Save("BottomTierUnitId", m_strBottomTierUnitId.GetString());
    pStorage->Save("TopTierFormatId", m_strTopTierFormatId.GetString());
    pStorage->Save("BottomTierFormatId", m_strBottomTierFormatId.GetString());
    pStorage->Save("GanttOutlineSplitterWidth", static_cast<LONG>(m_nGanttOutlineSplitterWidth));
    pStorage->Save("AppLanguage", m_strAppLanguage.GetString());
    return CProjectBase::Save(pStorage, bDeep);
}

bool CNdProject::Load(CStorage* pStorage)
{
    // A map saved before these settings existed keeps their defaults.
    pStorage->Load("TopTierUnitId", m_strTopTierUnitId);
    pStorage->Load("BottomTierUnitId", m_strBottomTierUnitId);
    pStorage->Load("TopTierFormatId", m_strTopTierFormatId);
    pStorage->Load("BottomTierFormatId", m_strBottomTierFormatId);
    LONG width = 0;
    // The width is taken over only when the storage has it; otherwise the zero in the local would
    // replace the default of 300.
    if (pStorage->Load("GanttOutlineSplitterWidth", width))
        m_nGanttOutlineSplitterWidth = static_cast<int>(width);
    pStorage->Load("AppLanguage", m_strAppLanguage);
    return CProjectBase::Load(pStorage);
}
