/*
 * Answers the Gantt commands by id, both when their menu items are updated and when they are run.
 * OnCmdMsg returns TRUE for what it has dealt with and FALSE to let MFC's command routing carry
 * on. Linking and unlinking read the document's selection, counted from 1, and finish with
 * StateGanttStandardSave, so one command makes at most one undo step.
 */
#include "gantt/StateGanttStandard.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "gantt/GanttOptionsDlg.h"
#include "res/OutlineRes.h"
#include "res/resource.h"

#include <NdBase/Node.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>

#include <vector>

namespace {

// Null for a null object, one that is no node, or a node without task data, so callers can pass
// whatever is selected.
CTaskTimeInfo* StateGanttStandardTask(CDisplayableObject* pObject)
{
    auto* pNode = dynamic_cast<CNode*>(pObject);
    return pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
}

void StateGanttStandardSave(CMindMapDoc* pDocument, UINT nDescription)
{
    // With undo off the dirty objects are not updated here either.
    if (!pDocument->IsUndoEnabled())
        return;
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(pDocument->GetAppString(nDescription));
}

} // namespace

BOOL CStateGanttStandard::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (nID == ID_GANTT_CUSTOMIZE)
        return RunOptionsDialog(nCode, pExtra);
    if (nID != ID_GANTT_3 && nID != ID_GANTT_4 && nID != ID_GANTT_5)
        return FALSE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        // Going to a task needs a task as the first selected object, while linking and unlinking
        // ask only for a project, whatever is selected.
        if (nID == ID_GANTT_5)
            pCmdUI->Enable(StateGanttStandardTask(SelectedAt(1)) != nullptr);
        else
            pCmdUI->Enable(pDocument && pDocument->GetProject());
        return TRUE;
    }
    // Other notifications for these ids count as handled, though nothing is done.
    if (nCode != CN_COMMAND)
        return TRUE;
    if (nID == ID_GANTT_5) {
        auto* pView = dynamic_cast<CGantView*>(pDocument ? pDocument->GetGanttView() : nullptr);
        if (CTaskTimeInfo* pTask = StateGanttStandardTask(SelectedAt(1)); pTask && pView) {
            const CTimeTask start(pTask->GetStartTime());
            // The start moves before the tasks are laid out and the view repainted, so that the
            // repaint shows the new start.
            pView->ResetViewStart(&start);
            pView->LayoutTasks();
            pView->Invalidate();
        }
        return TRUE;
    }
    if (IsOtherStateActive() || !pDocument || !pDocument->GetProject())
        return FALSE;
    if (nID == ID_GANTT_3)
        LinkSelectedTasks();
    else
        UnlinkSelectedTasks();
    return TRUE;
}

BOOL CStateGanttStandard::RunOptionsDialog(int nCode, void* pExtra)
{
    if (nCode == CN_UPDATE_COMMAND_UI) {
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return TRUE;
    // The dialog changes the map's settings: without a map it has nothing to show.
    if (CMindMapDoc* pDocument = GetMapDocument()) {
        CGanttOptionsDlg dialog(pDocument);
        dialog.DoModal();
    }
    return TRUE;
}

void CStateGanttStandard::LinkSelectedTasks()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    CTaskTimeInfo* pPrevious = nullptr;
    for (int i = 1; i <= pDocument->GetCount(); ++i) {
        CTaskTimeInfo* pTask = StateGanttStandardTask(pDocument->GetAt(i));
        // An object without a task does not break the chain. With task A, a picture and task B
        // selected in that order, pPrevious is still A when B is reached, so B gets A as
        // predecessor.
        if (!pTask)
            continue;
        if (pPrevious)
            pTask->AddPredecessorTask(pPrevious, LT_FINISH_TO_START);
        pPrevious = pTask;
    }
    StateGanttStandardSave(pDocument, IDS_GANTT_PREDECESSOR_ADDED);
}

void CStateGanttStandard::UnlinkSelectedTasks()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    // Counts every selected object, not just tasks: a task selected together with a picture loses
    // only links between selected tasks.
    const bool bAll = pDocument->GetCount() == 1;
    auto isSelectedTask = [pDocument](CTaskTimeInfo* pTask) {
        auto* pNode = pTask ? dynamic_cast<CDisplayableObject*>(pTask->GetOwner()) : nullptr;
        return pNode && pDocument->IsSelected(pNode);
    };
    for (int i = 1; i <= pDocument->GetCount(); ++i) {
        CTaskTimeInfo* pTask = StateGanttStandardTask(pDocument->GetAt(i));
        if (!pTask)
            continue;
        // Deleting a link takes it out of both lists: walk copies.
        std::vector<CTaskRelation*> links(pTask->GetPredecessors().begin(),
                                          pTask->GetPredecessors().end());
        links.insert(links.end(), pTask->GetSuccessors().begin(), pTask->GetSuccessors().end());
        for (CTaskRelation* pLink : links) {
            if (bAll
                || (isSelectedTask(pLink->GetPredecessorTask())
                    && isSelectedTask(pLink->GetSuccessorTask())))
                pLink->Delete();
        }
    }
    StateGanttStandardSave(pDocument, IDS_GANTT_PREDECESSOR_DELETED);
}
