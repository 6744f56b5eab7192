/*
 * Routes commands and notifications to member functions through message maps. OnCmdMsg splits the
 * code into message and notification, then searches from the object's own map through its base
 * maps. The first matching entry is either reported to the caller or passed to DispatchCmd, which
 * casts the stored pointer to the type its signature stands for and calls it. The result tells the
 * caller whether the command was handled.
 */
#include "afxwnd.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

// Ends the walk in OnCmdMsg: CCmdTarget's map is the root, and a null map stops the loop.
const AFX_MSGMAP* PASCAL NoBaseMap()
{
    return nullptr;
}

// Control notification codes are WORDs in WM_COMMAND, so CN_UPDATE_COMMAND_UI (-1) matches its
// low word.
bool CodeMatches(UINT entryCode, UINT code)
{
    return LOWORD(entryCode) == LOWORD(code);
}

// The stored pointer has lost its real type, so Fn must match the handler's declaration;
// DispatchCmd picks it from nSig alone.
template <typename Fn> Fn AsTargetHandler(AFX_PMSG pfn)
{
    return AfxMemberCast<Fn>(pfn);
}

BOOL DispatchCmd(CCmdTarget* pTarget, const AFX_MSGMAP_ENTRY* e, UINT nID, UINT nCode, void* pExtra)
{
    const AFX_PMSG pfn = e->pfn;
    switch (e->nSig) {
    case AfxSigCmd_v:
        (pTarget->*AsTargetHandler<void (CCmdTarget::*)()>(pfn))();
        return TRUE;
    case AfxSigCmd_bv:
        return (pTarget->*AsTargetHandler<BOOL (CCmdTarget::*)()>(pfn))();
    case AfxSigCmd_b:
    case AfxSigCmd_EX:
        return (pTarget->*AsTargetHandler<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
    case AfxSigCmd_RANGE:
        (pTarget->*AsTargetHandler<void (CCmdTarget::*)(UINT)>(pfn))(nID);
        return TRUE;
    case AfxSigCmdUI: {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (!pCmdUI)
            return FALSE;
        // Cleared before the call so that a handler counts as final unless it sets the flag
        // itself; in that case the result is FALSE and the command looks unhandled.
        pCmdUI->m_bContinueRouting = FALSE;
        (pTarget->*AsTargetHandler<void (CCmdTarget::*)(CCmdUI*)>(pfn))(pCmdUI);
        return !pCmdUI->m_bContinueRouting;
    }
    case AfxSigNotify_v:
    case AfxSigNotify_b:
    case AfxSigNotify_RANGE:
    case AfxSigNotify_EX: {
        auto* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
        if (!pNotify)
            return FALSE;
        // Gives the handler somewhere to write when the sender wants no result.
        LRESULT unused = 0;
        LRESULT* pResult = pNotify->pResult ? pNotify->pResult : &unused;
        if (e->nSig == AfxSigNotify_v) {
            (pTarget->*AsTargetHandler<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(
                pNotify->pNMHDR, pResult);
            return TRUE;
        }
        if (e->nSig == AfxSigNotify_b)
            return (pTarget->*AsTargetHandler<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(
                pNotify->pNMHDR, pResult);
        if (e->nSig == AfxSigNotify_RANGE) {
            (pTarget->*AsTargetHandler<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(
                nID, pNotify->pNMHDR, pResult);
            return TRUE;
        }
        return (pTarget->*AsTargetHandler<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(
            nID, pNotify->pNMHDR, pResult);
    }
    default:
        (void)nCode;
        return FALSE;
    }
}

} // namespace

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {&NoBaseMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The high word names the message a command came as: WM_COMMAND unless WM_NOTIFY or a
    // reflected one. CN_UPDATE_COMMAND_UI (-1) is a whole code of its own.
    UINT nMsg = 0;
    // For example, 0x004E0005 splits into message 0x004E (WM_NOTIFY) and code 5, while a plain 5
    // has a zero high word and is taken as WM_COMMAND.
    UINT code = static_cast<UINT>(nCode);
    if (code != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(code);
        code = LOWORD(code);
    }
    if (nMsg == 0)
        nMsg = WM_COMMAND;

    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e && e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != nMsg || !CodeMatches(e->nCode, code) || nID < e->nID
                || nID > e->nLastID)
                continue;
            // With pHandlerInfo the caller only asks whether a handler exists, and nothing is
            // called. CCmdUI::DoUpdate uses this to decide whether to enable an item.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pmf = e->pfn;
                return TRUE;
            }
            // The search ends here even if the handler returns FALSE, so a derived class's entry
            // hides a matching one in a base map.
            return DispatchCmd(this, e, nID, code, pExtra);
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

// No count is kept: one call shows the arrow again however many BeginWaitCursor calls came before.
void CCmdTarget::EndWaitCursor()
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor()
{
    BeginWaitCursor();
}
