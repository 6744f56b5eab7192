/*
 * Edits the selected text in a popup editor and changes the width of a wrapped text by dragging
 * its left or right edge. StartEditing opens the editor on the selection; EndEditing reads it,
 * closes it, stores a changed text and, while brainstorming, asks for the next idea. The state is
 * active only for the width drag: LButtonDown sets the marker and its limits, MouseMove shifts the
 * marker, LButtonUp turns its position into a width, and Activate(false) clears it all. Both jobs
 * find their text through the document's selection.
 */
#include "states/StateEditPopup.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateBrainStormMode.h"
#include "states/StateManager.h"
#include "states/StateNormal.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>

#include <algorithm>
#include <cstdlib>

CStateEditPopup::~CStateEditPopup()
{
    if (m_editor.GetSafeHwnd())
        m_editor.DestroyWindow();
}

bool CStateEditPopup::IsEditing()
{
    return m_editor.GetSafeHwnd() && m_editor.IsWindowVisible();
}

// Gives the text to edit: the text view of the one selected container, or the selected text
// itself. Null for an empty or multiple selection, which also greys the edit command.
CTextView* CStateEditPopup::SelectedText() const
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || pDocument->GetCount() != 1)
        return nullptr;
    CDisplayableObject* pSelected = pDocument->GetAt(1);
    if (auto* pNode = dynamic_cast<CContainerNode*>(pSelected))
        return dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView"));
    return dynamic_cast<CTextView*>(pSelected);
}

// Drops what was typed; a caller that wants the text must read it first.
void CStateEditPopup::CloseEditor()
{
    if (m_editor.GetSafeHwnd())
        m_editor.DestroyWindow();
}

void CStateEditPopup::StartEditing()
{
    CMindMapDoc* pDocument = GetMapDocument();
    CTextView* pText = SelectedText();
    if (!pDocument || !pText)
        return;
    // If the text itself is selected and not its node, the node is found as the text's owner.
    auto* pNode = dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
    if (!pNode)
        pNode = dynamic_cast<CBaseNode*>(pText->GetOwner());
    if (pNode) {
        pNode->EnsureVisible(); // expands collapsed ancestors
        // Expanding is saved as its own undo step, so undoing the text change later does not
        // collapse the branch as well.
        if (pDocument->HasPendingChanges()) {
            pDocument->UpdateDirtyObjects();
            pDocument->SaveState(pDocument->GetAppString(IDS_STATE_BRANCH_EXPANDED));
        }
    }
    CMindMapView* pView = GetMapView();
    if (pView)
        pView->ScrollObjectIntoView(pText);
    if (CDisplayableObject* pHover = pDocument->GetHoverObject()) {
        pHover->SetHoovered(false);
        pDocument->SetHoverObject(nullptr);
    }
    // An editor still open is closed without storing its text before a new one is begun.
    CloseEditor();
    if (!m_editor.BeginEdit(pDocument, pText))
        return;
    m_editor.ShowWindow(SW_SHOW);
    m_editor.SetFocus();
}

void CStateEditPopup::SetEditorText(const CString& text)
{
    if (IsEditing() && m_editor.GetEditor().GetSafeHwnd())
        m_editor.GetEditor().SetWindowText(text);
}

void CStateEditPopup::PauseEditor(bool bPause)
{
    m_editor.GetEditor().Pause(bPause);
}

// nKey is the key or mouse message that ended the edit, or 0 when the command did. Escape discards
// the text; other endings store it if it has changed.
void CStateEditPopup::EndEditing(WPARAM nKey, LPARAM)
{
    const bool bOpen = m_editor.GetSafeHwnd() != nullptr;
    if (nKey == VK_ESCAPE && bOpen) {
        CloseEditor(); // nothing is stored
        return;
    }
    CMindMapDoc* pDocument = GetMapDocument();
    CTextView* pText = SelectedText();
    if (!pDocument || !pText || !bOpen)
        return;
    auto* pBrainStorm = dynamic_cast<CStateBrainStormMode*>(GetStateManager()->GetActiveState());
    CString text;
    // The text must be fetched before CloseEditor destroys the window that holds it.
    m_editor.GetEditor().GetWindowText(text);
    CloseEditor();
    // The edit control breaks lines with CR LF, the map with LF. Without this an untouched text of
    // several lines would count as changed.
    text.Replace("\r\n", "\n");
    auto* pNode = dynamic_cast<CBaseNode*>(pText->GetOwner());
    if (text != pText->GetText()) {
        pText->SetText(text);
        pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
        if (CMindMapView* pView = GetMapView())
            pView->InvalidateDirtyRegion();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_NAME_CHANGED) + " " + text);
        // Outside brainstorming the work ends here, and a click elsewhere ends the run of ideas as
        // well.
        if (!pBrainStorm || nKey == WM_LBUTTONDOWN)
            return;
        if (nKey == VK_F3) {
            pBrainStorm->Activate(!pBrainStorm->IsActive());
            return;
        }
        // The next idea goes under the same parent at once.
        pDocument->CSelectSet::Clear(false);
        pDocument->HoldBackNotices(true);
        // A main topic becomes the parent itself; for deeper nodes it is their parent. After
        // naming an idea on level 2 its main topic is selected, and the sub-branch command posted
        // below adds the next idea beside it.
        if (pNode)
            Select(pNode->GetLevel() == 1 ? pNode : pNode->GetParentNode(), false);
        pDocument->HoldBackNotices(false);
        ::PostMessage(GetViewWindow(), WM_COMMAND, ID_STATE_SUB_BRANCH, 0);
        return;
    }
    if (!pBrainStorm || !pNode)
        return;
    // From here on the text is unchanged. Only a node still bearing its default name gets a
    // follow-up, and that name depends on the level.
    const UINT nDefault = pNode->GetLevel() == 1 ? IDS_STATE_SUBJECT : IDS_STATE_IDEA;
    if (text != pDocument->GetAppString(nDefault))
        return;
    if (nKey == VK_RETURN) {
        if (auto* pNormal = dynamic_cast<CStateNormal*>(LookupState("CStateNormal")))
            GetStateManager()->StartTimer(CStateManager::ID_EDIT_TEXT, pNormal, 1);
    } else if (nKey == VK_F3) {
        ::PostMessage(GetViewWindow(), WM_KEYDOWN, VK_F3, 0);
    }
}

BOOL CStateEditPopup::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg == WM_EDIT_SELECTED_TEXT) {
        StartEditing();
        lResult = 0;
        return TRUE;
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

// Works on messages taken from the queue, so these must be posted to the editor's thread, not
// sent.
BOOL CStateEditPopup::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    switch (pMsg->message) {
    case WM_END_EDIT:
        EndEditing(pMsg->wParam, pMsg->lParam);
        // A mouse press that ended the edit is not used up, while other endings are.
        return pMsg->wParam != WM_LBUTTONDOWN;
    case WM_PAUSE_EDITOR:
        PauseEditor(true);
        return TRUE;
    case WM_RESUME_EDITOR:
        PauseEditor(false);
        return TRUE;
    default:
        return FALSE;
    }
}

// While the editor is open, focus given to the view is passed on to it.
int CStateEditPopup::DoSetFocus(CWnd*)
{
    if (!IsEditing())
        return 0;
    m_editor.SetFocus();
    return 1;
}

int CStateEditPopup::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (IsOtherStateActive())
        return 0;
    if (IsEditKey(nChar)) {
        ::PostMessage(GetViewWindow(), WM_COMMAND, ID_STATE_EDIT_TEXT, 0);
        return 1;
    }
    if (nChar == VK_ESCAPE && IsEditing()) {
        CloseEditor();
        // The editor window had the focus and is gone now, so the view takes it back.
        if (HWND hView = GetViewWindow())
            ::SetFocus(hView);
    }
    return 0; // the other states still see Escape
}

int CStateEditPopup::DoOnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Characters typed with Ctrl held are shortcuts, not text.
    if (IsOtherStateActive() || (GetKeyState(VK_CONTROL) & 0x8000))
        return 0;
    if (nChar == VK_TAB || nChar == VK_RETURN || nChar == VK_ESCAPE || nChar < ' ')
        return 0;
    StartEditing();
    // The editor does not open without a single selected text; the character is then dropped, yet
    // still reported as handled.
    if (IsEditing()) {
        // The first character is not lost: it goes on to the editor.
        m_editor.GetEditor().PostMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
    }
    return 1;
}

BOOL CStateEditPopup::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID == ID_STATE_EDIT_TEXT) {
        if (nCode == CN_UPDATE_COMMAND_UI) {
            if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
                pCmdUI->Enable(SelectedText() != nullptr);
        } else if (nCode == CN_COMMAND) {
            StartEditing();
        }
        return TRUE;
    }
    if (nID == CStateManager::ID_EDIT_TEXT) {
        // Ends the edit without a key, so the text is stored as usual.
        if (nCode == CN_COMMAND)
            EndEditing(0, 0);
        return TRUE;
    }
    return FALSE;
}

// Returns -1 on the left edge, 1 on the right and 0 elsewhere. The text must be word-wrapped, and
// it or its owner must be selected. Go by the return value: *ppText is also set when the point is
// between the edges.
int CStateEditPopup::EdgeUnderCursor(CTextView** ppText) const
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pText = dynamic_cast<CTextView*>(ObjectUnderCursor({"CTextView", "CNoteTextView"}));
    if (!pDocument || !pText || !pText->IsWordWrap())
        return 0;
    auto* pOwner = dynamic_cast<CDisplayableObject*>(pText->GetOwner());
    if (!pDocument->IsSelected(pText) && !(pOwner && pDocument->IsSelected(pOwner)))
        return 0;
    const Gdiplus::Rect r = pText->GetBoundingRect().GetRect();
    // m_cursor is the last position noted by MouseMove or LButtonDown, in view pixels.
    const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(m_cursor.x, m_cursor.y));
    if (at.Y < r.Y || at.Y > r.Y + r.Height)
        return 0;
    if (ppText)
        *ppText = pText;
    // The edges are 3 units wide and lie inside the text. With X 100 and width 80 the left one
    // covers 100 to 103 and the right one 177 to 180.
    if (at.X >= r.X && at.X <= r.X + 3)
        return -1;
    if (at.X >= r.X + r.Width - 3 && at.X <= r.X + r.Width)
        return 1;
    return 0;
}

bool CStateEditPopup::WantsActivation()
{
    if (IsActive())
        return true;
    if (IsOtherStateActive())
        return false;
    return EdgeUnderCursor(nullptr) != 0;
}

// Has to run before the marker moves, to erase it, and again afterwards, to show it.
void CStateEditPopup::InvalidateMarker()
{
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pDocument || !pView || m_marker.IsRectEmpty())
        return;
    const CRect rect = pDocument->VDocToPaper(m_marker);
    CRect wide = rect;
    wide.InflateRect(2, 2);
    pView->InvalidateRect(&wide, FALSE);
}

void CStateEditPopup::Activate(bool bActivate)
{
    CState::Activate(bActivate);
    if (bActivate)
        return;
    m_pWidthText = nullptr;
    // Must come before the marker is emptied, since an empty marker is not invalidated and would
    // stay on the screen.
    InvalidateMarker();
    m_marker.SetRectEmpty();
    m_nMarkerLow = m_nMarkerHigh = 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

int CStateEditPopup::DoSetCursor(UINT, UINT)
{
    if (!WantsActivation())
        return 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    return 1;
}

int CStateEditPopup::LButtonDown(UINT, CPoint& point)
{
    m_cursor = point;
    CTextView* pText = nullptr;
    const int nEdge = IsOtherStateActive() ? 0 : EdgeUnderCursor(&pText);
    if (nEdge == 0) {
        if (IsActive())
            Activate(false);
        return 0;
    }
    m_pWidthText = pText;
    Activate(true);
    const Gdiplus::Rect r = pText->GetBoundingRect().GetRect();
    const int nNeeded = pText->GetTextBoundingSize(pText->GetText(), true).Width;
    if (nEdge < 0) {
        m_marker.SetRect(r.X, r.Y, r.X + 3, r.Y + r.Height);
        // The limits are for the marker's left side. With X 100, width 80 and 120 needed it may go
        // from 60 to 130, giving widths from 120 down to 50. A text narrower than 51 cannot be
        // made narrower.
        m_nMarkerLow = r.X + r.Width - std::max(r.Width, nNeeded);
        m_nMarkerHigh = r.Width >= 51 ? r.X + r.Width - 50 : r.X;
        m_bRightEdge = false;
    } else {
        m_marker.SetRect(r.X + r.Width - 3, r.Y, r.X + r.Width, r.Y + r.Height);
        // On the right the same numbers give 150 to 220.
        m_nMarkerLow = r.X + std::min(r.Width, 50);
        m_nMarkerHigh = r.X + nNeeded;
        m_bRightEdge = true;
    }
    return 0; // the press goes on to the other states
}

int CStateEditPopup::MouseMove(UINT nFlags, CPoint& point)
{
    m_cursor = point;
    if (!IsActive()) {
        if (WantsActivation())
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        return 0;
    }
    // The button was released without LButtonUp arriving here: the drag is dropped and the width
    // stays.
    if (!(nFlags & MK_LBUTTON)) {
        Activate(false);
        return 1;
    }
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 1;
    InvalidateMarker();
    int x = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y)).X;
    // The marker is 3 wide, so its right side follows the cursor.
    if (!m_bRightEdge)
        x -= 3;
    // The limits can be the wrong way round: with X 100, width 80 and only 30 needed on the right,
    // low is 150 and high 130. std::clamp requires them in order.
    x = std::clamp(x, std::min(m_nMarkerLow, m_nMarkerHigh), std::max(m_nMarkerLow, m_nMarkerHigh));
    m_marker.MoveToX(x);
    InvalidateMarker();
    return 1;
}

void CStateEditPopup::Draw(CDrawingEngine* pEngine)
{
    if (!pEngine || !m_pWidthText || !IsActive())
        return;
    Gdiplus::Graphics* pGraphics = pEngine->GetTopGraphics(eGraphicDocument);
    if (!pGraphics)
        return;
    Gdiplus::SolidBrush red{Gdiplus::Color(0xFFFF0000)};
    pGraphics->FillRectangle(&red, m_marker.left, m_marker.top, m_marker.Width(),
                             m_marker.Height());
}

int CStateEditPopup::LButtonUp(UINT, CPoint&)
{
    if (!IsActive())
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    if (pDocument && m_pWidthText) {
        const Gdiplus::Rect r = m_pWidthText->GetBoundingRect().GetRect();
        // Undoes the marker's offset. On the right, X 100 and the marker at 177 give 80; on the
        // left the width is the distance from the marker to the fixed right side.
        const int nWidth =
            m_bRightEdge ? m_marker.left - r.X + 3 : std::abs(m_marker.left - (r.X + r.Width));
        // A change of up to 2 units counts as a plain click, and widths of 10 or less are refused.
        // The undo step is saved only if the text accepts the new width.
        if (nWidth > 10 && std::abs(nWidth - r.Width) > 2 && m_pWidthText->SetTextWidth(nWidth))
            pDocument->SaveState(pDocument->GetAppString(IDS_STATE_WIDTH_CHANGED));
    }
    Activate(false);
    return 1;
}
