/*
 * Opens the calendar, project and task dialogs, and records accepted project changes through
 * SaveState. The commands for a map look up the active one afresh and do nothing without what they
 * need: a project, or for task information a map with objects and the task management time type.
 * The update handlers apply the same tests to enable their commands.
 */
#include "app/MainFrame.h"
#include "document/MindMapDoc.h"
#include "res/TasksRes.h"
#include "tasks/CalendarDlg.h"
#include "tasks/CalendarOptionsDlg.h"
#include "tasks/PmGeneralPropertiesDlg.h"
#include "tasks/TaskInfoDlg.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/ProjectBase.h>

void CMainFrame::OnDefaultCalendar()
{
    CCalendarDlg dialog(nullptr, this);
    dialog.DoModal();
}

void CMainFrame::OnProjectCalendar()
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    CProjectBase* pProject = pDocument ? pDocument->GetProject() : nullptr;
    if (!pProject)
        return;
    CCalendarOptionsDlg dialog(pDocument->GetFirstEnabledView(), IDD_CALENDAR_OPTIONS);
    dialog.m_pProject = pProject;
    // The qualified call picks MFC's own title, whatever the document class declares under that
    // name.
    dialog.m_strDocumentTitle = pDocument->CDocument::GetTitle();
    if (dialog.DoModal() == IDOK && pDocument->IsUndoEnabled())
        pDocument->SaveState(pDocument->GetAppString(IDS_CAL_CHANGED));
}

void CMainFrame::OnUpdateProjectCalendar(CCmdUI* pCmdUI)
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    pCmdUI->Enable(pDocument && pDocument->GetProject());
}

void CMainFrame::OnProjectInformation()
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    CProjectBase* pProject = pDocument ? pDocument->GetProject() : nullptr;
    if (!pProject)
        return;
    CPmGeneralPropertiesDlg dialog(pProject);
    // OK without an edit records nothing. Dirty objects are updated before SaveState, so that the
    // recorded state includes their new values.
    if (dialog.DoModal() == IDOK && pDocument->HasPendingChanges()) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_PMPROP_CHANGED));
    }
}

bool CMainFrame::CanEditTaskInformation(CMindMapDoc* pDocument)
{
    // dynamic_cast turns a null time type into null, so a map without one is refused too.
    return pDocument && pDocument->GetCount() > 0
           && dynamic_cast<CTimeTypeTaskManagement*>(pDocument->GetTimeType());
}

void CMainFrame::OnTaskInformation()
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    if (!CanEditTaskInformation(pDocument))
        return;
    CTaskInfoDlg dialog(nullptr, pDocument);
    dialog.DoModal();
}

void CMainFrame::OnUpdateTaskInformation(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanEditTaskInformation(GetActiveMindMapDoc()));
}
