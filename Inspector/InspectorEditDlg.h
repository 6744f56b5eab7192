#pragma once

#include "EditEx.h"

#include <afxdlg.h>
#include <inspector_export.h>

#include <memory>

class CFontInfo;

/// The property list's in-place text editor: a borderless modal popup laid over a value cell.
/// Clicking outside, losing the focus or Enter keeps the text; Escape discards it. With numbers
/// only, typing keeps an integer within [minimum, maximum].
class INSPECTOR_EXPORT CInspectorEditDlg : public CDialog
{
public:
    explicit CInspectorEditDlg(CWnd* pParent = nullptr);
    ~CInspectorEditDlg() override;

    /// The popup's rectangle in screen coordinates.
    void SetClientRect(CRect rect) { m_placement = rect; }
    void SetInitialText(CString text) { m_text = text; }
    void SetNumbersOnly(bool numbersOnly) { m_numbersOnly = numbersOnly; }
    /// Numbers only: the upper bound; otherwise the character limit (0 = none).
    void SetMaxTextLength(int maximum) { m_maximum = maximum; }
    /// Numbers only: the lower bound.
    void SetMinTextLength(int minimum) { m_minimum = minimum; }
    /// Kept for the caller; the field uses the dialog's font.
    void SetTextFont(CFontInfo* font) { m_pFont = font; }
    CString GetText() const { return m_text; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// The field, while the popup is open.
    CEditEx* GetEdit() const { return m_pEdit.get(); }

protected:
    void OnOK() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnEditChange();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnCloseRequest(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void ClampToRange();

    CString m_text;
    bool m_numbersOnly = false;
    int m_maximum = 0;
    int m_minimum = 0;
    CFontInfo* m_pFont = nullptr;
    CRect m_placement;
    std::unique_ptr<CEditEx> m_pEdit;
};
