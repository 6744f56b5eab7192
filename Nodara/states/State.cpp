/*
 * Gives gesture states their shared way to the state manager, the document and the view, and a
 * filter for commands that have to wait. The manager pointer taken over at registration is the
 * root of the lookups: the document, the active state, sibling states and the window are reached
 * through it, and the map view is that same object under another type. Which state is active is
 * recorded in the manager, not in the state, so it is asked afresh each time. Without a manager
 * the lookups answer null or false.
 */
#include "states/State.h"

#include "document/MindMapDoc.h"
#include "res/DocumentRes.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <afxwin.h>

#include <algorithm>
#include <iterator>

namespace {

/// Commands that would change or replace the document while a gesture runs.
constexpr UINT kBlockedCommands[] = {
    ID_HTML_QUICK_EXPORT,
    ID_VIEW_AS_MINDMAP,
    ID_VIEW_AS_TOPDOWN,
    ID_VIEW_AS_LEFTRIGHT,
    ID_PACK_AND_GO,
    ID_INSERT_COMMENT,
    ID_PRESENTATION_EXPORT,
    ID_EDIT_TEXT_NOTE,
    ID_NEW_TEXT_NOTE,
    ID_STATE_BRANCH_PICTURE,
    ID_HTML_EXPORT_WIZARD,
    ID_PRESENTATION_QUICK_EXPORT,
    ID_PRESENTATION_EXPORT_WIZARD,
    ID_RESERVED_32773,
    ID_PRESENTATION_IMPORT,
    ID_WORD_IMPORT,
    ID_VIEW_AS_OUTLINE,
    ID_CATALOGUE_RESET,
    ID_STATE_FLOATING_COMMENT,
    ID_TOOLS_SPELLING_OPTIONS,
    ID_FORMAT_BOLD,
    ID_FORMAT_ITALIC,
    ID_FORMAT_COLOR,
    ID_FORMAT_UNDERLINE,
    ID_FONT_SIZE_COMBO,
    ID_ZOOM_IN,
    ID_ZOOM_OUT,
    ID_EDIT_UNDO_STEP,
    ID_EDIT_REDO_STEP,
    ID_STATE_DELETE_BRANCH,
    ID_FONT_COMBO,
    ID_DOC_AUTOLAYOUT,
    ID_RESERVED_32818,
    ID_STATE_SUB_BRANCH,
    ID_TOOLS_OPTIONS,
    ID_POWERPOINT_ADVANCED_EXPORT,
    ID_WORD_QUICK_EXPORT,
    ID_HTML_EXPORT,
    ID_PICTURE_EXPORT,
    ID_POWERPOINT_QUICK_EXPORT,
    ID_ATTACH_TEXT_FILE,
    ID_ATTACH_PICTURE,
    ID_ATTACH_VIDEO,
    ID_ATTACH_SOUND,
    ID_ATTACH_BUTTON,
    ID_ATTACH_HYPERLINK,
    ID_NEW_MAP,
    ID_WORD_ADVANCED_EXPORT,
    ID_RTF_QUICK_EXPORT,
    ID_RTF_ADVANCED_EXPORT,
    ID_STATE_DETACH_BRANCH,
    ID_STATE_COLLAPSE,
    ID_STATE_EXPAND,
    ID_BRAINSTORM,
    ID_STATE_BRANCH,
    ID_SAVE_AS_TEMPLATE,
    ID_BRANCH_CONNECTION,
    ID_WORD_EXPORT_BUTTON,
    ID_POWERPOINT_EXPORT_BUTTON,
    ID_DELETE_BACKGROUND_IMAGE,
    ID_STATE_PRE_BRANCH,
    ID_ATTACH_FLASH,
    ID_DETACH_AS_NEW_MAP,
    ID_STATE_FLOATING_PICTURE,
    ID_POWERPOINT_IMPORT,
    ID_DOC_DETAIL_LEVEL_1,
    ID_DOC_DETAIL_LEVEL_2,
    ID_DOC_DETAIL_LEVEL_3,
    ID_DOC_DETAIL_LEVEL_4,
    ID_DOC_ALL_LEVELS,
    ID_VIEW_AS_TIMELINE,
    ID_SPELLING_LANGUAGE,
    ID_STATE_FILTER,
    ID_STATE_FILTER_OFF,
    ID_ADDITIONAL_FOLDERS,
    ID_RESET_INTERFACE,
    ID_STATE_NEW_MAP,
    ID_FILE_NEW,
    ID_FILE_OPEN,
    ID_FILE_CLOSE,
    ID_FILE_SAVE,
    ID_FILE_SAVE_AS,
    ID_FILE_PRINT,
    ID_FILE_PRINT_PREVIEW,
    ID_EDIT_COPY,
    ID_EDIT_CUT,
    ID_EDIT_PASTE,
};

// Ties the table to its length, so adding or dropping a command does not compile until this number
// is changed as well.
static_assert(std::size(kBlockedCommands) == 87);

} // namespace

void CState::SetMsgHookManager(CMsgHookManager* pManager)
{
    // The typed pointer is null when the manager is not a CStateManager, and the state then
    // behaves as if unregistered.
    CMsgHook::SetMsgHookManager(pManager);
    m_pStateManager = dynamic_cast<CStateManager*>(pManager);
}

int CState::BlockCommand(UINT nID, CCmdUI* pCmdUI, int nAllowedID)
{
    // -1 stands for no exemption. The exemption is tested before the table, so brainstorm mode can
    // keep ID_STATE_SUB_BRANCH usable although it is listed there.
    if (nAllowedID != -1 && static_cast<UINT>(nAllowedID) == nID)
        return 0;
    if (std::find(std::begin(kBlockedCommands), std::end(kBlockedCommands), nID)
        == std::end(kBlockedCommands))
        return 0;
    if (pCmdUI)
        pCmdUI->Enable(FALSE);
    // Derived states return this from OnCmdMsg, where nonzero means handled, so the command goes
    // no further.
    return 1;
}

bool CState::IsActive()
{
    return m_pStateManager && m_pStateManager->GetActiveState() == this;
}

void CState::Activate(bool bActivate)
{
    if (!m_pStateManager)
        return;
    // Deactivating clears the slot only while this state holds it, so a late call cannot end
    // another state's gesture.
    if (bActivate)
        m_pStateManager->SetActiveState(this);
    else if (m_pStateManager->GetActiveState() == this)
        m_pStateManager->SetActiveState(nullptr);
}

CMindMapBaseDoc* CState::GetDocument() const
{
    return m_pStateManager ? m_pStateManager->GetDocument() : nullptr;
}

bool CState::IsOtherStateActive() const
{
    return m_pStateManager && m_pStateManager->GetActiveState()
           && m_pStateManager->GetActiveState() != this;
}

CMindMapView* CState::GetMapView() const
{
    // A cross cast: the map view is itself a state manager. Another kind of manager, or none,
    // gives null.
    return dynamic_cast<CMindMapView*>(m_pStateManager);
}

CMindMapDoc* CState::GetMapDocument() const
{
    return dynamic_cast<CMindMapDoc*>(GetDocument());
}

CState* CState::LookupState(const char* pszClassName) const
{
    return m_pStateManager ? dynamic_cast<CState*>(m_pStateManager->LookupHook(pszClassName))
                           : nullptr;
}

CDisplayableObject* CState::ObjectUnderCursor(std::initializer_list<const char*> names) const
{
    CMindMapView* pView = GetMapView();
    if (!pView)
        return nullptr;
    const auto& list = pView->GetObjectsUnderCursor().GetList();
    // The order of the names is their priority. A name with an empty list is passed over, so
    // front() is called on filled lists only.
    for (const char* pszName : names) {
        auto it = list.find(pszName);
        if (it != list.end() && !it->second.empty())
            return it->second.front();
    }
    return nullptr;
}

CDisplayableObject* CState::SelectedAt(int nIndex) const
{
    CMindMapBaseDoc* pDocument = GetDocument();
    return pDocument ? pDocument->GetAt(nIndex) : nullptr;
}

void CState::Select(CDisplayableObject* pObject, bool bNotify) const
{
    CMindMapBaseDoc* pDocument = GetDocument();
    // Toggling a selected object would deselect it, hence the test. A null object is ignored, so
    // callers may pass a failed lookup.
    if (pDocument && pObject && !pDocument->IsSelected(pObject))
        pDocument->ToggleSelect(pObject, bNotify);
}

HWND CState::GetViewWindow() const
{
    if (CMindMapView* pView = GetMapView())
        return pView->GetSafeHwnd();
    return m_pStateManager ? m_pStateManager->GetWindow() : nullptr;
}
