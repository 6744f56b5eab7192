#pragma once

#include "editing/EditPopup.h"

#include <afxwin.h>

class CMindMapDoc;
class CTextView;

/// The bordered frame round the in-place editor; it follows the editor's size.
class CEditPopupView : public CWnd
{
public:
    static constexpr UINT ID_FRAME = 36832;

    CEditPopupView() = default;

    virtual BOOL BeginEdit(CMindMapDoc* pDocument, CTextView* pView);
    BOOL DestroyWindow() override;
    /// The rectangle widened for the frame's bar and border at the current zoom.
    CRect GetFrameRect(const CRect& rect) const;
    CEditPopup& GetEditor() { return m_editor; }
    DWORD GetBackgroundColor() const { return m_background; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

private:
    CEditPopup m_editor;
    double m_dZoom = 1.0;
    DWORD m_background = 0xFFFFFFFF;
};
