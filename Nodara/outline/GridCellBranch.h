#pragma once

#include "outline/GridCellNdBase.h"

/// A branch's name in the outline: the numbering prefix and the node's name, renamed in place
/// with one undo step. Line feeds of a name show as non-breaking spaces on the one line.
class CGridCellBranch : public CGridCellNdBase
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
};
