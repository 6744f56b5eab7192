#pragma once

#include <GridCell.h>
#include <guiddef.h>

#include <utility>
#include <vector>

class CBaseNode;
class CDisplayableObject;
class CMindMapBaseDoc;
class CNode;
class COutlineGridCtrl;
class CPOM;

/// A cell of the outline and task grids bound to one map object. It keeps the object's table
/// and id, never a pointer, so a cell whose object was deleted finds nothing.
class CGridCellNdBase : public CGridCell
{
    DECLARE_DYNCREATE(CGridCellNdBase)
public:
    CGridCellNdBase();

    void SetCoords(int nRow, int nCol) override;
    void SetState(DWORD nState) override { CGridCellBase::SetState(nState); }
    BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
    BOOL GetTextRect(LPRECT pRect) override;
    CSize GetTextExtent(LPCTSTR szText, CDC* pDC = nullptr) override;
    BOOL PrintCell(CDC* pDC, int nRow, int nCol, CRect rect) override;

    /// Where spelling is checked from: after a numbering prefix.
    virtual int GetTextStart() { return 0; }
    virtual void DrawSpellingMarks(CDC* pDC);
    virtual int GetRow() { return m_nRow; }
    virtual int GetColumn() { return m_nColumn; }
    /// Binds the cell to pObject, or to nothing with null.
    virtual void SetObject(CDisplayableObject* pObject);
    /// The outline grid's cell menu for this cell; false when the grid is no outline grid.
    virtual bool ShowContextMenu(CWnd* pWnd, CPoint point);
    /// Removes the shown value from the model; false when the cell has none to remove.
    virtual bool ClearValue() { return false; }
    bool HasSpellingMarks() const { return m_bSpellingMarks; }
    /// The misspelt words found at the last paint (position, length in the cell text) and
    /// where they were drawn, in the same order.
    const std::vector<std::pair<int, int>>& GetMisspeltWords() const { return m_misspelt; }
    const std::vector<CRect>& GetWordRects() const { return m_wordRects; }
    /// Finds the misspelt words again where the cell now lies, as a paint would.
    void UpdateMisspeltWords();

    /// The bound object looked up again, or null when it is gone.
    CDisplayableObject* GetObject() const;
    CNode* GetNode() const;
    CBaseNode* GetBaseNode() const;
    COutlineGridCtrl* GetOutlineGrid() const;

protected:
    /// After an edit wrote its value: one undo step named by the string when the model changed,
    /// else the cell reads its value again; then the grid cell ends the edit.
    void FinishValueEdit(UINT nDescription);
    /// Names the document's pending changes as one undo step; false when nothing was pending.
    bool SaveUndoStep(UINT nDescription);
    /// The outline grid's document, else the bound object's.
    CMindMapBaseDoc* GetCellDocument() const;

    /// Finds the misspelt words of the text drawn in textRect and where they lie; only a cell
    /// that is a spelling front end, while spelling is checked as the user types.
    void FindMisspeltWords(CDC* pDC, const CRect& textRect, const CString& text);

    std::vector<std::pair<int, int>> m_misspelt;
    std::vector<CRect> m_wordRects;
    CPOM* m_pPOM = nullptr;
    GUID m_objectId;
    int m_nRow = -1;
    int m_nColumn = -1;
    bool m_bSpellingMarks = true;
    bool m_bGreyReadOnlySelection = false;
};
