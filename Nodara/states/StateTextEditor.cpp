/*
 * Ties the shared note editor bar to a map view and checks the spelling of the note in it.
 * Selection notices, focus and map notices decide which note the bar holds; while the state is
 * active, a list of commands that would change the map is swallowed. The context menu stores its
 * word and suggestions, and later commands refer to them by id. CheckEditorSpelling walks the
 * editor line by line with a dialog; SetSelection and ReplaceTextA translate positions with the
 * current line and correction that the walk keeps, and m_bWalking holds the note in place
 * meanwhile.
 */
#include "states/StateTextEditor.h"

#include "document/MindMapDoc.h"
#include "document/SelectSet.h"
#include "editing/TextEditControlBar.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/IText.h>
#include <NdBase/InternalTextObjectRes.h>
#include <Speller/AutoCorrectDlg.h>
#include <Speller/ChkSpellingDlg.h>
#include <Speller/SCManager.h>

#include <ter32.h>

#include <list>

namespace stateTextEditor {

// The spelling items of a context menu.
constexpr UINT kIgnoreAll = 37768;
constexpr UINT kAddToDictionary = 37770;
constexpr UINT kAutoCorrect = 37771;
constexpr UINT kSpelling = 37772;
// Subtracting the first id gives the index in the suggestion list: 37870 is index 2. The
// auto-correction range below works on the same list, so 37921 also stands for index 2.
constexpr UINT kFirstSuggestion = 37868;
constexpr UINT kLastSuggestion = 37918;
constexpr UINT kFirstAutoCorrection = 37919;
constexpr UINT kLastMenuId = 37968;
constexpr UINT kSpellingRecheck = 0x8000 + 5006;

// Commands that would change the map under an open note.
constexpr UINT kBlockedWhileActive[] = {780,   781,   782,   787,   823,   32773, 32786, 32795,
                                        32796, 32798, 32799, 32805, 32806, 32807, 32818, 32820,
                                        32833, 32834, 32835, 32836, 32837, 32838, 32845, 32859,
                                        32866, 32869, 32871, 32875, 32876, 32896, 32897, 32898,
                                        32899, 32900, 32902, 32934, 32935, 57634, 57635, 57637};

bool IsBlockedWhileActive(UINT nID)
{
    for (UINT id : kBlockedWhileActive)
        if (id == nID)
            return true;
    return false;
}

} // namespace stateTextEditor

using namespace stateTextEditor;

// Without a master the front end takes the default language when it first checks a text: the
// states of a map view are made before the program may have set up the spelling library.
CStateTextEditor::CStateTextEditor()
    : CTvSe(static_cast<CTvSe*>(nullptr))
{}

CStateTextEditor::~CStateTextEditor()
{
    if (m_pObserved)
        m_pObserved->RemoveObserver(this);
    // The bar is shared, so another state may have taken it over; only this state's own
    // registration is cleared.
    if (CTextEditControlBar* pBar = Bar(); pBar && pBar->GetEditorState() == this)
        pBar->SetEditorState(nullptr);
}

CTextEditControlBar* CStateTextEditor::Bar() const
{
    return CTextEditControlBar::GetInstance();
}

CInternalTextObjectRes* CStateTextEditor::NoteOf(CBaseNode* pNode)
{
    return pNode ? dynamic_cast<CInternalTextObjectRes*>(
               pNode->GetResourceObject("CInternalTextObjectRes"))
                 : nullptr;
}

void CStateTextEditor::SetMsgHookManager(CMsgHookManager* pManager)
{
    // The old map is left before a new one is joined, so a repeated call neither registers twice
    // nor leaves this state observing a map it no longer serves.
    if (m_pObserved) {
        m_pObserved->RemoveObserver(this);
        m_pObserved = nullptr;
    }
    CState::SetMsgHookManager(pManager);
    if (pManager) {
        m_pObserved = GetDocument();
        if (m_pObserved)
            m_pObserved->AddObserver(this);
        return;
    }
    if (CTextEditControlBar* pBar = Bar()) {
        if (pBar->GetEditorState() == this)
            pBar->SetEditorState(nullptr);
        pBar->SetTextObject(nullptr, nullptr, nullptr);
        pBar->EnableEditing(false);
    }
}

int CStateTextEditor::DoSetFocus(CWnd*)
{
    if (CTextEditControlBar* pBar = Bar())
        pBar->SetEditorState(this);
    return 0;
}

void CStateTextEditor::Activate(bool bActivate)
{
    if (IsActive() == bActivate)
        return;
    CState::Activate(bActivate);
    CTextEditControlBar* pBar = Bar();
    if (!pBar)
        return;
    if (bActivate) {
        if (!pBar->IsVisible())
            pBar->ShowControlBar(TRUE, FALSE, FALSE);
        pBar->EnableEditing(true);
        pBar->GetEditor().SetFocus();
        pBar->RefreshEditor();
        return;
    }
    // On leaving, the bar is left alone when it already shows the first selected node. A note
    // object selected by itself always goes through SyncWithSelection.
    CDisplayableObject* pFirst = SelectedAt(1);
    if (pBar->GetNode() != pFirst || dynamic_cast<CInternalTextObjectRes*>(pFirst))
        SyncWithSelection();
}

void CStateTextEditor::ShowTextObject(CInternalTextObjectRes* pText)
{
    CTextEditControlBar* pBar = Bar();
    auto* pNode = pText ? dynamic_cast<CBaseNode*>(pText->GetOwner()) : nullptr;
    // During a spelling walk the bar has to keep the note whose lines are being checked, so the
    // request is dropped, as it is for a note whose owner is not a node.
    if (!pBar || !pNode || m_bWalking)
        return;
    pBar->SetTextObject(GetDocument(), pNode, pText);
    if (!pBar->IsVisible())
        pBar->ShowControlBar(TRUE, FALSE, FALSE);
    pBar->EnableEditing(true);
    pBar->RefreshEditor();
}

// Exactly one selected object can fill the bar: a node brings its note or null, a note brings its
// owner and itself, and anything else clears it. With none or several selected, editing is
// disabled. A walk in progress keeps its text in either case.
void CStateTextEditor::SyncWithSelection()
{
    CTextEditControlBar* pBar = Bar();
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pBar || !pDocument)
        return;
    pBar->SetEditorState(this);
    if (pDocument->GetCount() == 1) {
        if (m_bWalking)
            return;
        CDisplayableObject* pObject = pDocument->GetAt(1);
        if (auto* pNode = dynamic_cast<CBaseNode*>(pObject)) {
            pBar->SetTextObject(pDocument, pNode, NoteOf(pNode));
            pBar->EnableEditing(true);
        } else if (auto* pText = dynamic_cast<CInternalTextObjectRes*>(pObject);
                   pText && dynamic_cast<CBaseNode*>(pText->GetOwner())) {
            pBar->SetTextObject(pDocument, dynamic_cast<CBaseNode*>(pText->GetOwner()), pText);
            pBar->EnableEditing(true);
        } else {
            pBar->SetTextObject(pDocument, nullptr, nullptr);
        }
        return;
    }
    if (!m_bWalking)
        pBar->SetTextObject(pDocument, nullptr, nullptr);
    pBar->EnableEditing(false);
}

BOOL CStateTextEditor::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg == CSelectSet::WM_SELECTION_NOTICE && wParam != static_cast<WPARAM>(-1)) {
        if (IsActive())
            Activate(false);
        CMindMapDoc* pDocument = GetMapDocument();
        CTextEditControlBar* pBar = Bar();
        if (pDocument && pBar) {
            CDisplayableObject* pObject = pDocument->GetAt(1);
            CInternalTextObjectRes* pShown = pBar->GetTextObject();
            // Reloading is skipped if the bar already has this map, node and note. A bar without a
            // note object also counts as current for the same node, so a new note just begun is
            // not replaced by the stored one.
            const bool bShown = pDocument->GetCount() <= 1 && pBar->GetNode() == pObject
                                && pBar->GetDocument() == pDocument
                                && (!pShown || pShown == NoteOf(dynamic_cast<CBaseNode*>(pObject)));
            if (!bShown)
                SyncWithSelection();
        }
    } else if (uMsg == CMindMapView::WM_RECHECK_SPELLING || uMsg == kSpellingRecheck) {
        Recheck();
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

void CStateTextEditor::Recheck()
{
    CTextEditControlBar* pBar = Bar();
    if (!pBar)
        return;
    CSCManager* pManager = CSCManager::GetInstance();
    if (pManager && pManager->CheckSpellingAsYouType()) {
        pBar->BeginWaitCursor();
        pBar->GetEditor().CheckSpelling(true, false, true, true);
        pBar->EndWaitCursor();
    } else {
        pBar->GetEditor().ClearMarks();
    }
}

// F8 goes both ways: from the note it returns the focus to the view, from the map it opens the
// note of the one selected node. With Ctrl the bar gets no note object, which starts a new note.
int CStateTextEditor::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar != VK_F8)
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    CTextEditControlBar* pBar = Bar();
    if (!pDocument || !pBar)
        return 0;
    if (IsActive()) {
        if (CWnd* pView = pDocument->GetFirstEnabledView())
            pView->SetFocus();
        return 1;
    }
    auto* pNode = dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
    if (IsOtherStateActive() || pDocument->GetCount() != 1 || !pNode)
        return 0;
    Activate(true);
    const bool bNew = GetKeyState(VK_CONTROL) < 0;
    pBar->SetTextObject(pDocument, pNode, bNew ? nullptr : NoteOf(pNode));
    pBar->GetEditor().SetFocus();
    return 1;
}

BOOL CStateTextEditor::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI)
        return FALSE;
    auto* pCmdUI = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
    CMindMapDoc* pDocument = GetMapDocument();
    CTextEditControlBar* pBar = Bar();
    auto* pNode = dynamic_cast<CBaseNode*>(SelectedAt(1));

    if (nID == ID_EDIT_TEXT_NOTE || nID == ID_NEW_TEXT_NOTE) {
        if (pCmdUI) {
            pCmdUI->Enable(pBar && pNode && (nID == ID_NEW_TEXT_NOTE || NoteOf(pNode)));
            return TRUE;
        }
        if (!pBar || !pDocument)
            return TRUE;
        Activate(true);
        if (nID == ID_NEW_TEXT_NOTE) {
            pBar->SetTextObject(pDocument, pNode, nullptr);
            pBar->GetEditor().SetFocus();
        } else if (CInternalTextObjectRes* pNote = NoteOf(pNode)) {
            pBar->SetTextObject(pDocument, pNode, pNote);
        }
        return TRUE;
    }
    if (nID >= kIgnoreAll && nID <= kLastMenuId) {
        if (!IsActive())
            return FALSE;
        if (pCmdUI)
            pCmdUI->Enable(nID != kFirstSuggestion || GetSuggestions().GetSize() > 0);
        else
            HandleMenuCmds(nID);
        return TRUE;
    }
    // TRUE ends the routing, so neither the command nor its update reaches another handler.
    if (IsActive() && IsBlockedWhileActive(nID)) {
        if (pCmdUI)
            pCmdUI->Enable(FALSE);
        return TRUE;
    }
    return FALSE;
}

void CStateTextEditor::OnNotify(unsigned int code)
{
    CTextEditControlBar* pBar = Bar();
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pBar || !pDocument)
        return;
    // The bar may hold another map's text, which must not be saved on this map's notices.
    const bool bOurs = pBar->GetDocument() == pDocument;
    switch (code) {
    case CMindMapBaseDoc::NOTICE_BEFORE_UNDO:
        if (bOurs) {
            pBar->SaveText();
            // The editor now holds what the note holds: the undo that follows may change the
            // note, and a later save must not write the editor's text back over it.
            if (pBar->GetEditor().m_hWnd)
                Ordinal210(pBar->GetEditor().m_hWnd);
        }
        break;
    case CMindMapBaseDoc::NOTICE_SAVING:
        if (bOurs)
            pBar->SaveText();
        break;
    case CMindMapBaseDoc::NOTICE_AFTER_UNDO:
    case CMindMapBaseDoc::NOTICE_AFTER_REDO: {
        auto* pNode =
            pDocument->GetCount() == 1 ? dynamic_cast<CBaseNode*>(pDocument->GetAt(1)) : nullptr;
        CInternalTextObjectRes* pNote = NoteOf(pNode);
        // Undo and redo can change or remove the note, so the bar is emptied first and filled
        // again only if exactly one node with a note is selected.
        pBar->SetTextObject(pDocument, nullptr, nullptr);
        if (pNote)
            pBar->SetTextObject(pDocument, pNode, pNote);
        break;
    }
    case CMindMapBaseDoc::NOTICE_CLOSING:
        if (!bOurs)
            break;
        // Saved while the map can still take the text. The second SetTextObject call also drops
        // the bar's pointer to the map.
        pBar->SaveText();
        pBar->SetTextObject(pDocument, nullptr, nullptr);
        pBar->SetTextObject(nullptr, nullptr, nullptr);
        break;
    case CMindMapBaseDoc::NOTICE_ACTIVATED:
        pBar->SetEditorState(this);
        SyncWithSelection();
        break;
    default:
        break;
    }
}

void CStateTextEditor::FillSpellingMenu(HMENU hMenu, const CString& word, bool bFollowedByPeriod)
{
    // Kept for the menu commands, which arrive later with nothing but an id.
    m_menuWord = word;
    // The menu items and the replacement commands read the front end's own list.
    auto& suggestions = const_cast<CStringArray&>(GetSuggestions());
    // The word passes if the low six bits of the result are zero, so 64 would pass and 65 would
    // not, or if CheckString altered its copy of the text.
    auto isCorrect = [this](const CString& text) {
        CString checked = text;
        long cursor = 0;
        CString problem;
        CString other;
        const int result = CheckString(checked, cursor, problem, other);
        return (result & 0x3F) == 0 || checked != text;
    };
    bool bCorrect = isCorrect(word);
    // A word such as etc may be accepted only with the period that follows it in the text.
    if (!bCorrect && bFollowedByPeriod)
        bCorrect = isCorrect(word + ".");
    if (bCorrect || !hMenu) {
        // A correct word must leave no suggestions from an earlier menu, since the commands index
        // this list.
        GetWordSuggestionList(word, suggestions, 0, -1, -1); // empties the list
        return;
    }
    // Each separator below is inserted at position 0, above what is already there, so the groups
    // are added from the bottom up.
    GetWordSuggestionList(word, suggestions, -1, -1, -1);
    ::InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertSpellingMenuItem(hMenu);
    InsertAutoCorrectMenuItem(hMenu);
    ::InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertAddToDictMenuItem(hMenu);
    InsertIgnoreAllMenuItem(hMenu);
    ::InsertMenuA(hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertCorrectionsMenu(hMenu);
}

bool CStateTextEditor::HandleMenuCmds(unsigned id)
{
    if (id >= kFirstSuggestion && id <= kLastSuggestion)
        return CmdReplaceWithSuggestion(id);
    if (id >= kFirstAutoCorrection && id <= kLastMenuId)
        return CmdAddReplaceAutocorrection(id);
    switch (id) {
    case kAutoCorrect:
        ShowAutoCorrectDlg();
        return true;
    case kIgnoreAll:
        IgnoreAll();
        return true;
    case kAddToDictionary:
        AddWordToDictionary();
        return true;
    case kSpelling:
        CheckEditorSpelling(0, 0, false, 0);
        return true;
    default:
        return false;
    }
}

// The id must not be below the suggestion range, whose first id gives index 0. An index past the
// end of the list is ignored, yet counts as handled.
bool CStateTextEditor::CmdReplaceWithSuggestion(unsigned id)
{
    const int index = static_cast<int>(id - kFirstSuggestion);
    if (CTextEditControlBar* pBar = Bar(); pBar && index < GetSuggestions().GetSize())
        pBar->ReplaceMisspelledWord(GetSuggestions()[index]);
    return true;
}

bool CStateTextEditor::CmdAddReplaceAutocorrection(unsigned id)
{
    const int index = static_cast<int>(id - kFirstAutoCorrection);
    if (m_menuWord.IsEmpty())
        return false;
    if (index >= GetSuggestions().GetSize())
        return true;
    const CString replacement = GetSuggestions()[index];
    if (CTextEditControlBar* pBar = Bar())
        pBar->ReplaceMisspelledWord(replacement);
    if (CSCManager* pManager = CSCManager::GetInstance())
        pManager->AddReplaceAutoCorrection(m_menuWord, replacement, this);
    return true;
}

void CStateTextEditor::IgnoreAll()
{
    // The manager is told first, because the overload called below posts a recheck of the view
    // that should already ignore the word.
    if (CSCManager* pManager = CSCManager::GetInstance())
        pManager->IgnoreAll(m_menuWord, GetCurrentLanguageIndex());
    IgnoreAll(m_menuWord);
}

// A word without capitals is also unmarked with a capital first letter, as at the start of a
// sentence: teh clears teh and Teh, while Teh clears only itself. The map view is left to the
// posted recheck.
void CStateTextEditor::UnmarkEverywhere(const CString& word)
{
    CTextEditControlBar* pBar = Bar();
    if (!pBar || word.IsEmpty())
        return;
    pBar->UnmarkWord(word, false);
    CString lower = word;
    lower.MakeLower();
    if (lower == word) {
        CString capital = word;
        capital.SetAt(0, static_cast<char>(toupper(static_cast<unsigned char>(capital[0]))));
        pBar->UnmarkWord(capital, false);
    }
    pBar->RefreshEditor();
    if (CMindMapDoc* pDocument = GetMapDocument())
        if (CWnd* pView = pDocument->GetFirstEnabledView())
            pView->PostMessage(CMindMapView::WM_RECHECK_SPELLING, 0, 0);
}

void CStateTextEditor::IgnoreAll(const char* word)
{
    UnmarkEverywhere(word);
}

void CStateTextEditor::AddToDictionary(CString word)
{
    UnmarkEverywhere(word);
}

// The word goes into the dictionary first, so that both the recheck of the editor and the one
// posted to the view can accept it.
void CStateTextEditor::AddWordToDictionary()
{
    if (CSCManager* pManager = CSCManager::GetInstance())
        pManager->AddWordToDictionary(m_menuWord);
    if (CTextEditControlBar* pBar = Bar()) {
        pBar->BeginWaitCursor();
        pBar->GetEditor().CheckSpelling(true, false, true, true);
        pBar->EndWaitCursor();
    }
    if (CMindMapDoc* pDocument = GetMapDocument())
        if (CWnd* pView = pDocument->GetFirstEnabledView())
            pView->PostMessage(CMindMapView::WM_RECHECK_SPELLING, 0, 0);
}

void CStateTextEditor::IgnoreWord(int position, int)
{
    CTextEditControlBar* pBar = Bar();
    if (pBar)
        pBar->GetEditor().UnmarkWordAt(m_nCurrentLine, position, true);
}

void CStateTextEditor::ShowAutoCorrectDlg()
{
    CAutoCorrectDlg dialog(this, nullptr);
    dialog.DoModal();
}

void CStateTextEditor::ReplaceAllInEditor(const CString& word, const CString& replacement)
{
    CTextEditControlBar* pBar = Bar();
    if (!pBar)
        return;
    LONG line = 0;
    int column = 0;
    pBar->ReplaceText(word, replacement, line, column, true, true, true);
}

// Counts the characters before the paragraph or cell end mark, so abc with its mark has length 3
// and a bare mark 0. A line that wraps without a mark counts in full.
int CStateTextEditor::VisibleLength(CTextEditControlBar* pBar, LONG line)
{
    const std::u16string text = pBar->GetEditor().GetLine(line);
    size_t n = 0;
    while (n < text.size() && text[n] != TER_PARA_END && text[n] != TER_CELL_END)
        ++n;
    return static_cast<int>(n);
}

bool CStateTextEditor::MapRange(int a, int b, int previousLength, int lineLength, int correction,
                                LONG line, BarRange& range)
{
    // A positive correction is the number of characters that moved up to the previous line after
    // the walk read the text; a negative one is not applied.
    if (correction > 0) {
        a -= correction;
        b -= correction;
    }
    if (a >= b)
        return false;
    const int P = previousLength;
    const int V = lineLength;
    if (a < 0) {
        range = {line - 1, a + P, b > 0 ? line : line - 1, b > 0 ? b : b + P};
    } else if (a > V) {
        range = {line + 1, a - V, line + 1, b - V};
    } else if (b > V) {
        range = {line, a, line + 1, b - V};
    } else {
        range = {line, a, line, b};
    }
    return true;
}

void CStateTextEditor::SetSelection(int start, int end)
{
    CTextEditControlBar* pBar = Bar();
    if (!pBar)
        return;
    const LONG L = m_nCurrentLine;
    const int P = L > 0 ? VisibleLength(pBar, L - 1) : 0;
    BarRange range;
    if (!MapRange(start, end, P, VisibleLength(pBar, L), m_nColumnCorrection, L, range))
        return;
    pBar->SelectRange(range.firstLine, range.firstColumn, range.lastLine, range.lastColumn, false);
    pBar->SetCaret(range.firstLine, range.firstColumn, false);
    pBar->RefreshEditor();
}

void CStateTextEditor::ReplaceTextA(int start, int end, const CString& text)
{
    CTextEditControlBar* pBar = Bar();
    if (!pBar)
        return;
    const LONG L = m_nCurrentLine;
    const int P = L > 0 ? VisibleLength(pBar, L - 1) : 0;
    BarRange range;
    if (!MapRange(start, end, P, VisibleLength(pBar, L), m_nColumnCorrection, L, range))
        return;
    // Replacing five characters with three adds -2; the walk uses the sum to see whether the text
    // became shorter.
    m_nLengthDelta += text.GetLength() - (end - start);
    pBar->ReplaceRange(range.firstLine, range.firstColumn, range.lastLine, range.lastColumn, text,
                       false);
    pBar->RefreshEditor();
    if (L >= 1) {
        const int after = VisibleLength(pBar, L - 1);
        // A shorter word can let text wrap up into the previous line. If that line grows from 40
        // to 46, this one now starts 6 characters later in the text that was read, and MapRange
        // subtracts 6 from the positions that follow.
        if (after != P)
            m_nColumnCorrection = after - P;
    }
}

// Returns 1 when the walk is done or there is no bar, and 2 as soon as the dialog gives 2. The
// line count is read again on each turn, because replacements can change the wrapping.
int CStateTextEditor::CheckEditorSpelling(int, int, bool bShowCompletion, int)
{
    CTextEditControlBar* pBar = Bar();
    if (!pBar)
        return 1;
    m_nCurrentLine = 0;
    int offset = 0;
    while (m_nCurrentLine < pBar->GetLineCount()) {
        pBar->BeginWaitCursor();
        m_nLengthDelta = 0;
        m_nColumnCorrection = 0;
        const CString text = pBar->GetLineText(m_nCurrentLine);
        int result = 1;
        CString changeAll;
        CString changeAllNew;
        {
            // Stays set until the editor is active again, so that selection changes around the
            // dialog do not swap the note.
            m_bWalking = true;
            CChkSpellingDlg dialog(this, pBar);
            dialog.ReturnIfChangeAll(true);
            int cursor = offset;
            result = dialog.CheckString(text, nullptr, &cursor);
            changeAll = dialog.GetChangeAllString();
            changeAllNew = dialog.GetChangeAllNewString();
            offset = cursor;
        }
        pBar->EndWaitCursor();
        pBar->ActivateEditor();
        SetSelection(0, 0);
        m_bWalking = false;
        // Change All is carried out here and not in the dialog: first in the editor, then in the
        // texts of the map. The walk takes up again at the position that ReplaceText handed back.
        if (result == 3) {
            LONG line = m_nCurrentLine;
            int column = offset;
            pBar->ReplaceText(changeAll, changeAllNew, line, column, true, true, true);
            pBar->UnmarkWord(changeAllNew, true);
            if (CMindMapDoc* pDocument = GetMapDocument();
                pDocument && pDocument->GetDocumentNode()) {
                std::list<CDisplayableObject*> objects;
                pDocument->GetDocumentNode()->GetDisplayableObjects(objects, true);
                CInternalTextObjectRes* pOwn = pBar->GetTextObject();
                for (CDisplayableObject* pObject : objects) {
                    // The editor already has the change, so the note it holds gets just the
                    // CObjectRes part; the qualified call bypasses any override.
                    if (pOwn && pObject == pOwn)
                        pOwn->CObjectRes::ReplaceTextA(changeAll, changeAllNew, 1, 1);
                    else if (auto* pText = dynamic_cast<IText*>(pObject))
                        pText->ReplaceTextA(changeAll, changeAllNew, 1, 1);
                }
            }
            m_nCurrentLine = line;
            offset = column;
            continue;
        }
        if (result == 2)
            return 2;
        // A text that became shorter may have drawn in words from the next line, so the line is
        // read again from the end of its checked part: 60 characters with a delta of -2 resume at
        // 58, or at 52 if 6 characters moved up. Otherwise the walk moves on, and words pushed
        // down are met on the next line.
        if (m_nLengthDelta < 0) {
            offset = text.GetLength() + m_nLengthDelta - m_nColumnCorrection;
        } else {
            ++m_nCurrentLine;
            offset = 0;
        }
    }
    if (bShowCompletion) {
        CString message;
        message.LoadString(IDS_STATE_SPELLING_COMPLETE);
        AfxMessageBox(message, MB_ICONINFORMATION);
    }
    return 1;
}
