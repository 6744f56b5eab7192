#pragma once

#include <afxcmn.h>
#include <inspector_export.h>

/// The list of the choice drop-down. It holds the mouse while shown, so a click outside it
/// reaches it and cancels the drop-down.
class INSPECTOR_EXPORT CInspectorComboList : public CListCtrl
{
public:
    /// Posted to the popup: a choice was taken (click or Space).
    static constexpr UINT WM_CHOICETAKEN = WM_APP + 402;
    /// Posted to the popup: a click fell outside the list.
    static constexpr UINT WM_CLICKEDOUTSIDE = WM_USER + 9989;

protected:
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void Notify(UINT message);
};
