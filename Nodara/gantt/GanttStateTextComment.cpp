/*
 * Edits a node's text note in a popup placed over the chart. The command or F11 leads to
 * OpenForSelection(), which remembers the node's id and activates the state, and ShowPopup() then
 * fills and places the popup. Once editing has stopped, LButtonUp() stores the text and
 * deactivates. The node is held by id only, and a finished popup moves to a second pointer until
 * the next display or the destructor.
 */
#include "gantt/GanttStateTextComment.h"

#include "document/MindMapDoc.h"
#include "editing/TextNotePopup.h"
#include "gantt/GantView.h"
#include "res/StatesRes.h"
#include "res/resource.h"

#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextNote.h>

#include <afxwin.h>

// Constructor and destructor are defined here because the header only declares CTextNotePopup, and
// unique_ptr needs the complete type to delete it.
CGanttStateTextComment::CGanttStateTextComment() = default;

CGanttStateTextComment::~CGanttStateTextComment()
{
    // Both popups may still have a window, which must be destroyed before the objects that wrap
    // it.
    for (auto* pPopup : {m_pPopup.get(), m_pClosedPopup.get()})
        if (pPopup && pPopup->GetSafeHwnd())
            pPopup->DestroyWindow();
}

// The object is looked up by id on each call, so the state holds no node pointer that could
// outlive the node.
CNode* CGanttStateTextComment::GetNode() const
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || IsEqualGUID(m_nodeId, ID_NULL_OBJECT))
        return nullptr;
    return dynamic_cast<CNode*>(pDocument->GetObjectA(m_nodeId));
}

bool CGanttStateTextComment::WantsActivation()
{
    return SelectedAt(1) != nullptr;
}

BOOL CGanttStateTextComment::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                      AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nID != ID_INSERT_COMMENT)
        return CGanttState::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        static_cast<CCmdUI*>(pExtra)->Enable(WantsActivation());
        return TRUE;
    }
    if (nCode != static_cast<int>(CN_COMMAND))
        return FALSE;
    return OpenForSelection();
}

int CGanttStateTextComment::DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // F11 is no accelerator: the map's comment state takes it as a key, and so does the chart.
    if (nChar != VK_F11 || IsOtherStateActive() || IsActive())
        return CGanttState::DoOnKeyDown(nChar, nRepCnt, nFlags);
    return OpenForSelection() ? 1 : 0;
}

bool CGanttStateTextComment::OpenForSelection()
{
    auto* pNode = dynamic_cast<CNode*>(SelectedAt(1));
    if (!pNode)
        return false;
    // The id has to be set before Activate(), since ShowPopup() finds the node through it.
    m_nodeId = pNode->GetObjectId();
    Activate(true);
    return true;
}

void CGanttStateTextComment::Activate(bool bActivate)
{
    // Hiding comes first, while m_pPopup still holds the popup; the move below empties that
    // pointer.
    ShowPopup(bActivate);
    if (!bActivate) {
        m_nodeId = ID_NULL_OBJECT;
        // Not destroyed here: this may run inside the popup's own end of editing.
        m_pClosedPopup = std::move(m_pPopup);
    }
    CGanttState::Activate(bActivate);
}

void CGanttStateTextComment::ShowPopup(bool bShow)
{
    CGantView* pView = GetGanttView();
    if (!bShow) {
        if (m_pPopup && m_pPopup->GetSafeHwnd())
            m_pPopup->Hide();
        return;
    }
    CNode* pNode = GetNode();
    if (!pView || !pView->GetSafeHwnd() || !pNode)
        return;
    if (m_pClosedPopup && m_pClosedPopup->GetSafeHwnd())
        m_pClosedPopup->DestroyWindow();
    // The old popup is freed only when a new display begins, after its window has been destroyed.
    m_pClosedPopup.reset();
    if (!m_pPopup) {
        m_pPopup = std::make_unique<CTextNotePopup>();
        if (!m_pPopup->Create(pView, this)) {
            // A popup whose window could not be created is dropped, so the next attempt starts
            // with a new one.
            m_pPopup.reset();
            return;
        }
    }
    CTextNote* pNote = pNode->GetTextNote();
    // A node without a note opens with empty text at 200 by 150 pixels; the note itself is created
    // only when text is stored.
    const CString text = pNote ? pNote->GetText() : CString();
    const Gdiplus::Size size = pNote ? pNote->GetSize() : Gdiplus::Size(200, 150);
    auto* pTask = dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo());
    const Gdiplus::Rect bar = pTask ? pTask->GetGanttRect() : Gdiplus::Rect();
    CRect client;
    pView->GetClientRect(&client);
    // Under the bar, kept inside the chart.
    int x = bar.X;
    // In a chart 800 pixels wide, a popup of width 200 for a bar at x 700 is moved back to 600.
    if (x + size.Width > client.Width())
        x = client.Width() - size.Width;
    // The row scroll offset turns the bar's y into a window position: 300 + 16 - 120 puts the
    // popup at 196.
    int y = bar.Y + bar.Height - pView->GetRowScrollOffset();
    if (y + size.Height > client.Height())
        y = client.Height() - size.Height;
    m_pPopup->SetSize(size.Width, size.Height);
    m_pPopup->Show(x, y, pNode->GetName(), text, 0, 0, false, CTextNotePopup::kOptionEdit);
    m_pPopup->SetEditing(true);
}

int CGanttStateTextComment::LButtonDown(UINT, CPoint&)
{
    // The popup is open: clicks elsewhere in the chart do nothing meanwhile.
    return IsActive() ? 1 : 0;
}

int CGanttStateTextComment::LButtonUp(UINT, CPoint&)
{
    // While the popup is still editing, a release is left unhandled and the text stays open.
    if (!IsActive() || !m_pPopup || m_pPopup->IsEditing())
        return 0;
    // Storing must come before Activate(false), which clears the node id and moves the popup away;
    // StoreText() needs both.
    StoreText();
    Activate(false);
    return 1;
}

// Compares the popup's text with the note and creates, changes or removes it. Each path that
// changes nothing returns before the undo step.
void CGanttStateTextComment::StoreText()
{
    CMindMapDoc* pDocument = GetMapDocument();
    CNode* pNode = GetNode();
    if (!pDocument || !pNode)
        return;
    CString text = m_pPopup->GetText();
    // Line breaks are reduced to a single line feed before the comparison, so "A\r\nB" matches a
    // stored "A\nB" and does not count as an edit.
    text.Replace("\r\n", "\n");
    CTextNote* pNote = pNode->GetTextNote();
    UINT nDescription = 0;
    if (!text.IsEmpty() && !pNote) {
        auto* pNew = pDocument->CreateTypedObject<CTextNote>("CTextNote");
        if (!pNew)
            return;
        pNew->SetOwner(pNode);
        pNew->Create(Gdiplus::Rect(0, 0, 5, 5));
        pNode->SetTextNote(pNew);
        pNew->SetText(text);
        nDescription = IDS_STATE_NODE_COMMENT_ADDED;
    } else if (!text.IsEmpty()) {
        if (pNote->GetText() == text)
            return;
        pNote->SetText(text);
        nDescription = IDS_STATE_COMMENT_CHANGED;
    } else if (pNote) {
        // Emptying the text removes the note instead of keeping a blank one.
        pNode->SetTextNote(nullptr);
        nDescription = IDS_STATE_COMMENT_DELETED;
    } else {
        return;
    }
    // Changed objects are brought up to date before the document state is saved for undo.
    pDocument->UpdateDirtyObjects();
    if (pDocument->IsUndoEnabled())
        pDocument->SaveState(pDocument->GetAppString(nDescription));
}
