#pragma once

#include "IPopupCtrlEvent.h"
#include "UndoListCtrl.h"

#include <afxwin.h>
#include <barkit_export.h>

/// The undo (or redo) drop-down: the pointer picks how many of the listed actions to take
/// back, a status line shows the count, and a click posts it to the target window.
class BARKIT_EXPORT CUndoView : public CWnd
{
public:
    CUndoView();
    ~CUndoView() override;

    void SetTarget(CWnd* pTarget, UINT command);
    /// A format with one "%d", such as "Undo %d action(s)".
    void SetText(CString format);
    void InsertItem(int index, CString text);
    void DeleteAllItems();
    /// Sizes the view to its rows, at most ten without scrolling.
    void UpdateSize();
    /// Width of "99 " + the format + "s" in the list's font, plus 10.
    int GetTextInfoSize();

    IPopupCtrlEvent* GetSink() { return &m_sink; }
    CUndoListCtrl& GetList() { return m_list; }
    int GetSelectedCount() const { return m_nSelectedCount; }
    int GetStatusWidth() const { return m_nStatusWidth; }

protected:
    class CSink : public IPopupCtrlEvent
    {
    public:
        explicit CSink(CUndoView& view)
            : m_view(view)
        {}
        bool OnInitPopup() override;
        void OnShowPopup() override;
        void OnEndPopup(bool cancelled) override;
        int OnPopupKeyDown(UINT, UINT, UINT) override { return HandleNormally; }
        int OnPopupLButtonDown(UINT, int, int) override { return HandleNormally; }
        int OnPopupLButtonUp(UINT, int, int) override { return HandleNormally; }
        IPopupCtrlEvent* GetPopupSink(HWND) override { return nullptr; }

    private:
        CUndoView& m_view;
    };

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnChosen(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    int RowHeight() const;
    /// The list's font, or the stock one the list draws with when it was given none.
    CFont* ListFont();

    CWnd* m_pTarget = nullptr;
    UINT m_nCommand = 0;
    CString m_sFormat;
    int m_nSelectedCount = 0;
    int m_nVisibleRows = 10;
    CUndoListCtrl m_list;
    int m_nStatusWidth = 0;
    int m_nScrollAllowance = 20;
    CSink m_sink{*this};
};
