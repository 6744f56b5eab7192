/*
 * Gives the chart's mouse gestures their common ground: finding the chart and the task, converting
 * points, recording undo steps, and showing and serving the context menus. The state manager is
 * the chart view itself, so the helpers reach the view and its document through GetGanttView and
 * do nothing when there is none. Points come in client or chart coordinates, which differ by the
 * vertical scroll offset of the rows. ContextMenu chooses a menu for the mouse or the keyboard,
 * ShowContextMenu puts it on screen, and OnCmdMsg carries out the chart's commands.
 */
#include "gantt/GanttState.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "res/OutlineRes.h"
#include "res/StatesRes.h"
#include "res/TasksRes.h"
#include "tasks/CalendarDlg.h"
#include "tasks/DurationFormatter.h"
#include "tasks/TaskInfoDlg.h"

#include <NdBase/Node.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TaskTimeInfo.h>

#include <BCGPPopupMenu.h>

#include <algorithm>

// Null resets the id to ID_NULL_OBJECT, which is how a finished gesture lets go of its task.
void CGanttState::SetTask(CTaskTimeInfo* pTask)
{
    m_taskId = pTask ? pTask->GetObjectId() : ID_NULL_OBJECT;
}

// The task is looked up again on each call, so it can turn null between two mouse messages of one
// drag. Callers test it every time and do not keep the pointer.
CTaskTimeInfo* CGanttState::GetTask() const
{
    CGantView* pView = GetGanttView();
    return pView ? pView->FindTask(m_taskId) : nullptr;
}

CGantView* CGanttState::GetGanttView() const
{
    return dynamic_cast<CGantView*>(GetStateManager());
}

// Only y changes: with the rows scrolled by 38 pixels, client y 50 is chart y 88. Task rectangles
// are in chart coordinates, so a mouse point has to pass through here before it is compared with
// one.
CPoint CGanttState::ToChartPoint(CPoint point) const
{
    if (CGantView* pView = GetGanttView())
        point.y += pView->GetRowScrollOffset();
    return point;
}

// Without a chart window the result is (0, 0), an ordinary point that callers cannot tell from a
// real cursor position.
CPoint CGanttState::GetCursorPoint() const
{
    CPoint point(0, 0);
    CGantView* pView = GetGanttView();
    if (!pView || !pView->GetSafeHwnd())
        return point;
    ::GetCursorPos(&point);
    pView->ScreenToClient(&point);
    return ToChartPoint(point);
}

// Null both when no state has that name and when the state found is not a Gantt state.
CGanttState* CGanttState::FindState(const char* pszClassName) const
{
    return dynamic_cast<CGanttState*>(LookupState(pszClassName));
}

// The capture is released only while the chart holds it, so ending a gesture twice, or after
// another window has taken the mouse, does not disturb that window.
void CGanttState::Capture(bool bCapture) const
{
    CGantView* pView = GetGanttView();
    if (bCapture && pView && pView->GetSafeHwnd())
        ::SetCapture(pView->GetSafeHwnd());
    else if (!bCapture && pView && ::GetCapture() == pView->GetSafeHwnd())
        ::ReleaseCapture();
}

void CGanttState::SaveUndo(UINT nDescription) const
{
    CGantView* pView = GetGanttView();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    if (!pDocument)
        return;
    if (pDocument->IsUndoEnabled()) {
        // The pending changes are worked through before the state is saved, so the undo step holds
        // the updated document.
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(nDescription));
    } else if (pView->GetSafeHwnd()) {
        pView->Invalidate();
    }
}

CTaskTimeInfo* CGanttState::HoveredBar(bool bNoMilestone) const
{
    CGantView* pView = GetGanttView();
    CTaskTimeInfo* pTask = pView ? pView->GetHoveredTask() : nullptr;
    if (!pTask || pTask->IsSummary() || (bNoMilestone && pTask->IsMilestone()))
        return nullptr;
    return pTask;
}

// The length is given in the task's own duration unit and cut to a whole number: 2.75 shows as 2,
// while the unit word is chosen from the uncut value. The text is empty without a task or a
// document.
CString CGanttState::FormatDragInfo(CTaskTimeInfo* pTask, const CTimeTask& start,
                                    const CTimeTask& end, const CTimeSpanTask& duration) const
{
    CGantView* pView = GetGanttView();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    if (!pTask || !pDocument)
        return CString();
    const CDurationFormatter formatter;
    const int code = pTask->GetDurationFormat();
    const double value = formatter.SpanToUnits(duration, code, pTask->GetProject());
    CString units;
    units.Format("%d %s", static_cast<int>(value), formatter.FormatUnit(value, code).GetString());
    CString text;
    // The resource text needs three string placeholders, in the order start, end, duration.
    text.Format(pDocument->GetAppString(IDS_GANTT_DRAG_INFO).GetString(),
                pView->FormatDateText(start).GetString(), pView->FormatDateText(end).GetString(),
                units.GetString());
    return text;
}

void CGanttState::ShowInfoBox(const CString& text, int x, int y) const
{
    if (CGantView* pView = GetGanttView())
        pView->SetDragInfo(text, x, y);
}

// A null node leaves the present selection as it is, because the test comes before the clearing.
void CGanttState::SelectOnly(CNode* pNode) const
{
    CGantView* pView = GetGanttView();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    if (!pDocument || !pNode)
        return;
    pDocument->CSelectSet::Clear(false);
    pDocument->ToggleSelect(pNode, true);
}

void CGanttState::RunTaskDialog(CTaskRelation* pLink) const
{
    CGantView* pView = GetGanttView();
    if (!pView)
        return;
    CTaskInfoDlg dialog(pView, pView->GetMapDocument());
    // Both settings have to be made before DoModal, which returns only when the dialog has closed.
    if (pLink) {
        dialog.m_nInitialPage = 1;
        dialog.GetPredecessorsPage().SetTaskObject(pLink);
    }
    dialog.DoModal();
}

// The header is tested first, then links, then tasks. A click on the header or on a link leaves
// this state's task unchanged.
int CGanttState::ContextMenuAt(CPoint client)
{
    CGantView* pView = GetGanttView();
    if (!pView)
        return -1;
    if (client.y < pView->GetHeaderHeight())
        return IDR_GANTT_POPUP_TIER;
    // Runs the view's mouse handling at the click point, so that the hovered link and task read
    // below belong to this click and not to an earlier cursor position.
    pView->MouseMove(0, client);
    if (pView->GetHoveredRelation())
        return -1;
    CTaskTimeInfo* pTask = pView->GetHoveredTask();
    // Set before the null test, so a click on empty chart also drops the task of an earlier menu.
    SetTask(pTask);
    if (!pTask)
        return IDR_GANTT_POPUP_VIEW;
    SelectOnly(pView->FindTaskNode(pTask->GetObjectId()));
    return IDR_GANTT_POPUP_TASK;
}

int CGanttState::KeyboardContextMenu(CPoint& client)
{
    CGantView* pView = GetGanttView();
    if (!pView)
        return -1;
    client = CPoint(0, 0);
    auto* pNode = dynamic_cast<CNode*>(SelectedAt(1));
    CTaskTimeInfo* pTask = pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
    if (pTask && !pView->FindTaskNode(pTask->GetObjectId()))
        pTask = nullptr; // not a row of this chart
    SetTask(pTask);
    if (!pTask)
        return IDR_GANTT_POPUP_VIEW;
    const Gdiplus::Rect bar = pTask->GetGanttRect();
    // The bar is in chart coordinates, so the scroll offset is taken off again: a bottom edge at
    // 215 with the rows scrolled by 76 gives client y 139.
    client = CPoint(bar.X, bar.GetBottom() - pView->GetRowScrollOffset());
    if (pView->GetSafeHwnd()) {
        // A bar scrolled out of sight still gets its menu, at the nearest edge of the pane.
        CRect area;
        pView->GetClientRect(&area);
        // The inner maximum keeps the upper limit from falling below the lower one, which
        // std::clamp does not allow. With a header of 40 and a pane only 30 high, both limits are
        // 40.
        client.x = std::clamp<int>(client.x, 0, std::max<int>(area.right - 1, 0));
        client.y = std::clamp<int>(client.y, pView->GetHeaderHeight(),
                                   std::max<int>(area.bottom - 1, pView->GetHeaderHeight()));
    }
    return IDR_GANTT_POPUP_TASK;
}

// The point arrives in screen coordinates. The mouse path converts it to client coordinates to
// choose the menu but shows the menu at the original point; the keyboard path starts from a client
// point and converts it to the screen. Returns 1 when a menu was chosen, otherwise 0.
int CGanttState::ContextMenu(CWnd*, CPoint point)
{
    CGantView* pView = GetGanttView();
    if (!pView || !pView->GetSafeHwnd())
        return 0;
    // The menu key and Shift+F10 give no position.
    if (point.x == -1 && point.y == -1) {
        CPoint client;
        const int nPopup = KeyboardContextMenu(client);
        if (nPopup < 0)
            return 0;
        pView->ClientToScreen(&client);
        ShowContextMenu(nPopup, client);
        return 1;
    }
    CPoint client = point;
    pView->ScreenToClient(&client);
    const int nPopup = ContextMenuAt(client);
    if (nPopup < 0)
        return 0;
    ShowContextMenu(nPopup, point);
    return 1;
}

void CGanttState::ShowContextMenu(int nPopup, CPoint screen) const
{
    CGantView* pView = GetGanttView();
    if (!pView)
        return;
    HMENU hMenus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    // If the resource module does not have the menus, they are looked for in the program itself.
    if (!hMenus)
        hMenus = ::LoadMenu(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus)
        return;
    HMENU hMenu = ::GetSubMenu(hMenus, nPopup);
    // Destroying a menu destroys its submenus too, so the popup is detached first and outlives the
    // menu it was loaded with.
    if (hMenu)
        ::RemoveMenu(hMenus, static_cast<UINT>(nPopup), MF_BYPOSITION);
    ::DestroyMenu(hMenus);
    if (!hMenu)
        return;
    // The main window routes the commands through the frame to the active view, this chart,
    // and on to the frame's and the program's own commands (views, options).
    CWnd* pOwner = AfxGetMainWnd();
    auto* pPopup = new CBCGPPopupMenu;
    pPopup->Create(pOwner ? pOwner : pView, screen.x, screen.y, hMenu, FALSE, pOwner == nullptr);
    ::DestroyMenu(hMenu);
}

BOOL CGanttState::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    // Other commands return FALSE at once, so they can travel on to the next handler.
    switch (nID) {
    case ID_GANTT_TIMESCALE:
    case ID_GANTT_TIER_CALENDAR:
    case ID_GANTT_PROJECT_CALENDAR:
    case ID_GANTT_TASK_INFO:
    case ID_GANTT_PROJECT_INFO:
    case ID_GANTT_FIT:
        break;
    default:
        return FALSE;
    }
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        return TRUE;
    }
    if (nCode != static_cast<int>(CN_COMMAND))
        return FALSE;
    CGantView* pView = GetGanttView();
    CMindMapDoc* pDocument = pView ? pView->GetMapDocument() : nullptr;
    if (!pDocument)
        return FALSE;
    switch (nID) {
    case ID_GANTT_TIMESCALE:
        pView->RunTierDialog();
        break;
    case ID_GANTT_TIER_CALENDAR:
    case ID_GANTT_PROJECT_CALENDAR: {
        CCalendarDlg dialog(pDocument->GetProject(), pView);
        // An undo step is recorded only when the dialog is confirmed, so cancelling adds nothing
        // to the history.
        if (dialog.DoModal() == IDOK && pDocument->IsUndoEnabled()) {
            pDocument->UpdateDirtyObjects();
            pDocument->SaveState(pDocument->GetAppString(IDS_CAL_CHANGED));
        }
        break;
    }
    case ID_GANTT_TASK_INFO:
        RunTaskDialog(nullptr);
        break;
    case ID_GANTT_PROJECT_INFO:
        // Posted and not sent, so this handler has returned before the main window acts on the
        // command.
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->PostMessage(WM_COMMAND, ID_GANTT_MAIN_PROJECT_INFO);
        break;
    case ID_GANTT_FIT:
        pView->FitToProject();
        break;
    default:
        break;
    }
    return TRUE;
}
