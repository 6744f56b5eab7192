/*
 * Checks the spelling of a map's texts on request and renews their check-as-you-type marks. F7,
 * Ctrl+F7 and the two menu commands lead to CheckDocument or CheckSelection, which gather objects
 * and pass them to CheckObjectList; there each object runs its own check, with the view's queued
 * messages dispatched in between, so the map can change during the walk. Separately, a recheck
 * message, or a language found changed when the view gets the focus, leads to RemarkAll, which has
 * the texts marked again.
 */
#include "states/StateSpellCheckManager.h"

#include "document/ISpellCheckBase.h"
#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <NdBase/DisplayableObject.h>
#include <Speller/SCManager.h>

#include <afxwin.h>

#include <vector>

// Without a master the front end takes the default language when it first checks a text.
CStateSpellCheckManager::CStateSpellCheckManager()
    : CTvSe(static_cast<CTvSe*>(nullptr))
{}

CStateSpellCheckManager::~CStateSpellCheckManager() = default;

void CStateSpellCheckManager::SetMsgHookManager(CMsgHookManager* pManager)
{
    CState::SetMsgHookManager(pManager);
    if (CMindMapDoc* pDocument = GetMapDocument())
        m_nRemarkedLanguage = pDocument->GetLanguage();
}

int CStateSpellCheckManager::DoSetFocus(CWnd*)
{
    CMindMapDoc* pDocument = GetMapDocument();
    // Posted rather than called, so the marks are renewed after the focus change has been handled.
    if (pDocument && pDocument->GetLanguage() != m_nRemarkedLanguage)
        if (CWnd* pView = pDocument->GetFirstEnabledView())
            pView->PostMessage(WM_RECHECK_SPELLING);
    return 0;
}

int CStateSpellCheckManager::DoOnKeyDown(UINT nChar, UINT, UINT nFlags)
{
    if (nChar != VK_F7 || IsOtherStateActive() || !GetMapDocument())
        return 0;
    // Ctrl is tested before Shift, so Ctrl+Shift+F7 also checks the selection, while Shift+F7
    // alone is not handled.
    if (::GetKeyState(VK_CONTROL) & 0x8000) {
        // Only the first press: an auto-repeated key sets the repeat bit.
        if (nFlags != 65)
            return 0;
        CheckSelection();
        return 1;
    }
    if (::GetKeyState(VK_SHIFT) & 0x8000)
        return 0;
    CheckDocument();
    return 1;
}

BOOL CStateSpellCheckManager::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_TOOLS_SPELLING && nID != ID_TOOLS_SPELLING_SELECTION)
        return FALSE;
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(!IsOtherStateActive());
    } else if (nCode == static_cast<int>(CN_COMMAND)) {
        if (nID == ID_TOOLS_SPELLING)
            CheckDocument();
        else
            CheckSelection();
    }
    return TRUE;
}

// Returning FALSE lets the message continue to its window after the marks are renewed.
BOOL CStateSpellCheckManager::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg
        && (pMsg->message == WM_RECHECK_SPELLING || pMsg->message == WM_SPELLING_RECHECK
            || pMsg->message == WM_SPELLING_RECHECK_ALL))
        RemarkAll();
    return FALSE;
}

// An object without spelling support counts as passed, so that it does not end the walk.
bool CStateSpellCheckManager::CheckObject(CDisplayableObject* pObject)
{
    auto* pChecked = dynamic_cast<ISpellCheckBase*>(pObject);
    return !pChecked || pChecked->CheckSpelling(GetMapDocument());
}

void CStateSpellCheckManager::CollectObjects(CDisplayableObject* pRoot,
                                             std::list<CDisplayableObject*>& list)
{
    if (pRoot)
        pRoot->GetDisplayableObjects(list, true);
}

bool CStateSpellCheckManager::CheckObjects(CDisplayableObject* pRoot)
{
    if (!GetViewWindow())
        return false;
    std::list<CDisplayableObject*> objects;
    CollectObjects(pRoot, objects);
    return CheckObjectList(objects);
}

void CStateSpellCheckManager::PumpViewMessages()
{
    // The map view or the outline grid the check runs in.
    HWND hWnd = GetViewWindow();
    if (!hWnd)
        return;
    MSG msg;
    // The window filter takes messages of this window and its children only; the loop ends when
    // none is waiting.
    while (::PeekMessage(&msg, hWnd, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

bool CStateSpellCheckManager::CheckObjectList(const std::list<CDisplayableObject*>& objects)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return false;
    // Ids, not pointers: what the pumped input deletes is no longer found by its id.
    std::vector<GUID> ids;
    ids.reserve(objects.size());
    for (CDisplayableObject* pObject : objects)
        if (dynamic_cast<ISpellCheckBase*>(pObject))
            ids.push_back(pObject->GetObjectId());
    for (const GUID& id : ids) {
        PumpViewMessages();
        // Looked up again after each pump, because the dispatched input may have taken the map
        // away.
        pDocument = GetMapDocument();
        if (!pDocument)
            return false;
        // An id that no longer resolves is skipped and the walk goes on.
        auto* pObject = dynamic_cast<CDisplayableObject*>(pDocument->GetObjectA(id));
        if (pObject && !CheckObject(pObject))
            return false;
    }
    return true;
}

BOOL CStateSpellCheckManager::CheckDocument()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!GetStateManager() || !pDocument)
        return TRUE;
    // A stopped walk gets no completion message.
    if (CheckObjects(pDocument->GetDocumentNode()))
        pDocument->AppMessageBox(pDocument->GetAppString(IDS_STATE_SPELLING_COMPLETE),
                                 MB_OK | MB_ICONINFORMATION, 0);
    return TRUE;
}

void CStateSpellCheckManager::CheckSelection()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!GetViewWindow() || !pDocument)
        return;
    // An active state with a spelling check of its own takes precedence over the selected objects.
    if (auto* pEdited = dynamic_cast<ISpellCheckBase*>(GetStateManager()->GetActiveState())) {
        pEdited->CheckSpelling(pDocument);
    } else {
        std::list<CDisplayableObject*> objects;
        // Positions in the selection count from 1.
        for (int i = 1; i <= pDocument->GetCount(); ++i)
            if (CDisplayableObject* pSelected = pDocument->GetAt(i))
                pSelected->GetDisplayableObjects(objects, false);
        if (!CheckObjectList(objects))
            return;
    }
    // Fetched anew, since messages may have been handled during the check.
    pDocument = GetMapDocument();
    if (!pDocument)
        return;
    const int nAnswer = pDocument->AppMessageBox(
        pDocument->GetAppString(IDS_STATE_SPELLING_CONTINUE), MB_YESNO | MB_ICONINFORMATION, 0);
    // Posted, so this check has returned before the command comes back through OnCmdMsg and starts
    // CheckDocument.
    if (nAnswer == IDYES)
        if (CWnd* pView = pDocument->GetFirstEnabledView())
            pView->PostMessage(WM_COMMAND, ID_TOOLS_SPELLING, 0);
}

void CStateSpellCheckManager::RemarkAll()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    // Stored before the early return: with check-as-you-type off nothing is marked, yet DoSetFocus
    // must not go on posting at each focus change.
    m_nRemarkedLanguage = pDocument->GetLanguage();
    CSCManager* pManager = CSCManager::GetInstance();
    CDisplayableObject* pRoot = pDocument->GetDocumentNode();
    if (!pManager || !pManager->CheckSpellingAsYouType() || !pRoot)
        return;
    std::list<CDisplayableObject*> objects;
    pRoot->GetDisplayableObjects(objects, true);
    for (CDisplayableObject* pObject : objects)
        if (auto* pChecked = dynamic_cast<ISpellCheckBase*>(pObject))
            pChecked->MarkChecked();
    pDocument->UpdateAllViews(nullptr);
}
