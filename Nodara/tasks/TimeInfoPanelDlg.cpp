/*
 * Works on the active map without keeping a copy of its time data: the handlers ask the panel for
 * the map afresh, so switching maps needs no bookkeeping here. UpdatePage carries data from the
 * map and its first selected branch to the controls. The start and end handlers go the other way,
 * running a CTimePicker and writing its result into the branch's CTimeInfo. Edits pass through
 * SaveUndoStep or SaveState to become undo steps, and after a scale, time or delete action
 * UpdatePage runs again so the controls show what the document now holds.
 */
#include "tasks/TimeInfoPanelDlg.h"

#include "document/MindMapDoc.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"
#include "tasks/EndTimeDefDlg.h"
#include "tasks/TimeInfoPanel.h"
#include "tasks/TimePicker.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>
#include <Vault/POM.h>

#include <algorithm>

namespace {

// Searches the whole document, not just the selection, because a change of scale concerns the time
// information of every branch. Stops at the first hit.
bool TimeInfoPanelDlgHasTimeInfos(CMindMapDoc* pDoc)
{
    CPersistentObjectList objects;
    pDoc->GetAllObjects(objects);
    for (CPersistentObject* pObject : objects)
        if (dynamic_cast<CTimeInfo*>(pObject))
            return true;
    return false;
}

} // namespace

BEGIN_MESSAGE_MAP(CTimeInfoPanelDlg, CDialog)
ON_WM_SIZE()
ON_CBN_SELCHANGE(IDC_TIMEINFO_SCALE, OnScaleChange)
ON_BN_CLICKED(IDC_TIMEINFO_START, OnStartClicked)
ON_BN_CLICKED(IDC_TIMEINFO_END, OnEndClicked)
ON_BN_CLICKED(IDC_TIMEINFO_DELETE, DeleteTimes)
ON_BN_CLICKED(IDC_TIMEINFO_ADVANCED, EditEndTimeDefinitions)
ON_BN_CLICKED(IDC_TIMEINFO_SHOW_INFO, SwitchInfoOnBranches)
END_MESSAGE_MAP()

BOOL CTimeInfoPanelDlg::Create(CTimeInfoPanel* pPanel)
{
    // Stored before the window is created, since messages sent during creation already reach this
    // object.
    m_pPanel = pPanel;
    return CDialog::Create(IDD_TIMEINFO_PAGE, pPanel);
}

void CTimeInfoPanelDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE also arrives while the dialog is being created, before its controls exist; there is
    // nothing to lay out then.
    if (!GetDlgItem(IDC_TIMEINFO_GROUP))
        return;
    // The panel is as narrow as its dock: groups and their controls take its width.
    const int margin = 8;
    const int inner = 10;
    // The lower bound of 40 keeps the widths derived below positive in a very narrow dock: half a
    // button row is then (40 - 20 - 4) / 2 = 8.
    const int groupWidth = std::max(40, cx - 2 * margin);
    CWnd* pChild = GetWindow(GW_CHILD);
    for (; pChild; pChild = pChild->GetNextWindow()) {
        CRect rect;
        pChild->GetWindowRect(&rect);
        ScreenToClient(&rect);
        const int nID = pChild->GetDlgCtrlID();
        char className[16] = {};
        ::GetClassNameA(pChild->GetSafeHwnd(), className, sizeof className);
        // The low style bits mean something different in each window class, so the class name must
        // confirm that this is a button before the value counts as a group box.
        const bool bGroup = (pChild->GetStyle() & 0x0F) == BS_GROUPBOX
                            && CString(className).CompareNoCase("Button") == 0;
        if (bGroup) {
            pChild->SetWindowPos(nullptr, margin, rect.top, groupWidth, rect.Height(),
                                 SWP_NOZORDER);
        } else if (nID == IDC_TIMEINFO_DELETE || nID == IDC_TIMEINFO_ADVANCED) {
            // The two buttons share one row with a gap of 4. With cx = 200 the group is 184 wide
            // and half is 80: Delete runs from 18 to 98, Advanced from 102 to 182, which is the
            // group's right edge less the inner margin.
            const int half = (groupWidth - 2 * inner - 4) / 2;
            const int left = margin + inner + (nID == IDC_TIMEINFO_ADVANCED ? half + 4 : 0);
            pChild->SetWindowPos(nullptr, left, rect.top, half, rect.Height(), SWP_NOZORDER);
        } else {
            // A combo box's height is its field and its dropped list: its window rectangle
            // is only the field, which would leave a list of one line.
            int height = rect.Height();
            if (CString(className).CompareNoCase("ComboBox") == 0) {
                CRect dropped;
                pChild->SendMessage(CB_GETDROPPEDCONTROLRECT, 0,
                                    reinterpret_cast<LPARAM>(&dropped));
                // The larger of the two heights is kept, so a repeated resize does not shrink the
                // list.
                height = std::max(height, dropped.Height());
            }
            pChild->SetWindowPos(nullptr, margin + inner, rect.top, groupWidth - 2 * inner, height,
                                 SWP_NOZORDER);
        }
    }
}

// Positions in the document's selection count from 1. Selected objects that are not branches are
// skipped, and a null map gives null, so callers can pass GetActiveMap's result unchecked.
CBaseNode* CTimeInfoPanelDlg::FirstSelectedNode(CMindMapDoc* pDoc)
{
    for (int i = 1; pDoc && i <= pDoc->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i)))
            return pNode;
    return nullptr;
}

// Safe to call before the window exists or with no map open: without a map, type, branch or time
// information the matching controls are disabled or emptied.
void CTimeInfoPanelDlg::UpdatePage()
{
    if (!GetSafeHwnd() || !m_pPanel)
        return;
    CMindMapDoc* pDoc = m_pPanel->GetActiveMap();
    CTimeType* pType = pDoc ? pDoc->GetTimeType() : nullptr;
    CBaseNode* pNode = FirstSelectedNode(pDoc);
    CTimeInfo* pInfo = pNode ? pNode->GetTimeInfo() : nullptr;
    const bool bMap = pDoc != nullptr;
    // A start time of 0 counts as not set, and an end can be edited only after a start, which
    // PickEnd uses as its lower limit.
    const bool bEnd = pInfo && pInfo->GetStartTime() != 0;
    GetDlgItem(IDC_TIMEINFO_SCALE)->EnableWindow(bMap);
    GetDlgItem(IDC_TIMEINFO_ADVANCED)->EnableWindow(bMap);
    GetDlgItem(IDC_TIMEINFO_START_LABEL)->EnableWindow(pNode != nullptr);
    GetDlgItem(IDC_TIMEINFO_START)->EnableWindow(pNode != nullptr);
    GetDlgItem(IDC_TIMEINFO_END_LABEL)->EnableWindow(bEnd);
    GetDlgItem(IDC_TIMEINFO_END)->EnableWindow(bEnd);
    GetDlgItem(IDC_TIMEINFO_DELETE)->EnableWindow(pInfo != nullptr);
    // The check box is open only while the map is in neither the outline nor the Gantt view.
    GetDlgItem(IDC_TIMEINFO_SHOW_INFO)
        ->EnableWindow(bMap && !pDoc->GetOutlineView() && !pDoc->GetGanttView());
    CheckDlgButton(IDC_TIMEINFO_SHOW_INFO, bMap && pDoc->ShowInfoView() ? BST_CHECKED : 0);
    SetDlgItemText(IDC_TIMEINFO_DESCRIPTION, pType ? pType->GetDescription() : CString());
    SetDlgItemText(IDC_TIMEINFO_START, pInfo ? pInfo->GetFormattedStartTime() : CString());
    SetDlgItemText(IDC_TIMEINFO_END, pInfo ? pInfo->GetFormattedEndTime() : CString());
    auto* pScale = static_cast<CComboBox*>(GetDlgItem(IDC_TIMEINFO_SCALE));
    // Entries are matched by type name, as the list holds sample objects and never the map's own
    // type. Setting the selection from code sends no CBN_SELCHANGE, so this does not lead back
    // into ChangeTimeScale. If no entry matches, the old selection stays.
    for (int i = 0; pType && i < pScale->GetCount(); ++i) {
        auto* pSample = static_cast<CTimeType*>(pScale->GetItemDataPtr(i));
        if (pSample && pSample->GetType() == pType->GetType())
            pScale->SetCurSel(i);
    }
}

// Records one undo step named by the string resource. Unless bAlways is set, nothing is recorded
// when the document has no pending changes, so callers may call this after an edit that changed
// nothing.
void CTimeInfoPanelDlg::SaveUndoStep(UINT nDescription, bool bAlways)
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc || (!bAlways && !pDoc->HasPendingChanges()))
        return;
    // Dirty objects are brought up to date first, so that the state saved next includes them.
    pDoc->UpdateDirtyObjects();
    pDoc->SaveState(pDoc->GetAppString(nDescription));
}

void CTimeInfoPanelDlg::OnScaleChange()
{
    ChangeTimeScale();
}

void CTimeInfoPanelDlg::ChangeTimeScale()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    auto* pScale = static_cast<CComboBox*>(GetDlgItem(IDC_TIMEINFO_SCALE));
    const int selection = pScale->GetCurSel();
    auto* pSample =
        selection >= 0 ? static_cast<CTimeType*>(pScale->GetItemDataPtr(selection)) : nullptr;
    CTimeType* pType = pDoc ? pDoc->GetTimeType() : nullptr;
    // Choosing the scale the map already has must not replace its type object, so only a repaint
    // follows. The same exit covers no map and no selection.
    if (!pType || !pSample || pSample->GetType() == pType->GetType()) {
        Invalidate();
        return;
    }
    // The question is asked only when there is time information that the change would affect; an
    // empty map switches at once.
    if (TimeInfoPanelDlgHasTimeInfos(pDoc)
        && m_pPanel->Ask(IDS_TIMEINFO_CHANGE_SCALE, MB_YESNO | MB_ICONERROR) != IDYES) {
        // The list already shows the refused choice; UpdatePage sets it back to the map's type.
        UpdatePage();
        return;
    }
    // The sample only supplies the type name. The map gets an object of its own, created by the
    // document, so the samples stay with the panel.
    if (auto* pNew = pDoc->CreateTypedObject<CTimeType>(pSample->GetType()))
        pDoc->SetTimeType(pNew);
    if (pDoc->HasPendingChanges()) {
        if (CDisplayableObject* pRoot = pDoc->GetDocumentNode())
            pRoot->SetDirty();
        SaveUndoStep(IDS_TIMEINFO_SCALE_CHANGED);
    }
    UpdatePage();
    Invalidate();
}

void CTimeInfoPanelDlg::OnStartClicked()
{
    PickStart(false);
}

void CTimeInfoPanelDlg::OnEndClicked()
{
    PickEnd(false);
}

// Edits the first selected branch only. The picker has three outcomes: cancelled leaves the data
// alone, a format other than -1 sets or creates the time information, and a picked format of -1
// removes it.
void CTimeInfoPanelDlg::PickStart(bool bDefaultPlace)
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    CTimeType* pType = pDoc ? pDoc->GetTimeType() : nullptr;
    CBaseNode* pNode = FirstSelectedNode(pDoc);
    if (!pType || !pNode)
        return;
    // A position of -1 asks the picker for its default place; otherwise it opens 10 pixels below
    // the end field, in screen coordinates.
    CRect place(-1, -1, -1, -1);
    if (!bDefaultPlace) {
        GetDlgItem(IDC_TIMEINFO_END)->GetWindowRect(&place);
        place.top = place.bottom + 10;
    }
    CTimeInfo* pInfo = pNode->GetTimeInfo();
    CTimePicker picker(place.left, place.top);
    // A branch without time information is passed as value 0 with format -1, which the picker
    // reads as no time yet.
    if (picker.PickTime(pInfo ? pInfo->GetStartTime() : 0,
                        pInfo ? pInfo->GetStartFormatResolution() : -1, pType->GetMin(),
                        pType->GetMax(), pType, false)
        != CTimePicker::Picked) {
        UpdatePage();
        return;
    }
    if (picker.m_nFormat != -1 && pInfo) {
        pInfo->SetStartFormatResolution(picker.m_nFormat);
        pInfo->SetStartTime(picker.m_dTime, true);
        SaveUndoStep(IDS_OUTLINE_TIMEINFO_START_CHANGED);
    } else if (picker.m_nFormat != -1) {
        // The new object is filled before it is attached, so the branch never holds time
        // information without a start.
        pInfo = pType->CreateTimeInfo(pNode);
        if (pInfo) {
            pInfo->SetStartFormatResolution(picker.m_nFormat);
            pInfo->SetStartTime(picker.m_dTime, true);
            pNode->SetTimeInfo(pInfo);
            if (pDoc->HasPendingChanges())
                pDoc->SaveState(pDoc->GetAppString(IDS_OUTLINE_TIMEINFO_ADDED));
        }
    } else if (pInfo) {
        pNode->SetTimeInfo(nullptr);
        SaveUndoStep(IDS_OUTLINE_TIMEINFO_REMOVED);
    }
    UpdatePage();
}

// Needs existing time information, because the end belongs to the same object as the start. The
// start time is the lower limit, so the picker is told not to go before it.
void CTimeInfoPanelDlg::PickEnd(bool bDefaultPlace)
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    CTimeType* pType = pDoc ? pDoc->GetTimeType() : nullptr;
    CBaseNode* pNode = FirstSelectedNode(pDoc);
    CTimeInfo* pInfo = pNode ? pNode->GetTimeInfo() : nullptr;
    if (!pType || !pInfo)
        return;
    CRect place(-1, -1, -1, -1);
    if (!bDefaultPlace) {
        GetDlgItem(IDC_TIMEINFO_END)->GetWindowRect(&place);
        place.top = place.bottom + 10;
    }
    CTimePicker picker(place.left, place.top);
    if (picker.PickTime(pInfo->GetEndTime(), pInfo->GetEndFormatResolution(), pInfo->GetStartTime(),
                        pType->GetMax(), pType, true)
        == CTimePicker::Picked) {
        pInfo->SetEndFormatResolution(picker.m_nFormat);
        pInfo->SetEndTime(picker.m_dTime, true);
        SaveUndoStep(IDS_OUTLINE_TIMEINFO_END_CHANGED);
    }
    UpdatePage();
}

// Clears every selected branch that has time information, unlike the pickers, which edit only the
// first, and records a single undo step for them together. With nothing to clear, no step is
// recorded.
void CTimeInfoPanelDlg::DeleteTimes()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    bool bAny = false;
    for (int i = 1; pDoc && i <= pDoc->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CBaseNode*>(pDoc->GetAt(i));
        if (pNode && pNode->GetTimeInfo()) {
            pNode->SetTimeInfo(nullptr);
            bAny = true;
        }
    }
    if (bAny)
        SaveUndoStep(IDS_OUTLINE_TIMEINFO_REMOVED, true);
    UpdatePage();
}

void CTimeInfoPanelDlg::EditEndTimeDefinitions()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc)
        return;
    // The order is day, week, month, year, both here and in the array written back below; the two
    // must stay in step.
    bool flags[4];
    pDoc->GetEndTimeDefinitions(flags);
    CEndTimeDefDlg dialog(this);
    dialog.m_bDayOut = flags[0];
    dialog.m_bWeekOut = flags[1];
    dialog.m_bMonthOut = flags[2];
    dialog.m_bYearOut = flags[3];
    if (dialog.DoModal() != IDOK)
        return;
    const bool chosen[4] = {dialog.m_bDayOut, dialog.m_bWeekOut, dialog.m_bMonthOut,
                            dialog.m_bYearOut};
    // Reached only on OK, so cancelling leaves the map's definitions as they were.
    pDoc->SetEndTimeDefinitions(chosen);
    SaveUndoStep(IDS_TIMEINFO_ENDDEFS_CHANGED);
}

void CTimeInfoPanelDlg::SwitchInfoOnBranches()
{
    CMindMapDoc* pDoc = m_pPanel ? m_pPanel->GetActiveMap() : nullptr;
    if (!pDoc)
        return;
    // The check box is the source here and the document follows it; UpdatePage does the reverse.
    pDoc->ShowInfoView(IsDlgButtonChecked(IDC_TIMEINFO_SHOW_INFO) == BST_CHECKED);
    SaveUndoStep(IDS_TIMEINFO_SHOW_INFO_CHANGED);
}
