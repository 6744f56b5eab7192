#pragma once

#include "outline/GridCellNdBase.h"

#include <Speller/TvSe.h>

/// A branch's name in the outline: the numbering prefix and the node's name, renamed in place
/// with one undo step. Line feeds of a name show as non-breaking spaces on the one line. As a
/// spelling front end it lets the whole-map check correct the name in its row.
class CGridCellBranch : public CGridCellNdBase, public CTvSe
{
    DECLARE_DYNCREATE(CGridCellBranch)
public:
    CGridCellBranch();

    void SetObject(CDisplayableObject* pObject) override;
    int GetTextStart() override { return m_strPrefix.GetLength(); }
    /// An accepted edit: renames the node when the name changed.
    void SetText(LPCTSTR szText) override;
    void SetState(DWORD nState) override;
    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override;
    void OnEndEdit() override;

    /// Opens the cell's editor when none is open and has the Spelling dialog check its text;
    /// 0 when the grid gives no rectangle for the cell, else the dialog's answer (2 stopped).
    /// Change All is carried out over the whole map before the check goes on.
    int CheckTextCtrl(CWnd* pParent, long* position, bool returnOnChangeAll,
                      bool reportCompletion) override;
    /// A correction of the cell text renames the node.
    void ReplaceTextA(int start, int end, const CString& text) override;
    /// Without an editor: the misspelt word drawn at point (client coordinates of the grid),
    /// found among the words of the last paint; (-1, -1) means the point of the last menu.
    CString GetHotWordPositions(CPoint point, int* start, int* end) override;
    /// Without an editor: puts a Corrections submenu for the misspelt word at point on top of
    /// the menu.
    void FillPopupMenu(HMENU hMenu, CPoint& point) override;
    /// The suggestions at the top of the menu, in their order.
    void InsertCorrectionsMenu(HMENU hMenu) override;
    /// Without an editor: the chosen suggestion replaces the word, renaming the node.
    bool CmdReplaceWithSuggestion(unsigned id) override;

    virtual void SetKeepEditorOpen(bool bKeep) { m_bKeepEditorOpen = bKeep; }
    /// The row's node is at the top of the shown tree.
    virtual bool IsTopLevel();
    void SetEditSelection(int nStart, int nEnd)
    {
        m_nSelStart = nStart;
        m_nSelEnd = nEnd;
    }

    /// A name as it shows on one line, and back.
    static CString ToCellText(const CString& name);
    static CString FromCellText(const CString& text);

protected:
    bool m_bKeepEditorOpen = false;
    CString m_strPrefix;
    int m_nSelStart = 0;
    int m_nSelEnd = -1;
    CPoint m_ptMenu{-1, -1};
    CStringArray m_menuSuggestions; // what the menu of the cell without an editor offers
};
