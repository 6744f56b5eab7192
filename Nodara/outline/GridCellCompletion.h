#pragma once

#include "outline/GridCellNdBase.h"

class CStringArray;

/// A task's percent complete in steps of ten, chosen from a drop-down list.
class CGridCellCompletion : public CGridCellNdBase
{
    DECLARE_DYNCREATE(CGridCellCompletion)
public:
    CGridCellCompletion();

    void SetObject(CDisplayableObject* pObject) override;
    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override;
    void OnEndEdit() override;
    CWnd* GetEditWnd() const override { return m_pEditWnd; }
    /// The grid hands the chosen entry over before it ends the edit.
    void SetText(LPCTSTR szText) override;
    CSize GetCellExtent(CDC* pDC) override;

    /// "0", "10" ... "100".
    static CStringArray& GetTexts();
    /// The list entry that shows a percentage: to the nearest ten, a five rounding up.
    static int ToIndex(int nPercent);

protected:
    virtual CStringArray& GetListTexts() { return GetTexts(); }
    /// The entry chosen in the list, -1 for none.
    int GetChosenIndex();

    CString m_strChosen;
};
