#pragma once

#include "outline/GridCellNdBase.h"

#include <afxoledate.h>

class CTaskTimeInfo;
class CTimeInfo;

/// A task's start or end date, edited in place with the grid's date picker within the task
/// time scale (1984 to 2049).
class CGridCellTaskTime : public CGridCellNdBase
{
    DECLARE_DYNAMIC(CGridCellTaskTime)
public:
    CGridCellTaskTime();

    /// The date shown, read again from the model when the branch has dates.
    virtual COleDateTime GetTime() = 0;
    /// Writes the date into the model; here only kept.
    virtual void SetTime(COleDateTime date);
    /// The earliest date the picker offers.
    virtual DATE GetMinTime();
    /// The bound node's task, null without.
    virtual CTaskTimeInfo* GetTask();

    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override;
    void OnEndEdit() override;
    void SetObject(CDisplayableObject* pObject) override;
    CSize GetTextExtent(LPCTSTR szText, CDC* pDC = nullptr) override;
    CSize GetCellExtent(CDC* pDC) override;
    CWnd* GetEditWnd() const override { return m_pEditWnd; }

    /// The task time scale's first and last day.
    static COleDateTime GetFirstDay();
    static COleDateTime GetLastDay();

protected:
    /// The bound node's dates, null without.
    CTimeInfo* GetNodeTimeInfo() const;
    /// The bound node's dates, made by the document's time type (which attaches them to the
    /// node) when it has none yet; null without a node or a time type to make them.
    CTimeInfo* FindOrCreateTimeInfo() const;

    DWORD m_dwPickerStyle = 0;
    COleDateTime m_value;
    UINT m_nChangedDescription = 0;
};
