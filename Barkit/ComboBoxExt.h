#pragma once

#include "ComboEditExt.h"

#include <Tools/MouseMgr.h>

#include <afxwin.h>
#include <barkit_export.h>

/// A flat editable combo box for toolbars: completes typed text from its list and posts the
/// chosen or typed value, as a number, to a target window.
class BARKIT_EXPORT CComboBoxExt : public CComboBox
{
public:
    /// Posted to itself: complete the typed text.
    static constexpr UINT WM_COMPLETE = WM_APP + 0x3E1;

    CComboBoxExt();
    ~CComboBoxExt() override;

    bool Create(DWORD style, const RECT& rect, CWnd* pParent, UINT id, CWnd* pTarget, UINT message);
    int GetSelectedItem() const { return GetCurSel(); }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CMouseMgr& GetMouseMgr() { return m_mouse; }
    CComboEditExt& GetEditPart() { return m_edit; }

protected:
    void PreSubclassWindow() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg BOOL OnSelChange();
    afx_msg BOOL OnEditChange();
    afx_msg LRESULT OnComplete(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void PostValue(int value);
    void AttachEditPart();

    CWnd* m_pTarget = nullptr;
    UINT m_nMessage = 0;
    CMouseMgr m_mouse;
    CComboEditExt m_edit;
};
