/*
 * Opens a node's object list half a second after the mouse comes to its dot, or at once on a
 * click, and closes it half a second after the mouse leaves dot and list. Mouse moves start and
 * stop the two timers, and `OnStateTimer` does the opening and closing. `HitTest` remembers one
 * node and its dot for the other methods, until `Activate(false)` or a move over nothing with the
 * list hidden forgets them. The spelling check shows the same list through
 * `OpenForSelectedObject`.
 */
#include "states/StateObjectDot.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/ObjectListPopup.h"
#include "states/StateManager.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/ObjectRes.h>
#include <Speller/ChkSpellingDlg.h>

CStateObjectDot::CStateObjectDot() = default;

// Defined here because the header only forward-declares `CObjectListPopup`, and `std::unique_ptr`
// needs the complete type to delete it.
CStateObjectDot::~CStateObjectDot() = default;

bool CStateObjectDot::IsAnimationAllowed()
{
    CWinApp* pApp = AfxGetApp();
    // The option counts as on when it was never stored or there is no application object; a remote
    // desktop session rules the animation out either way.
    const bool bOption = !pApp || pApp->GetProfileInt("Options", "ObjectListAnimation", 1) != 0;
    return bOption && !::GetSystemMetrics(SM_REMOTESESSION);
}

void CStateObjectDot::StartTimer(UINT nID, UINT nElapse)
{
    if (CStateManager* pManager = GetStateManager())
        pManager->StartTimer(nID, this, nElapse);
}

void CStateObjectDot::StopTimer(UINT nID)
{
    if (CStateManager* pManager = GetStateManager(); pManager && pManager->IsTimerRunning(nID))
        pManager->StopTimer(nID);
}

bool CStateObjectDot::IsTimerRunning(UINT nID) const
{
    CStateManager* pManager = GetStateManager();
    return pManager && pManager->IsTimerRunning(nID);
}

void CStateObjectDot::CreatePopup()
{
    // Made on first use and then kept. After a failure `m_pPopup` stays null, so the next call
    // tries again and callers must test it.
    if (m_pPopup)
        return;
    HWND hView = GetViewWindow();
    if (!hView)
        return;
    auto pPopup = std::make_unique<CObjectListPopup>();
    if (!pPopup->Create(CWnd::FromHandle(hView)))
        return;
    pPopup->SetOwnerState(this);
    m_pPopup = std::move(pPopup);
}

CObjectDot* CStateObjectDot::DotUnderCursor() const
{
    return dynamic_cast<CObjectDot*>(ObjectUnderCursor({"CObjectDot"}));
}

// Not a pure query: a refusal also stops the pending hover timer, so a list cannot open after the
// mouse has left the dot or another state has taken over.
bool CStateObjectDot::WantsActivation()
{
    if (IsOtherStateActive()) {
        StopTimer(TIMER_HOVER_OPEN);
        return false;
    }
    // Hovering dots while a branch connection is selected would cover its handles.
    if (dynamic_cast<CBranchRelationObjectRes*>(SelectedAt(1))) {
        StopTimer(TIMER_HOVER_OPEN);
        return false;
    }
    if (DotUnderCursor())
        return true;
    StopTimer(TIMER_HOVER_OPEN);
    StopTimer(TIMER_HOVER_CLOSE);
    return false;
}

int CStateObjectDot::HitTest(CPoint point)
{
    CObjectDot* pDot = DotUnderCursor();
    // A dot is adopted only while no node is remembered. Moving straight from dot A to dot B
    // therefore gives HIT_NOTHING once; with the list hidden `MouseMove` then forgets A, and the
    // next move adopts B.
    if (!m_pNode && pDot) {
        m_pNode = dynamic_cast<CBaseNode*>(pDot->GetOwner());
        m_pDot = pDot;
    }
    if (m_pNode && pDot && pDot == m_pDot)
        return HIT_DOT;
    if (m_pPopup && m_pPopup->IsShown() && m_pPopup->GetSafeHwnd()) {
        CRect popup;
        m_pPopup->GetWindowRect(&popup);
        if (CWnd* pParent = m_pPopup->GetParent())
            pParent->ScreenToClient(&popup);
        if (popup.PtInRect(point))
            return HIT_POPUP;
    }
    return HIT_NOTHING;
}

int CStateObjectDot::MouseMove(UINT, CPoint& point)
{
    const bool bActive = IsActive();
    if (!bActive && (!WantsActivation() || IsOtherStateActive()))
        return 0;
    m_nHitFlags = HitTest(point);
    CreatePopup();
    if (!m_pPopup)
        return 0;
    if (m_nHitFlags == HIT_NOTHING && !m_pPopup->IsShown()) {
        m_pNode = nullptr;
        m_pDot = nullptr;
    }
    // Once the mouse has entered the list it closes like one opened by hovering, whatever has the
    // focus.
    if (m_nHitFlags == HIT_POPUP)
        m_bOpenedForObject = false;
    if (m_pPopup->IsAnimating())
        return 0;
    if (m_pPopup->IsShown()) {
        if (m_nHitFlags != HIT_NOTHING) {
            StopTimer(TIMER_HOVER_CLOSE);
        } else if (!IsTimerRunning(TIMER_HOVER_CLOSE)) {
            // A list opened for a selected object stays while another window has the focus.
            const bool bViewFocused = ::GetFocus() == GetViewWindow();
            if (!m_bOpenedForObject || bViewFocused)
                StartTimer(TIMER_HOVER_CLOSE, 500);
        }
    } else if (m_nHitFlags == HIT_DOT) {
        // A running timer is left alone, since restarting it on each move would keep pushing the
        // opening back.
        if (!IsTimerRunning(TIMER_HOVER_OPEN))
            StartTimer(TIMER_HOVER_OPEN, 500);
    } else {
        StopTimer(TIMER_HOVER_OPEN);
    }
    return 0;
}

int CStateObjectDot::LButtonDown(UINT, CPoint& point)
{
    if (!IsActive() && !WantsActivation())
        return 0;
    m_nHitFlags = HitTest(point);
    CreatePopup();
    if (!m_pPopup || m_pPopup->IsAnimating())
        return 0;
    if (m_pPopup->IsShown()) {
        StopTimer(TIMER_HOVER_CLOSE);
        // With the list open a press is not consumed: outside dot and list it closes the list,
        // elsewhere it changes nothing.
        if (m_nHitFlags == HIT_NOTHING) {
            m_pPopup->Hide();
            Activate(false);
        }
        return 0;
    }
    // The click replaces the hover delay, so a timer still running must not open the list a second
    // time.
    StopTimer(TIMER_HOVER_OPEN);
    if (m_nHitFlags != HIT_DOT)
        return 0;
    ShowObjectList(m_pNode, true);
    Activate(true);
    return 1;
}

int CStateObjectDot::ContextMenu(CWnd*, CPoint point)
{
    // The point arrives in screen coordinates, while `HitTest` works in those of the view's client
    // area.
    if (HWND hView = GetViewWindow())
        ::ScreenToClient(hView, &point);
    return m_pDot && DotUnderCursor() == m_pDot && HitTest(point) == HIT_DOT ? 1 : 0;
}

void CStateObjectDot::OnStateTimer(UINT nID)
{
    if (nID == TIMER_HOVER_OPEN) {
        // The dot is looked up afresh, because the mouse may have left it since the timer started.
        if (CObjectDot* pDot = DotUnderCursor()) {
            m_pDot = pDot;
            ShowObjectList(dynamic_cast<CBaseNode*>(pDot->GetOwner()), true);
            Activate(true);
        }
    } else if (nID == TIMER_HOVER_CLOSE) {
        if (m_pPopup && m_pPopup->IsShown())
            m_pPopup->Hide();
        Activate(false);
    }
}

BOOL CStateObjectDot::OnCmdMsg(UINT nID, int, void*, AFX_CMDHANDLERINFO*)
{
    return IsActive() && nID == 516 ? TRUE : FALSE;
}

void CStateObjectDot::Activate(bool bActivate)
{
    // Switching on resets nothing, so callers set the node, row and flag before they activate.
    // Switching off keeps the popup window for the next use.
    if (!bActivate) {
        if (m_pPopup && m_pPopup->IsShown())
            m_pPopup->Hide();
        m_pNode = nullptr;
        m_pDot = nullptr;
        m_nMarkedRow = -1;
        m_bOpenedForObject = false;
    }
    CStateSpellCheck::Activate(bActivate);
}

CPoint CStateObjectDot::GetAnchorPoint()
{
    CObjectDot* pDot = m_pNode ? m_pNode->GetObjectDot() : nullptr;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDot || !pDocument)
        return CPoint(0, 0);
    const Gdiplus::Rect bounds = pDot->GetBoundingRect().GetRect();
    const Gdiplus::Point corner =
        pDocument->VDocToPaper(Gdiplus::Point(bounds.GetRight(), bounds.GetBottom()));
    return CPoint(corner.X, corner.Y);
}

void CStateObjectDot::ShowObjectList(CBaseNode* pNode, bool bAnimate)
{
    CreatePopup();
    // Set before the anchor is asked for, because `GetAnchorPoint` reads `m_pNode`.
    m_pNode = pNode;
    if (!m_pPopup || !pNode || !pNode->GetObjectDot())
        return;
    m_pPopup->SetDocument(GetMapDocument());
    const CPoint anchor = GetAnchorPoint();
    m_pPopup->Show(anchor.x, anchor.y, pNode, bAnimate && IsAnimationAllowed());
}

bool CStateObjectDot::OpenForSelectedObject()
{
    auto* pObject = dynamic_cast<CObjectRes*>(SelectedAt(1));
    if (!pObject)
        return false;
    CreatePopup();
    StopTimer(TIMER_HOVER_OPEN);
    m_pNode = dynamic_cast<CBaseNode*>(pObject->GetOwner());
    int nRow = -1;
    if (m_pNode) {
        // Scrolling comes first, as the list is placed from the dot's position in the view.
        if (CMindMapView* pView = GetMapView())
            pView->ScrollObjectIntoView(m_pNode->GetObjectDot());
        // Rows count from 0: the third attached object gets row 2, and one that is not in the list
        // leaves -1.
        int nIndex = 0;
        for (CObjectRes* pListed : m_pNode->GetResourceList()) {
            if (pListed == pObject) {
                nRow = nIndex;
                break;
            }
            ++nIndex;
        }
        m_pDot = m_pNode->GetObjectDot();
    }
    ShowObjectList(m_pNode, false);
    if (m_pPopup) {
        m_pPopup->KillTimer(CObjectListPopup::TIMER_HIGHLIGHT);
        m_pPopup->SetHighlight(nRow);
    }
    m_nMarkedRow = nRow;
    // Lets `MouseMove` keep the list open while the focus is outside the view, as it is in the
    // Spelling dialog.
    m_bOpenedForObject = true;
    Activate(true);
    return true;
}

bool CStateObjectDot::CheckSpelling(CMindMapDoc* pDocument)
{
    if (!pDocument)
        return true;
    auto* pObject = dynamic_cast<CObjectRes*>(pDocument->GetAt(1));
    if (!pObject)
        return true;
    CString text = pObject->GetText();
    if (!IsErrorText(text))
        return true;
    if (auto* pNode = dynamic_cast<CBaseNode*>(pObject->GetOwner())) {
        pNode->EnsureVisible();
        // Expanding the branch is saved under its own description, apart from the name change that
        // may follow.
        if (pDocument->HasPendingChanges()) {
            pDocument->UpdateDirtyObjects();
            pDocument->SaveState(pDocument->GetAppString(IDS_STATE_BRANCH_EXPANDED));
        }
    }
    OpenForSelectedObject();
    int nResult = 2;
    CString checked = text;
    {
        CChkSpellingDlg dialog(this, pDocument->GetFirstEnabledView());
        dialog.ReturnIfChangeAll(true);
        nResult = dialog.CheckString(text, nullptr, nullptr);
        checked = dialog.GetInputString();
    }
    if (m_pPopup)
        m_pPopup->Hide();
    Activate(false);
    // Corrections are kept whatever the result, so stopping the check does not lose those already
    // made.
    if (checked != text) {
        pObject->SetText(checked);
        CommitChange(pDocument->GetAppString(IDS_STATE_NAME_CHANGED));
    }
    // Result 3 is a Change All: after the replacement the same object is checked again, until no
    // error is left or the dialog returns another result.
    if (nResult == 3) {
        ReplaceAll(GetChangeAllString(), GetChangeAllNewString());
        return CheckSpelling(pDocument);
    }
    return nResult == 1;
}
