#pragma once

#include <afxwin.h>
#include <inspector_export.h>

/// The edit popup's field: it keeps the mouse, so a click anywhere outside closes the popup.
class INSPECTOR_EXPORT CEditEx : public CEdit
{
public:
    /// Posted to the parent when a click outside or a focus loss ends the editing.
    static constexpr UINT WM_CLOSEREQUEST = WM_APP + 6416;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    void RequestClose();
};
