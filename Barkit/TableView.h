#pragma once

#include "IPopupCtrlEvent.h"
#include "UndoListCtrl.h"

#include <afxwin.h>
#include <barkit_export.h>

/// A list of actions with a status line "n caption(s)", hosted by CPopup: the pointer picks
/// how many, a click posts the count to the target window.
class BARKIT_EXPORT CTableView : public CWnd
{
public:
    CTableView();
    ~CTableView() override;

    void SetTarget(CWnd* pTarget, UINT command);
    void SetText(CString caption);
    /// Also widens the view to a text wider than the status line.
    void InsertItem(int index, CString text);
    void DeleteAllItems();
    /// Width of "99 " + the caption + "s" in the list's font, plus 10.
    int GetTextInfoSize();

    IPopupCtrlEvent* GetSink() { return &m_sink; }
    CUndoListCtrl& GetList() { return m_list; }
    int GetSelectedCount() const { return m_nSelectedCount; }
    int GetVisibleRows() const { return m_nVisibleRows; }
    int GetScrollAllowance() const { return m_nScrollAllowance; }

protected:
    class CSink : public IPopupCtrlEvent
    {
    public:
        explicit CSink(CTableView& view)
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
        CTableView& m_view;
    };

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnChosen(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CFont* ListFont();
    int TextWidth(const CString& text);

    CWnd* m_pTarget = nullptr;
    UINT m_nCommand = 0;
    CString m_sCaption;
    int m_nSelectedCount = 0;
    // Nothing sets these two, so they start as the undo view's: ten rows, 20 pixels.
    int m_nVisibleRows = 10;
    CUndoListCtrl m_list;
    int m_nStatusWidth = 0;
    int m_nScrollAllowance = 20;
    CSink m_sink{*this};
};
