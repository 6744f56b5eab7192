/*
 * Creates the frame's toolbars and keeps their controls in step with the active map.
 * CreateToolBars works from one table, the show and hide commands from another that maps command
 * ids to bars. OnResetToolbar puts undo buttons and the font, size and zoom boxes in place, and
 * FindCombo later locates a box by its command id. The setters write text into the boxes,
 * ApplyFontSizeCombo sends the typed size to the active view, and ShowUndoList opens the list of
 * steps under its button.
 */
#include "app/MainFrame.h"
#include "app/MindMapApp.h"
#include "app/UndoButton.h"
#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "res/resource.h"

#include <Barkit/Popup.h>
#include <Inspector/PropertyChangeRequest.h>
#include <NdBase/PropertyIds.h>
#include <Vault/UndoManager.h>

namespace {

// The bar value is the slot in m_wndToolBars, so the order of the rows can differ from the order
// of the slots. The id serves as both the window id and the toolbar resource.
struct ToolBarInfo
{
    CMainFrame::ToolBar bar;
    UINT id;
    UINT name;
};

// In the order they are created.
const ToolBarInfo kToolBars[] = {
    {CMainFrame::kDisplay, IDR_TB_DISPLAY, IDS_TB_DISPLAY},
    {CMainFrame::kStandard, IDR_TB_STANDARD, IDS_TB_STANDARD},
    {CMainFrame::kFormatting, IDR_TB_FORMATTING, IDS_TB_FORMATTING},
    {CMainFrame::kObject, IDR_TB_OBJECT, IDS_TB_OBJECT},
    {CMainFrame::kTimeline, IDR_TB_TIMELINE, IDS_TB_TIMELINE},
    {CMainFrame::kFilter, IDR_TB_FILTER, IDS_TB_FILTER},
    {CMainFrame::kGantt, IDR_TB_GANTT, IDS_TB_GANTT},
};

// The toolbar each switch of the toolbar list shows and hides.
const struct
{
    UINT nID;
    CMainFrame::ToolBar bar;
} kToolBarSwitches[] = {
    {ID_VIEW_TB_STANDARD, CMainFrame::kStandard},     {ID_VIEW_TB_DISPLAY, CMainFrame::kDisplay},
    {ID_VIEW_TB_FORMATTING, CMainFrame::kFormatting}, {ID_VIEW_TB_OBJECT, CMainFrame::kObject},
    {ID_VIEW_TB_FILTER, CMainFrame::kFilter},         {ID_VIEW_TB_TIMELINE, CMainFrame::kTimeline},
    {ID_VIEW_TB_GANTT, CMainFrame::kGantt},
};

// The result is an array index, so -1 and not 0 marks a command that is not in the table. Callers
// must test for it before indexing.
int SwitchedToolBar(UINT nID)
{
    for (const auto& entry : kToolBarSwitches)
        if (entry.nID == nID)
            return entry.bar;
    return -1;
}

} // namespace

bool CMainFrame::CreateToolBars()
{
    for (const ToolBarInfo& info : kToolBars) {
        CBCGPToolBar& bar = m_wndToolBars[info.bar];
        // Creation stops at the first bar that fails. The switch handlers below test GetSafeHwnd,
        // so they pass over a bar without a window.
        if (!bar.CreateEx(this, TBSTYLE_FLAT,
                          WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                          CRect(1, 1, 1, 1), info.id)
            || !bar.LoadToolBar(info.id))
            return false;
        bar.SetWindowText(LoadText(info.name));
        bar.EnableDocking(CBRS_ALIGN_TOP);
    }
    return true;
}

LRESULT CMainFrame::OnToolbarMenu(WPARAM, LPARAM lParam)
{
    // The resource handle may point to a module without this menu, so the executable itself is
    // tried next.
    HMENU hMenus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus)
        hMenus = ::LoadMenu(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    HMENU hList = hMenus ? ::GetSubMenu(hMenus, IDR_STATE_POPUP_TOOLBARS) : nullptr;
    if (hList) {
        // The kit's customisation dialog is not offered.
        ::DeleteMenu(hList, ID_VIEW_TB_CUSTOMIZE, MF_BYCOMMAND);
        // Removing the entry can leave a separator at the end of the menu, which is dropped here.
        // An empty menu gives -1 and a failed count gives -2; both skip the step.
        const int nLast = ::GetMenuItemCount(hList) - 1;
        if (nLast >= 0
            && (::GetMenuState(hList, static_cast<UINT>(nLast), MF_BYPOSITION) & MF_SEPARATOR))
            ::DeleteMenu(hList, static_cast<UINT>(nLast), MF_BYPOSITION);
        auto* pPopup = new CBCGPPopupMenu;
        // The coordinates are signed. Going through short keeps a point on a monitor left of the
        // primary one: 0xFFF6 is -10 and not 65526.
        pPopup->Create(this, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                       hList, FALSE, FALSE);
    }
    // The list is a submenu of hMenus and is freed along with it, so this has to wait until Create
    // has read it.
    if (hMenus)
        ::DestroyMenu(hMenus);
    return 0;
}

BOOL CMainFrame::OnToolbarSwitch(UINT nID)
{
    const int nBar = SwitchedToolBar(nID);
    // FALSE reports the command as not handled, so MFC goes on routing it.
    if (nBar < 0 || !m_wndToolBars[nBar].GetSafeHwnd())
        return FALSE;
    CBCGPToolBar& bar = m_wndToolBars[nBar];
    ShowControlBar(&bar, !bar.IsVisible(), FALSE, FALSE);
    // The time-line switch lets the command go on to whoever else takes it.
    return nID == ID_VIEW_TB_TIMELINE ? FALSE : TRUE;
}

void CMainFrame::OnUpdateToolbarSwitch(CCmdUI* pCmdUI)
{
    const int nBar = SwitchedToolBar(pCmdUI->m_nID);
    if (nBar < 0 || !m_wndToolBars[nBar].GetSafeHwnd()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    BOOL bEnable = TRUE;
    if (nBar == kTimeline) {
        bEnable = FALSE; // time-line maps come with the map styles
    } else if (nBar == kGantt) {
        // The Gantt switch is live just while the active map shows its Gantt view. The check mark
        // is set below even when the item is greyed, so it still tells whether the bar is visible.
        CMindMapDoc* pDoc = GetActiveMindMapDoc();
        bEnable = pDoc && pDoc->GetCurrentView() == IDocumentView::VIEW_GANTT;
    }
    pCmdUI->Enable(bEnable);
    pCmdUI->SetCheck(m_wndToolBars[nBar].IsVisible() ? 1 : 0);
}

// Receives the toolbar's resource id in wParam and replaces its plain buttons with controls. The
// toolbar keeps its own copy of each button, so the local objects can go out of scope, and a box
// must be filled before ReplaceButton for its items to arrive.
LRESULT CMainFrame::OnResetToolbar(WPARAM wParam, LPARAM)
{
    switch (static_cast<UINT>(wParam)) {
    case IDR_TB_STANDARD:
        m_wndToolBars[kStandard].ReplaceButton(ID_EDIT_UNDO_STEP,
                                               CUndoButton(ID_EDIT_UNDO_STEP, LoadText(IDS_UNDO)));
        m_wndToolBars[kStandard].ReplaceButton(ID_EDIT_REDO_STEP,
                                               CUndoButton(ID_EDIT_REDO_STEP, LoadText(IDS_REDO)));
        break;
    case IDR_TB_FORMATTING: {
        CBCGPToolbarFontCombo font(ID_FONT_COMBO, -1, TRUETYPE_FONTTYPE, DEFAULT_CHARSET,
                                   CBS_DROPDOWN);
        m_wndToolBars[kFormatting].ReplaceButton(ID_FONT_COMBO, font);
        // Cleared first, so that another reset does not list the fonts twice.
        m_fontNames.clear();
        for (int i = 0; i < font.GetCount(); ++i)
            m_fontNames.emplace_back(font.GetItem(i));
        CBCGPToolbarFontSizeCombo size(ID_FONT_SIZE_COMBO, -1, CBS_DROPDOWN, 50);
        for (const char* item : {"6", "8", "10", "12", "14", "16", "24", "36", "48"})
            size.AddItem(item);
        m_wndToolBars[kFormatting].ReplaceButton(ID_FONT_SIZE_COMBO, size);
        break;
    }
    case IDR_TB_DISPLAY: {
        CBCGPToolbarComboBoxButton zoom(ID_ZOOM_COMBO, -1, CBS_DROPDOWN, 60);
        for (const char* item :
             {"10%", "25%", "50%", "75%", "100%", "150%", "200%", "300%", "400%"})
            zoom.AddItem(item);
        m_wndToolBars[kDisplay].ReplaceButton(ID_ZOOM_COMBO, zoom);
        break;
    }
    default:
        break;
    }
    return 0;
}

void CMainFrame::OnUndoList()
{
    ShowUndoList(false);
}

void CMainFrame::OnRedoList()
{
    ShowUndoList(true);
}

// Fills the undo or redo list from the active view's document and drops it below the matching
// button. Nothing opens when the button is missing from the standard toolbar or no map window is
// active.
void CMainFrame::ShowUndoList(bool bRedo)
{
    CBCGPToolBar& bar = m_wndToolBars[kStandard];
    const int index = bar.CommandToIndex(bRedo ? ID_EDIT_REDO_STEP : ID_EDIT_UNDO_STEP);
    CFrameWnd* pChild = GetActiveFrame();
    // An MDI frame returns itself from GetActiveFrame when it has no active child, hence the
    // comparison with this.
    CView* pView = pChild && pChild != this ? pChild->GetActiveView() : nullptr;
    if (index < 0 || !pView)
        return;
    CRect anchor = bar.GetButton(index)->Rect();
    bar.ClientToScreen(&anchor);
    // Moves the anchor from the button to the space under it with an overlap of two pixels: a
    // button 24 high shifts it by 22.
    anchor.OffsetRect(0, anchor.Height() - 2);
    CUndoView& list = bRedo ? m_wndRedoList : m_wndUndoList;
    // The list window is created on first use and kept, which is why its old items are deleted
    // before it is filled again.
    if (!list.GetSafeHwnd()
        && !list.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 10, 10), this,
                          bRedo ? ID_EDIT_REDO_LIST : ID_EDIT_UNDO_LIST))
        return;
    list.SetTarget(pView, bRedo ? WM_NODARA_REDO_STEPS : WM_NODARA_UNDO_STEPS);
    list.DeleteAllItems();
    CStringArray descriptions;
    // A document that is not a CUndoManager leaves the list empty, and the popup opens all the
    // same.
    if (auto* pUndo = dynamic_cast<CUndoManager*>(pView->GetDocument())) {
        if (bRedo)
            pUndo->GetRedoDescription(descriptions);
        else
            pUndo->GetUndoDescription(descriptions);
    }
    for (INT_PTR i = 0; i < descriptions.GetSize(); ++i)
        list.InsertItem(static_cast<int>(i), descriptions[i]);
    list.SetText(LoadText(bRedo ? IDS_REDO_ACTIONS : IDS_UNDO_ACTIONS));
    list.UpdateSize();
    auto* pPopup = new CPopup;
    pPopup->Display(&list, pView, anchor, list.GetSink(), 0, 0);
}

// Searches the buttons with this id across the toolbars and returns the first that is a combo box.
// Plain buttons can carry the same id and are passed over; null means no bar has the box, which
// callers must expect.
CBCGPToolbarComboBoxButton* CMainFrame::FindCombo(UINT nID)
{
    CObList buttons;
    CBCGPToolBar::GetCommandButtons(nID, buttons);
    for (POSITION pos = buttons.GetHeadPosition(); pos;)
        if (auto* pCombo = dynamic_cast<CBCGPToolbarComboBoxButton*>(buttons.GetNext(pos)))
            return pCombo;
    return nullptr;
}

void CMainFrame::SetZoomComboText(LPCTSTR text)
{
    // Kept even when no toolbar carries the box, because GetZoomComboValue falls back on it.
    m_strZoomText = text;
    // Every copy of the box shows it: the Display toolbar's and any other bar's.
    CObList buttons;
    CBCGPToolBar::GetCommandButtons(ID_ZOOM_COMBO, buttons);
    for (POSITION pos = buttons.GetHeadPosition(); pos;)
        if (auto* pZoom = dynamic_cast<CBCGPToolbarComboBoxButton*>(buttons.GetNext(pos)))
            pZoom->SetText(text);
}

// The result lies between 1 and 400. Zero gives 1 and 250 stays, while 900 and -5 both give the
// upper limit of 400.
int CMainFrame::ClampZoom(int value)
{
    if (value == 0)
        return 1;
    if (value > 400 || value < 0)
        return 400;
    return value;
}

int CMainFrame::GetZoomComboValue()
{
    const CBCGPToolbarComboBoxButton* pZoom = FindCombo(ID_ZOOM_COMBO);
    // Reads the box as it stands, which includes text still being typed, and uses the remembered
    // text when there is no box.
    return ClampZoom(static_cast<int>(StringToLong(pZoom ? pZoom->GetText() : m_strZoomText)));
}

void CMainFrame::SetFontComboText(LPCTSTR face)
{
    auto* pFont = dynamic_cast<CBCGPToolbarFontCombo*>(FindCombo(ID_FONT_COMBO));
    // Setting the box's text, even to what it shows, takes the keyboard from the map's editor.
    if (!pFont || pFont->IsDroppedDown() || pFont->GetText() == (face ? face : ""))
        return;
    // A null or empty face clears the box instead of looking for a font of that name.
    if (!face || !*face)
        pFont->SetText("");
    else if (!pFont->SetFont(face, DEFAULT_CHARSET))
        pFont->SetText(face); // a face this machine lacks is still the topic's font
}

void CMainFrame::SetFontSizeComboText(LPCTSTR text)
{
    CBCGPToolbarComboBoxButton* pSize = FindCombo(ID_FONT_SIZE_COMBO);
    // What a person types into the box stays there until Enter applies it.
    if (pSize && !pSize->IsDroppedDown() && !pSize->IsOwnerOf(::GetFocus())
        && pSize->GetText() != (text ? text : ""))
        pSize->SetText(text);
}

void CMainFrame::ApplyFontSizeCombo()
{
    if (const CBCGPToolbarComboBoxButton* pSize = FindCombo(ID_FONT_SIZE_COMBO)) {
        const long size = StringToLong(pSize->GetText());
        // Sizes outside 5 to 99 are ignored and the box keeps its text: 72 is sent, 4 and 100 are
        // not.
        if (size >= 5 && size <= 99)
            SendPropertyChange(PROP_FONT_SIZE, FormatDecimal(static_cast<int>(size)));
    }
}

// Delivers one named value to the active map view, and drops it when no map window is active.
void CMainFrame::SendPropertyChange(LPCTSTR key, const CString& value)
{
    CFrameWnd* pChild = GetActiveFrame();
    CView* pView = pChild && pChild != this ? pChild->GetActiveView() : nullptr;
    if (!pView)
        return;
    CPropertyChangeRequest request;
    request.name = key;
    request.value = value;
    // The request lives on this stack, so it must be sent and not posted: SendMessage returns
    // after the view has handled it. For the same reason the receiver must not keep the pointer.
    pView->SendMessage(WM_NODARA_PROPERTY_CHANGE, reinterpret_cast<WPARAM>(&request), 0);
}
