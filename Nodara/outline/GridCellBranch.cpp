/*
 * Shows a node's name in the outline behind its numbering and turns an edit back into a rename.
 * SetObject fills the cell, Edit opens an editor on the bare name, and the accepted text returns
 * through SetText, which updates the node and records the undo step. Spelling works in two modes
 * told apart by GetBgChkHWND: with a control attached the calls go to CTvSe, without one they use
 * the word positions last collected for the cell. FillPopupMenu has to run before the other menu
 * methods, since it stores the point and the suggestions they use.
 */
#include "outline/GridCellBranch.h"

#include "document/MindMapBaseDoc.h"
#include "outline/OutlineGridCtrl.h"
#include "outline/OutlineInPlaceEdit.h"
#include "res/StatesRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/IText.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <Speller/resource.h>
#include <Vault/UndoManager.h>

#include <GridCtrl.h>
#include <afxwin.h>

#include <algorithm>
#include <list>

IMPLEMENT_DYNCREATE(CGridCellBranch, CGridCellNdBase)

namespace {

// Character 160 of the code page, which is UTF-8 here.
constexpr const char* kGridCellBranchNbsp = "\xC2\xA0";
constexpr int kGridCellBranchDefaultLimit = 1024;

} // namespace

// The language is taken when the first check needs it: a refill makes a cell for every row.
CGridCellBranch::CGridCellBranch()
    : CTvSe(static_cast<CTvSe*>(nullptr))
{
    m_bGreyReadOnlySelection = true;
    m_bSpellingMarks = true;
}

CString CGridCellBranch::ToCellText(const CString& name)
{
    CString text = name;
    // Pairs are reduced first, so that a CR LF gives one space: "a\r\nb" shows as "a", the space
    // and "b", and FromCellText makes it "a\nb".
    text.Replace("\r\n", "\n");
    text.Replace("\n", kGridCellBranchNbsp);
    return text;
}

CString CGridCellBranch::FromCellText(const CString& text)
{
    CString name = text;
    name.Replace(kGridCellBranchNbsp, "\n");
    return name;
}

void CGridCellBranch::SetObject(CDisplayableObject* pObject)
{
    CGridCellNdBase::SetObject(pObject);
    CNode* pNode = GetNode();
    if (!pNode)
        return;
    m_strPrefix.Empty();
    if (COutlineGridCtrl* pGrid = GetOutlineGrid())
        pGrid->GetNumberingPrefix(pNode, m_strPrefix);
    // Goes past this class's own SetText, which would take the filled-in text, prefix included,
    // for an edit and rename the node.
    CGridCell::SetText(m_strPrefix + ToCellText(pNode->GetName()));
}

void CGridCellBranch::SetText(LPCTSTR szText)
{
    const CString text = szText ? szText : "";
    const CString converted = FromCellText(text);
    CNode* pNode = GetNode();
    const CString old = pNode ? pNode->GetName() : CString(GetText());
    // Ending an edit with the name untouched stops here and leaves no undo step.
    if (converted == old)
        return;
    CGridCell::SetText(text);
    if (!pNode || !pNode->UpdateProperty(PROP_NAME, converted))
        return;
    if (CGraphicEngine* pEngine = pNode->GetGraphicEngine())
        pEngine->UpdateDirtyObjects();
    if (auto* pUndo = dynamic_cast<CUndoManager*>(pNode->GetPOM())) {
        // The program's string table, found through the map's document.
        CString description;
        if (auto* pDocument = dynamic_cast<CNdBaseDocument*>(pUndo))
            description = pDocument->GetAppString(IDS_STATE_NAME_CHANGED);
        pUndo->SaveState(description + " " + converted);
    }
}

void CGridCellBranch::SetState(DWORD nState)
{
    CGridCellNdBase::SetState(nState);
    if (IsEditing())
        EndEdit();
}

BOOL CGridCellBranch::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    // A key that reaches a cell already being edited is passed on to its editor; codes below 32
    // are control characters and are dropped.
    if (m_bEditing) {
        if (m_pEditWnd && nChar >= 32)
            m_pEditWnd->SendMessage(WM_CHAR, nChar, 0);
        return TRUE;
    }
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid)
        return FALSE;
    DWORD dwStyle = ES_LEFT;
    if (GetFormat() & DT_RIGHT)
        dwStyle = ES_RIGHT;
    else if (GetFormat() & DT_CENTER)
        dwStyle = ES_CENTER;
    dwStyle |= ES_NOHIDESEL;
    m_bEditing = TRUE;
    CNode* pNode = GetNode();
    const CString text = pNode ? ToCellText(pNode->GetName()) : CString(GetText());
    // The numbering stays beside the editor: only the name is edited.
    CRect editRect(rect);
    GetTextRect(&editRect);
    // The editor starts one margin left of the text but not left of the cell: with the cell at 10,
    // the text at 40 and a margin of 3 it starts at 37, with the text at 11 it starts at 10.
    editRect.left = std::max(rect.left, editRect.left - static_cast<int>(GetMargin()));
    editRect.right = rect.right;
    auto* pEdit = new COutlineInPlaceEdit(pGrid, editRect, dwStyle, nID, nRow, nCol, text, nChar);
    // The editing flag must be taken back along with the editor; left set, it would make the next
    // Edit return at the top without opening anything.
    if (!pEdit->GetSafeHwnd()) {
        delete pEdit;
        m_bEditing = FALSE;
        return FALSE;
    }
    m_pEditWnd = pEdit;
    // The flag is handed over at opening, so it has to be set before Edit is called.
    pEdit->SetKeepEditing(m_bKeepEditorOpen);
    // No character was typed, so the requested selection applies; the default 0 to -1 selects the
    // whole name.
    if (nChar < 32)
        pEdit->SetSel(m_nSelStart, m_nSelEnd);
    int nLimit = kGridCellBranchDefaultLimit;
    if (CWinApp* pApp = AfxGetApp())
        nLimit = static_cast<int>(
            pApp->GetProfileInt("Options", "BranchTextLimit", kGridCellBranchDefaultLimit));
    pEdit->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nLimit), 0);
    return TRUE;
}

void CGridCellBranch::EndEdit()
{
    m_nSelStart = 0;
    m_nSelEnd = -1;
    m_bKeepEditorOpen = false;
    CGridCellNdBase::EndEdit();
}

void CGridCellBranch::OnEndEdit()
{
    // The editor closes itself once it has reported; closing it here would pull it away
    // while it is still reporting.
    m_bKeepEditorOpen = false;
    CGridCellNdBase::OnEndEdit();
}

bool CGridCellBranch::IsTopLevel()
{
    CBaseNode* pNode = GetBaseNode();
    COutlineGridCtrl* pGrid = GetOutlineGrid();
    if (!pNode || !pGrid)
        return false;
    const int level = pNode->GetLevel();
    // Level 1 counts whatever the grid shows. If the grid's root node is at level 3, the level 3
    // rows count as well.
    if (level == 1)
        return true;
    CBaseNode* pRoot = pGrid->GetRootNode();
    return pRoot && pRoot->GetLevel() == level;
}

int CGridCellBranch::CheckTextCtrl(CWnd* pParent, long* position, bool returnOnChangeAll,
                                   bool reportCompletion)
{
    if (!GetBgChkHWND()) {
        CGridCtrl* pGrid = GetGrid();
        CRect rect;
        if (!pGrid || !pGrid->GetCellRect(m_nRow, m_nColumn, &rect))
            return 0;
        // The editor stays open while the Spelling dialog has the focus.
        m_bKeepEditorOpen = true;
        // The 1 is below 32, so Edit takes it as no typed character and applies the selection.
        Edit(m_nRow, m_nColumn, rect, CPoint(-1, -1), 8, 1);
        if (m_pEditWnd)
            SetBgChkCtrl(m_pEditWnd->GetSafeHwnd());
    }
    int result = 1;
    // True is passed whatever the caller asked for, so that Change All comes back as 3 and can be
    // carried out over the map below. With no control to check, the result stays 1.
    if (GetBgChkHWND())
        result = CTvSe::CheckTextCtrl(pParent, position, true, reportCompletion);
    // Detached before the editor closes, so that the spelling methods no longer work on a window
    // that is about to go.
    SetBgChkCtrl(nullptr);
    m_bKeepEditorOpen = false;
    if (auto* pEdit = dynamic_cast<COutlineInPlaceEdit*>(m_pEditWnd)) {
        pEdit->SetKeepEditing(false);
        pEdit->EndEdit(); // hands the checked text to the grid, which renames the node
    }
    if (result != 3)
        return result;
    COutlineGridCtrl* pGrid = GetOutlineGrid();
    CMindMapBaseDoc* pDocument = pGrid ? pGrid->GetDocument() : nullptr;
    CDisplayableObject* pRoot = pDocument ? pDocument->GetDocumentNode() : nullptr;
    if (pRoot) {
        std::list<CDisplayableObject*> objects;
        pRoot->GetDisplayableObjects(objects, true);
        for (CDisplayableObject* pObject : objects)
            if (auto* pText = dynamic_cast<IText*>(pObject))
                pText->ReplaceTextA(GetChangeAllString(), GetChangeAllNewString(), 1, 1);
        SaveUndoStep(IDS_STATE_REPLACE_ALL);
    }
    // The editor was ended above, so this call opens a new one on the name as it now stands and
    // goes on with the same position variable.
    return CheckTextCtrl(pParent, position, returnOnChangeAll, reportCompletion);
}

void CGridCellBranch::ReplaceTextA(int start, int end, const CString& text)
{
    if (GetBgChkHWND()) {
        CTvSe::ReplaceTextA(start, end, text);
        return;
    }
    // The positions count the numbering prefix, which is no part of the name.
    const CString current = GetText();
    const CString changed = current.Left(start) + text + current.Mid(end);
    // With the prefix "1.2 " and the text "1.2 teh map", replacing 4 to 7 by "the" gives "1.2 the
    // map"; cutting the 4 prefix characters leaves "the map" for SetText.
    SetText(changed.Mid(std::min(m_strPrefix.GetLength(), start)));
}

CString CGridCellBranch::GetHotWordPositions(CPoint point, int* start, int* end)
{
    if (GetBgChkHWND())
        return CTvSe::GetHotWordPositions(point, start, end);
    if (point == CPoint(-1, -1))
        point = m_ptMenu;
    // Entry i of both lists describes the same word. Right and bottom edges count as outside, and
    // the positions handed back count from the start of the cell text, prefix included.
    for (size_t i = 0; i < m_wordRects.size() && i < m_misspelt.size(); ++i) {
        const CRect& rect = m_wordRects[i];
        if (point.x < rect.left || point.x >= rect.right || point.y < rect.top
            || point.y >= rect.bottom)
            continue;
        const auto [position, length] = m_misspelt[i];
        if (start)
            *start = position;
        if (end)
            *end = position + length;
        return CString(GetText()).Mid(position, length);
    }
    return CString();
}

void CGridCellBranch::FillPopupMenu(HMENU hMenu, CPoint& point)
{
    if (GetBgChkHWND()) {
        CTvSe::FillPopupMenu(hMenu, point);
        return;
    }
    // The rows may have been filled anew since the last paint.
    UpdateMisspeltWords();
    CString word = GetHotWordPositions(point, nullptr, nullptr);
    if (word.IsEmpty())
        return;
    HCURSOR hOld = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    m_menuSuggestions.RemoveAll();
    m_ptMenu = point;
    word.TrimRight(' ');
    long cursor = 0;
    CString problem;
    CString other;
    const int result = CheckString(word, cursor, problem, other);
    if (result > 0 && (result & 0x3F) && problem == word) {
        GetWordSuggestionList(word, m_menuSuggestions, -1, -1, -1);
        ::InsertMenu(hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        HMENU hCorrections = CreateCorrectionsMenuPopup(hMenu);
        InsertSpellingMenuItem(hCorrections);
        ::InsertMenu(hCorrections, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        InsertAddToDictMenuItem(hCorrections);
        InsertIgnoreAllMenuItem(hCorrections);
        ::InsertMenu(hCorrections, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        InsertCorrectionsMenu(hCorrections);
    }
    ::SetCursor(hOld);
}

void CGridCellBranch::InsertCorrectionsMenu(HMENU hMenu)
{
    if (GetBgChkHWND() || m_menuSuggestions.IsEmpty()) {
        CTvSe::InsertCorrectionsMenu(hMenu);
        return;
    }
    const INT_PTR count = std::min<INT_PTR>(
        m_menuSuggestions.GetSize(), ID_SPELL_SUGGESTION_LAST - ID_SPELL_SUGGESTION_FIRST + 1);
    // Each entry goes in at position 0 and pushes the others down, so three suggestions are
    // inserted as 2, 1, 0 to read in order. The count is held to the command ids set aside for
    // them.
    for (INT_PTR i = count; i-- > 0;)
        ::InsertMenu(hMenu, 0, MF_BYPOSITION | MF_STRING,
                     static_cast<UINT_PTR>(ID_SPELL_SUGGESTION_FIRST + i), m_menuSuggestions[i]);
}

bool CGridCellBranch::CmdReplaceWithSuggestion(unsigned id)
{
    if (GetBgChkHWND())
        return CTvSe::CmdReplaceWithSuggestion(id);
    const INT_PTR index = static_cast<INT_PTR>(id) - ID_SPELL_SUGGESTION_FIRST;
    int start = 0;
    int end = 0;
    // The word is looked up again at the stored point; if none is found there, or the id lies
    // outside the stored suggestions, nothing changes.
    const CString word = GetHotWordPositions(m_ptMenu, &start, &end);
    if (word.IsEmpty() || index < 0 || index >= m_menuSuggestions.GetSize())
        return false;
    ReplaceTextA(start, end, m_menuSuggestions[index]);
    return true;
}
