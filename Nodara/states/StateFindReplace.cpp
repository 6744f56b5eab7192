/*
 * Carries out the find and replace dialog's requests on the map's objects. Each notice first ends
 * other edits and then goes to FindNext, ReplaceCurrent or ReplaceAll, while the matching itself
 * is left to the objects through IFindReplaceBase. FindNext works through a queue of object ids
 * whose front is the object being searched, and m_currentObject holds the one with the last match,
 * which ReplaceCurrent then uses. Ids are kept between notices instead of pointers, so each object
 * is looked up anew.
 */
#include "states/StateFindReplace.h"

#include "document/IFindReplaceBase.h"
#include "document/MindMapDoc.h"
#include "editing/FindReplaceDlg.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/StateEditPopup.h"
#include "states/StateObjectDot.h"
#include "states/StateTextNote.h"

#include <NdBase/DisplayableObject.h>
#include <Vault/PersistentObject.h>

#include <afxwin.h>

#include <list>

namespace {

constexpr int kFindReplaceLookIn[] = {
    CFindReplaceDlg::IDC_LOOK_IN_BRANCH_TEXT, CFindReplaceDlg::IDC_LOOK_IN_FLOATING_COMMENTS,
    CFindReplaceDlg::IDC_LOOK_IN_COMMENTS, CFindReplaceDlg::IDC_LOOK_IN_TEXT_NOTES,
    CFindReplaceDlg::IDC_LOOK_IN_OBJECT_LABELS};

// Gives null when there is no current frame. With bCreate false it asks only for a dialog that is
// already there, so merely focusing the view does not bring one up.
CFindReplaceDlg* StateFindReplaceDialog(bool bCreate)
{
    return IMapFrame::Current() ? IMapFrame::Current()->GetFindReplaceDlg(bCreate) : nullptr;
}

} // namespace

CStateFindReplace::~CStateFindReplace() = default;

BOOL CStateFindReplace::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg == WM_FIND_REPLACE) {
        // Other views of the map may want the notice too: it is never consumed.
        if (auto* pDialog = dynamic_cast<CFindReplaceDlg*>(CFindReplaceDialog::GetNotifier(lParam)))
            OnDialogNotice(pDialog);
        return FALSE;
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

int CStateFindReplace::DoSetFocus(CWnd*)
{
    if (CFindReplaceDlg* pDialog = StateFindReplaceDialog(false))
        EnableLookIn(pDialog);
    return 0;
}

int CStateFindReplace::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    // The 0x8000 bit of GetKeyState is set while the key is down; the low bit only tells its
    // toggle state.
    if (nChar != 'F' || !(::GetKeyState(VK_CONTROL) & 0x8000) || IsOtherStateActive())
        return 0;
    OpenDialog();
    return 1;
}

BOOL CStateFindReplace::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_EDIT_FIND_REPLACE)
        return FALSE;
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(!IsOtherStateActive());
    } else if (nCode == static_cast<int>(CN_COMMAND)) {
        OpenDialog();
    }
    return TRUE;
}

void CStateFindReplace::OpenDialog()
{
    CFindReplaceDlg* pDialog = StateFindReplaceDialog(true);
    if (!pDialog)
        return;
    pDialog->ShowWindow(SW_SHOWNORMAL);
    pDialog->SetFocus();
    EnableLookIn(pDialog);
}

void CStateFindReplace::EnableLookIn(CFindReplaceDlg* pDialog)
{
    if (!pDialog)
        return;
    for (int nID : kFindReplaceLookIn)
        pDialog->EnableItem(nID, TRUE);
}

// Queues the ids in the order the root lists its objects, leaving out those that cannot be
// searched. Without a root the list stays empty, and FindNext goes straight to its closing
// question.
void CStateFindReplace::BuildSearchList()
{
    m_searchList.clear();
    CMindMapDoc* pDocument = GetMapDocument();
    CDisplayableObject* pRoot = pDocument ? pDocument->GetDocumentNode() : nullptr;
    if (!pRoot)
        return;
    std::list<CDisplayableObject*> objects;
    pRoot->GetDisplayableObjects(objects, true);
    for (CDisplayableObject* pObject : objects)
        if (dynamic_cast<IFindReplaceBase*>(pObject))
            m_searchList.push_back(pObject->GetObjectId());
}

// Runs before the search so that it does not work beside an open note, text editor or active dot
// state. Each of these states is looked up by class name and may be absent.
void CStateFindReplace::EndOtherEdits()
{
    if (auto* pNotes = dynamic_cast<CStateTextNote*>(LookupState("CStateTextNote")))
        pNotes->CommitNotePopup();
    if (auto* pEditor = dynamic_cast<CStateEditPopup*>(LookupState("CStateEditPopup")))
        if (pEditor->IsEditing())
            pEditor->EndEditing(0, 0);
    if (auto* pDot = dynamic_cast<CStateObjectDot*>(LookupState("CStateObjectDot")))
        if (pDot->IsActive())
            pDot->Activate(false);
}

void CStateFindReplace::OnDialogNotice(CFindReplaceDlg* pDialog)
{
    EndOtherEdits();
    EnableLookIn(pDialog);
    if (pDialog->IsTerminating()) {
        // Forgets the pass, so that a dialog opened later starts with a fresh list.
        m_currentObject = GUID{};
        m_bSearching = false;
        m_searchList.clear();
    } else if (pDialog->FindNext()) {
        FindNext(pDialog);
    } else if (pDialog->ReplaceCurrent()) {
        ReplaceCurrent(pDialog);
        // A replacement moves on to the next match, so one press of the button does both steps.
        FindNext(pDialog);
    } else if (pDialog->ReplaceAll()) {
        ReplaceAll(pDialog);
    }
}

bool CStateFindReplace::FindNext(CFindReplaceDlg* pDialog)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDialog || !pDocument)
        return false;
    const CString search = pDialog->GetFindString();
    // Asking again for "plan" goes on with the list; "plans" builds a new one, and so does "Plan",
    // as the comparison minds case.
    if (!m_bSearching || search != m_strLastSearch)
        BuildSearchList();
    m_strLastSearch = search;
    m_bSearching = true;
    while (m_bSearching && !m_searchList.empty()) {
        const GUID id = m_searchList.front();
        auto* pObject = dynamic_cast<IFindReplaceBase*>(pDocument->GetObjectA(id));
        // The second argument is true when the search enters an object and false when it goes on
        // after a match there. With A and B queued and a match in A, the next call passes false to
        // A; once A has no more, B gets true.
        if (pObject && pObject->FindNext(pDialog, id != m_currentObject)) {
            m_currentObject = id;
            pDialog->SetFocus();
            return true;
        }
        // An object searched to its end is not searched again in this pass.
        m_currentObject = GUID{};
        m_searchList.pop_front();
        // The object's search may have shown a message box, closed the map or the dialog.
        pDocument = GetMapDocument();
        if (!pDocument)
            return false;
    }
    EndOtherEdits();
    // Cleared before the question is shown, so that the next search builds a new list even for the
    // same text.
    m_bSearching = false;
    // The dialog may be closed while the question waits; its window tells.
    const HWND hDialog = pDialog->GetSafeHwnd();
    const int nAnswer = pDocument->AppMessageBox(pDocument->GetAppString(IDS_STATE_FIND_FINISHED),
                                                 MB_YESNO | MB_ICONINFORMATION, 0);
    if (hDialog && ::IsWindow(hDialog)) {
        if (nAnswer == IDYES)
            ::SetFocus(hDialog);
        else
            ::PostMessage(hDialog, WM_CLOSE, 0, 0);
    }
    return false;
}

void CStateFindReplace::ReplaceCurrent(CFindReplaceDlg* pDialog)
{
    CMindMapDoc* pDocument = GetMapDocument();
    // The all-zero id stands for no current match, as before the first find or after the last
    // object was searched.
    if (!pDialog || !pDocument || m_currentObject == GUID{})
        return;
    auto* pObject = dynamic_cast<IFindReplaceBase*>(pDocument->GetObjectA(m_currentObject));
    // A replacement that left nothing pending saves no state.
    if (pObject && pObject->ReplaceCurrent(pDialog) && pDocument->HasPendingChanges()) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_REPLACE));
    }
}

// Works on a fresh list of all objects and leaves the FindNext queue alone. Counts of 2, 0 and 3
// add up to one saved state and a message with 5; a total of 0 saves nothing but still shows the
// message.
int CStateFindReplace::ReplaceAll(CFindReplaceDlg* pDialog)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CDisplayableObject* pRoot = pDocument ? pDocument->GetDocumentNode() : nullptr;
    if (!pDialog || !pRoot)
        return 0;
    std::list<CDisplayableObject*> objects;
    pRoot->GetDisplayableObjects(objects, true);
    int nCount = 0;
    for (CDisplayableObject* pObject : objects)
        if (auto* pSearched = dynamic_cast<IFindReplaceBase*>(pObject))
            nCount += pSearched->ReplaceAll(pDialog);
    if (nCount != 0) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_REPLACE_ALL));
    }
    CString message;
    message.Format(pDocument->GetAppString(IDS_STATE_REPLACE_COUNT), nCount);
    pDocument->AppMessageBox(message, MB_OK | MB_ICONINFORMATION, 0);
    return nCount;
}
