/*
 * Shows a topic's text note in a popup, lets the user edit it there and writes the result back to
 * the document. Mouse moves run a hit test that starts or stops a show and a hide timer; the show
 * timer opens a read-only preview, while a click, F11 or the insert command opens the popup for
 * editing. The handlers share the popup and the id of the node it belongs to. StorePopup() needs
 * that id to find the note, so it has to run before Activate(false), which clears it. Changes to
 * the note end in SaveStep() or CommitChange().
 */
#include "states/StateTextNote.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"
#include "timeline/TimeLineDocumentNode.h"

#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/TextNote.h>
#include <Speller/ChkSpellingDlg.h>

#include <afxwin.h>

namespace {

// Largest distance, on either axis and in either direction, at which a stored popup offset is
// still used.
constexpr int kStateTextNoteMaxOffset = 800;

CString StateTextNoteLf(CString text)
{
    text.Replace("\r\n", "\n");
    return text;
}

// Expects bare LF line ends: text that already has CR LF would come out as CR CR LF.
CString StateTextNoteCrLf(CString text)
{
    text.Replace("\n", "\r\n");
    return text;
}

} // namespace

CStateTextNote::~CStateTextNote()
{
    if (m_popup.GetSafeHwnd())
        m_popup.DestroyWindow();
}

// Looks the node up by id on each call, so no pointer is kept between events. Null without a
// document, with the zero id, or when the id does not lead to a CNode; callers must check.
CNode* CStateTextNote::GetNode() const
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument || m_nodeId == GUID{})
        return nullptr;
    return dynamic_cast<CNode*>(pDocument->GetObjectA(m_nodeId));
}

void CStateTextNote::SetNode(CNode* pNode)
{
    m_nodeId = pNode ? pNode->GetObjectId() : GUID{};
}

void CStateTextNote::SetMsgHookManager(CMsgHookManager* pManager)
{
    CStateSpellCheck::SetMsgHookManager(pManager);
    HWND hHost = GetViewWindow();
    // The popup needs the view window as its parent. If there is none yet, ShowNotePopup() tries
    // again when the popup is first wanted.
    if (!m_popup.GetSafeHwnd() && hHost)
        m_popup.Create(CWnd::FromHandle(hHost), this);
}

bool CStateTextNote::IsTimeLineMap() const
{
    return GetTimeLineDocumentNode(GetDocument()) != nullptr;
}

void CStateTextNote::StopStateTimer(UINT nID)
{
    if (CStateManager* pManager = GetStateManager())
        if (pManager->IsTimerRunning(nID))
            pManager->StopTimer(nID);
}

void CStateTextNote::StartStateTimer(UINT nID)
{
    // A running timer is left alone. Mouse moves call this again and again, and restarting each
    // time would keep the delay from ever running out while the mouse moves.
    if (CStateManager* pManager = GetStateManager())
        if (!pManager->IsTimerRunning(nID))
            pManager->StartTimer(nID, this, kHoverDelay);
}

bool CStateTextNote::IsStateTimerRunning(UINT nID) const
{
    CStateManager* pManager = GetStateManager();
    return pManager && pManager->IsTimerRunning(nID);
}

// Takes a point in client coordinates of the view. It also has a side effect: with no node set, it
// adopts the owner of the note under the cursor. Once a node is set, the mark of a different node
// no longer counts as kHitMark.
int CStateTextNote::HitTest(CPoint point)
{
    CNode* pNode = GetNode();
    CDisplayableObject* pUnder = ObjectUnderCursor({"CTextNote"});
    if (!pNode && pUnder) {
        pNode = dynamic_cast<CNode*>(pUnder->GetOwner());
        SetNode(pNode);
    }
    if (pNode && pNode->GetTextNote() && pNode->GetTextNote() == pUnder)
        return kHitMark;
    if (m_popup.GetSafeHwnd() && m_popup.IsVisible()) {
        CRect client;
        m_popup.GetClientRect(&client);
        // The popup's client area goes through screen coordinates into those of the view, to be
        // comparable with the point.
        m_popup.ClientToScreen(&client);
        if (HWND hHost = GetViewWindow()) {
            CPoint topLeft = client.TopLeft();
            CPoint bottomRight = client.BottomRight();
            ::ScreenToClient(hHost, &topLeft);
            ::ScreenToClient(hHost, &bottomRight);
            if (CRect(topLeft, bottomRight).PtInRect(point))
                return kHitPopup;
        }
    }
    return kHitNothing;
}

// More than a query: each refusal also stops timers, so a preview that was about to open does not
// appear after the cursor has left the mark or another state has taken over.
bool CStateTextNote::WantsActivation()
{
    if (IsOtherStateActive() || dynamic_cast<CBranchRelationObjectRes*>(SelectedAt(1))) {
        StopStateTimer(TIMER_OBJECT_DOT);
        return false;
    }
    if (ObjectUnderCursor({"CTextNote"}))
        return true;
    StopStateTimer(TIMER_SHOW);
    StopStateTimer(TIMER_HIDE);
    return false;
}

int CStateTextNote::MouseMove(UINT, CPoint& point)
{
    // An inactive state reacts just to a note under the cursor; an active one follows every move,
    // since it must notice the cursor leaving the popup.
    if (!WantsActivation() && !IsActive())
        return 0;
    if (!IsActive() && IsOtherStateActive())
        return 0;
    m_nHitFlags = HitTest(point);
    const bool bShown = m_popup.GetSafeHwnd() && m_popup.IsVisible();
    // Forgetting the node lets the next HitTest() adopt another one.
    if (m_nHitFlags == kHitNothing && !bShown)
        SetNode(nullptr);
    if (m_popup.IsAnimating())
        return 0;
    // The hide timer runs just while the cursor is off both mark and popup and nothing is being
    // edited; coming back in time stops it.
    if (bShown) {
        if (m_nHitFlags != kHitNothing || m_popup.IsEditing())
            StopStateTimer(TIMER_HIDE);
        else
            StartStateTimer(TIMER_HIDE);
    } else if (m_nHitFlags == kHitMark) {
        StartStateTimer(TIMER_SHOW);
    } else {
        StopStateTimer(TIMER_SHOW);
    }
    return 0;
}

int CStateTextNote::LButtonDown(UINT, CPoint& point)
{
    const bool bClosing = m_popup.IsClosing();
    if (!bClosing && !WantsActivation() && !IsActive())
        return 0;
    // A closing popup is not hit-tested: the click counts as one outside it.
    m_nHitFlags = bClosing ? kHitNothing : HitTest(point);
    const bool bShown = m_popup.GetSafeHwnd() && m_popup.IsVisible();
    if (!bShown) {
        StopStateTimer(TIMER_SHOW);
        if (m_nHitFlags != kHitMark)
            return 0;
        CNode* pNode = GetNode();
        if (!pNode)
            return 1;
        Activate(true);
        ShowNotePopup(pNode, true, true);
        m_popup.BeginEdit(true, false);
        return 0;
    }
    StopStateTimer(TIMER_HIDE);
    // A click on the mark or inside the popup turns a read-only preview into an editor.
    if (m_nHitFlags == kHitMark || m_nHitFlags == kHitPopup) {
        if (!m_popup.IsEditing())
            m_popup.BeginEdit(true, false);
        return 0;
    }
    // Stored first, while the node id is still set; Activate(false) clears it.
    StorePopup();
    Activate(false);
    return 0;
}

void CStateTextNote::SaveStep(UINT nDescription)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(pDocument->GetAppString(nDescription));
}

// Brings the note in line with the popup's text. Text and a note: the note is updated if something
// differs. Text without a note: one is created. No text but a note: the note is removed. Neither:
// nothing happens. Each real change saves one step, an unchanged popup none.
void CStateTextNote::StorePopup()
{
    // Read before Hide(), so that it describes the popup as it stood on screen.
    const bool bAnimating = m_popup.IsAnimating();
    m_popup.Hide();
    CNode* pNode = GetNode();
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pNode || !pDocument)
        return;
    const CString text = m_popup.GetText();
    CTextNote* pNote = pNode->GetTextNote();
    if (!text.IsEmpty() && pNote) {
        bool bChanged = false;
        if (pNote->GetText() != text) {
            pNote->SetText(text);
            bChanged = true;
        }
        // A popup still growing has no size of its own yet.
        if (!bAnimating) {
            // The call stands left of the ||; the other way round, a changed text would
            // short-circuit it and the geometry would not be stored.
            bChanged = StoreGeometry() || bChanged;
            bChanged = StoreSize() || bChanged;
        }
        if (bChanged)
            SaveStep(IDS_STATE_COMMENT_CHANGED);
    } else if (!text.IsEmpty()) {
        auto* pNew = pDocument->CreateTypedObject<CTextNote>("CTextNote");
        if (!pNew)
            return;
        // The note must be attached to the node before StoreGeometry(), because StoreRect() finds
        // it through the node. The 5 by 5 rectangle is a start value that the popup's size then
        // replaces.
        pNew->SetOwner(pNode);
        pNew->Create(Gdiplus::Rect(0, 0, 5, 5));
        pNode->SetTextNote(pNew);
        pNew->SetText(text);
        StoreGeometry();
        StoreSize();
        SaveStep(IDS_STATE_NODE_COMMENT_ADDED);
    } else if (pNote) {
        pNode->SetTextNote(nullptr);
        SaveStep(IDS_STATE_COMMENT_DELETED);
    }
}

void CStateTextNote::Activate(bool bActivate)
{
    if (!bActivate) {
        // A popup that has come to rest is stored; one still animating is just hidden, and its
        // text is not written back.
        if (m_popup.GetSafeHwnd() && m_popup.IsVisible() && !m_popup.IsAnimating())
            StorePopup();
        else if (m_popup.GetSafeHwnd() && m_popup.IsVisible())
            m_popup.Hide();
        SetNode(nullptr);
        m_popup.MarkDeactivated();
    }
    CStateSpellCheck::Activate(bActivate);
}

void CStateTextNote::CommitNotePopup()
{
    if (!m_popup.GetSafeHwnd() || !m_popup.IsVisible()) {
        if (IsActive())
            Activate(false);
        return;
    }
    // Unlike Activate(false), this stores the text even while the popup is animating.
    StorePopup();
    Activate(false);
}

Gdiplus::Point CStateTextNote::GetAnchorPoint(CNode* pNode)
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pNode || !pDocument)
        return Gdiplus::Point(0, 0);
    // The topic alone: its sub-branches, comment mark, pictures and links would move the
    // popup away from it.
    constexpr unsigned long kTopicOnly = 0x2 | 0x4 | 0x8 | 0x10 | 0x40 | 0x1000 | 0x2000;
    Gdiplus::Rect bounds;
    pNode->GetFilteredBoundingRect(bounds, kTopicOnly);
    // The anchor is the topic's upper right corner in paper coordinates; stored offsets are
    // relative to it.
    return pDocument->VDocToPaper(Gdiplus::Point(bounds.GetRight(), bounds.Y));
}

Gdiplus::Point CStateTextNote::GetCommentOffset(CNode* pNode)
{
    const Gdiplus::Point fallback(100, -100);
    CTextNote* pNote = pNode ? pNode->GetTextNote() : nullptr;
    if (!pNote)
        return fallback;
    const Gdiplus::Point offset = pNote->GetOffsetPoint();
    // An offset with either coordinate out of range is replaced as a whole: (900, 20) gives (100,
    // -100), while (800, 20) is kept.
    if (offset.X < -kStateTextNoteMaxOffset || offset.X > kStateTextNoteMaxOffset
        || offset.Y < -kStateTextNoteMaxOffset || offset.Y > kStateTextNoteMaxOffset)
        return fallback;
    return offset;
}

// Copies the popup's size, and with bOffset its position too, into the note. The result is true
// just when a value differed, which keeps StorePopup() from saving a step for nothing.
bool CStateTextNote::StoreRect(bool bOffset)
{
    CNode* pNode = GetNode();
    CTextNote* pNote = pNode ? pNode->GetTextNote() : nullptr;
    HWND hHost = GetViewWindow();
    if (!pNote || !m_popup.GetSafeHwnd() || !hHost)
        return false;
    CRect rect;
    m_popup.GetWindowRect(&rect);
    CPoint topLeft = rect.TopLeft();
    ::ScreenToClient(hHost, &topLeft);
    bool bChanged = false;
    const Gdiplus::Size size(rect.Width(), rect.Height());
    if (!pNote->GetSize().Equals(size)) {
        pNote->SetSize(size);
        bChanged = true;
    }
    if (bOffset) {
        const CPoint anchor = m_popup.GetAnchor();
        // With the anchor at (300, 200) and the popup's corner at (400, 100) in the view, the
        // offset is (100, -100).
        const Gdiplus::Point offset(topLeft.x - anchor.x, topLeft.y - anchor.y);
        if (!pNote->GetOffsetPoint().Equals(offset)) {
            pNote->SetOffsetpoint(offset);
            bChanged = true;
        }
    }
    return bChanged;
}

bool CStateTextNote::StoreGeometry()
{
    return StoreRect(true);
}

bool CStateTextNote::StoreSize()
{
    return StoreRect(false);
}

void CStateTextNote::ShowNotePopup(CNode* pNode, bool bEditable, bool bAnimate)
{
    if (!pNode)
        return;
    if (!m_popup.GetSafeHwnd()) {
        HWND hHost = GetViewWindow();
        if (!hHost || !m_popup.Create(CWnd::FromHandle(hHost), this))
            return;
    }
    // During an animation just the editing mode is switched; node, text and position stay as they
    // are.
    if (m_popup.IsVisible() && m_popup.IsAnimating()) {
        m_popup.SetEditing(bEditable);
        return;
    }
    SetNode(pNode);
    const bool bTimeLine = IsTimeLineMap();
    // Notes of a time line map are read-only, whatever the caller asked for.
    if (bTimeLine)
        bEditable = false;
    m_popup.SetEditingAllowed(!bTimeLine);
    const Gdiplus::Point offset = GetCommentOffset(pNode);
    CTextNote* pNote = pNode->GetTextNote();
    const CString text = pNote ? pNote->GetText() : CString();
    const Gdiplus::Size size = pNote ? pNote->GetSize() : Gdiplus::Size(200, 150);
    const Gdiplus::Point anchor = GetAnchorPoint(pNode);
    if (CMindMapBaseDoc* pDocument = GetDocument()) {
        const Gdiplus::Size paper = pDocument->GetDocSize();
        // Widens the document when the popup would pass its right edge. Anchor 900, offset 100 and
        // width 200 reach 1200; on paper 1000 wide the new width is 1210. The height is unchanged.
        const int nRight = anchor.X + offset.X + size.Width;
        if (paper.Width < nRight)
            pDocument->SetDocumentSize(SIZE{nRight + 10, paper.Height});
    }
    CWinApp* pApp = AfxGetApp();
    // Animation needs the caller's wish, the user's option, which is on by default, and a local
    // session.
    const bool bAnimation = bAnimate
                            && (!pApp || pApp->GetProfileInt("Options", "CommentAnimation", 1))
                            && !::GetSystemMetrics(SM_REMOTESESSION);
    m_popup.SetSize(size.Width, size.Height);
    m_popup.Show(anchor.X, anchor.Y, pNode->GetName(), text, offset.X, offset.Y, bAnimation,
                 bEditable ? CTextNotePopup::kOptionEdit : CTextNotePopup::kOptionReadOnly);
    if (bEditable)
        m_popup.SetEditing(true);
}

int CStateTextNote::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar != VK_F11 || IsOtherStateActive())
        return 0;
    auto* pNode = dynamic_cast<CNode*>(SelectedAt(1));
    if (!pNode)
        return 0;
    Activate(true);
    ShowNotePopup(pNode, true, true);
    m_popup.SetEditing(true);
    return 1;
}

int CStateTextNote::ContextMenu(CWnd*, CPoint point)
{
    if (IsActive())
        return 1;
    // The point arrives in screen coordinates, but HitTest() works in those of the view.
    if (HWND hHost = GetViewWindow())
        ::ScreenToClient(hHost, &point);
    return ObjectUnderCursor({"CTextNote"}) && HitTest(point) == kHitMark ? 1 : 0;
}

void CStateTextNote::OnStateTimer(UINT nID)
{
    if (nID == TIMER_SHOW) {
        // Looked up afresh, as the cursor may have left the mark during the delay.
        CDisplayableObject* pUnder = ObjectUnderCursor({"CTextNote"});
        auto* pNode = pUnder ? dynamic_cast<CNode*>(pUnder->GetOwner()) : nullptr;
        if (!pNode)
            return;
        ShowNotePopup(pNode, false, true);
        Activate(true);
    } else if (nID == TIMER_HIDE) {
        // Meant for the preview: LButtonDown() stops this timer before editing starts, and
        // MouseMove() does not start it during editing.
        m_popup.Hide();
        Activate(false);
    }
}

BOOL CStateTextNote::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    auto* pCmdUI =
        nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) ? static_cast<CCmdUI*>(pExtra) : nullptr;
    if (nID == ID_INSERT_COMMENT) {
        auto* pNode = dynamic_cast<CNode*>(SelectedAt(1));
        if (pCmdUI) {
            pCmdUI->Enable(pNode != nullptr);
            // m_pMenu is set for menu items alone, so a toolbar button for the same command keeps
            // its text.
            if (pNode && pNode->GetTextNote() && pCmdUI->m_pMenu)
                if (CMindMapBaseDoc* pDocument = GetDocument())
                    pCmdUI->SetText(pDocument->GetAppString(IDS_STATE_EDIT_COMMENT_MENU));
        } else if (nCode == static_cast<int>(CN_COMMAND) && pNode) {
            Activate(true);
            ShowNotePopup(pNode, true, true);
        }
        return TRUE;
    }
    if (nID == ID_STATE_DELETE_COMMENT) {
        if (pCmdUI)
            pCmdUI->Enable(TRUE);
        else if (nCode == static_cast<int>(CN_COMMAND))
            DeleteComment();
        return TRUE;
    }
    return IsActive() ? BlockCommand(nID, pCmdUI, -1) : FALSE;
}

void CStateTextNote::DeleteComment()
{
    // The node of the open popup goes before the selected one.
    CNode* pNode = GetNode();
    if (!pNode)
        pNode = dynamic_cast<CNode*>(SelectedAt(1));
    HWND hHost = GetViewWindow();
    if (pNode && pNode->GetTextNote()) {
        pNode->SetTextNote(nullptr);
        if (CMindMapDoc* pDocument = GetMapDocument())
            pDocument->UpdateDirtyObjects();
        if (hHost)
            ::InvalidateRect(hHost, nullptr, TRUE);
        SaveStep(IDS_STATE_COMMENT_DELETED);
    }
    if (m_popup.GetSafeHwnd() && m_popup.IsVisible()) {
        // What the popup holds belongs to the comment just deleted.
        SetNode(nullptr);
        m_popup.Hide();
        ::ReleaseCapture();
        if (hHost)
            ::InvalidateRect(hHost, nullptr, TRUE);
    }
    // With no node set, a StorePopup() called from Activate(false) returns early instead of
    // creating the note again from the popup's text.
    SetNode(nullptr);
    Activate(false);
}

void CStateTextNote::SetSelection(int start, int end)
{
    if (m_popup.GetSafeHwnd() && m_popup.IsEditing())
        m_popup.GetEdit().SetSel(start, end);
    else
        CStateSpellCheck::SetSelection(start, end);
}

bool CStateTextNote::OpenCommentForSpelling()
{
    auto* pNode = dynamic_cast<CNode*>(SelectedAt(1));
    if (!pNode || !pNode->GetTextNote())
        return false;
    Activate(true);
    ShowNotePopup(pNode, true, false);
    m_popup.BeginEdit(true, false);
    return true;
}

// Returns true when there is nothing to check, otherwise whether the last dialog result was 1.
// Result 3 means a change-all was chosen: it is applied to the note's text through ReplaceAll()
// and the dialog runs again. Any other result ends the loop.
bool CStateTextNote::CheckSpelling(CMindMapDoc* pDocument)
{
    if (!pDocument || !OpenCommentForSpelling())
        return true;
    CNode* pNode = GetNode();
    CTextNote* pNote = pNode ? pNode->GetTextNote() : nullptr;
    // The dialog sees the text as the comment's editor holds it, with CR LF line ends.
    int nCursor = 0;
    int nResult = 2;
    while (pNote) {
        // nCursor counts in this CR LF text and outlives the loop round, so the next dialog gets
        // the position the last one left. "a\nb" has three characters in the note but four here.
        const CString text = StateTextNoteCrLf(pNote->GetText());
        CString checked = text;
        {
            CChkSpellingDlg dialog(this, pDocument->GetFirstEnabledView());
            dialog.ReturnIfChangeAll(true);
            nResult = dialog.CheckString(checked, nullptr, &nCursor);
            checked = dialog.GetInputString();
        }
        if (checked != text) {
            // Converted back, since the note keeps plain LF line ends.
            pNote->SetText(StateTextNoteLf(checked));
            CommitChange(pDocument->GetAppString(IDS_STATE_COMMENT_CHANGED));
        }
        if (nResult != 3)
            break;
        ReplaceAll(GetChangeAllString(), GetChangeAllNewString());
        // The note may have gone with the node meanwhile; it is looked up again.
        pNode = GetNode();
        pNote = pNode ? pNode->GetTextNote() : nullptr;
    }
    // The popup shows what the check left, so closing it keeps that text.
    if (pNote && m_popup.GetSafeHwnd() && m_popup.IsEditing()) {
        m_popup.GetEdit().SetWindowText(StateTextNoteCrLf(pNote->GetText()));
        // Marked by hand, because text set by the program is not an edit by the user.
        m_popup.GetEdit().SetModify(TRUE);
    }
    CommitNotePopup();
    return nResult == 1;
}
