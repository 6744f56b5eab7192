#pragma once

#include "IPopupCtrlEvent.h"

#include <afxcmn.h>
#include <barkit_export.h>

/// A list for a drop-down whose rows are selected from the top down to the row under the
/// pointer, with a counter row at its end; a click posts the count to a target window.
class BARKIT_EXPORT CListCtrlEx : public CListCtrl
{
public:
    CListCtrlEx();
    ~CListCtrlEx() override;

    void SetTarget(CWnd* pTarget, UINT command);
    /// The size the list wants in its drop-down; also sets the column width.
    virtual CRect CalculateWindowRect();

    IPopupCtrlEvent* GetSink() { return &m_sink; }
    int GetCount() const { return m_nCount; }
    int GetRowHeight() const;

protected:
    class CSink : public IPopupCtrlEvent
    {
    public:
        explicit CSink(CListCtrlEx& list)
            : m_list(list)
        {}
        bool OnInitPopup() override;
        void OnShowPopup() override;
        void OnEndPopup(bool cancelled) override;
        int OnPopupKeyDown(UINT, UINT, UINT) override { return HandleNormally; }
        int OnPopupLButtonDown(UINT nFlags, int x, int y) override;
        int OnPopupLButtonUp(UINT nFlags, int x, int y) override;
        IPopupCtrlEvent* GetPopupSink(HWND) override { return nullptr; }

    private:
        CListCtrlEx& m_list;
    };

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    /// Selects rows 0 to last among the first rows rows and deselects the rest of them.
    void SelectFromTop(int last, int rows);

    CWnd* m_pTarget = nullptr;
    UINT m_nCommand = 0;
    bool m_bPressedOnRow = false;
    CString m_sCaption;
    int m_nCount = 1;
    int m_nColumnWidth = 50;
    CSink m_sink{*this};
};
