#pragma once

#include <afxctrls.h>

/// Typed text in a return-aware edit: the control id in WPARAM.
#define WM_NODARA_EDIT_TYPED (WM_APP + 630)
/// A return-aware edit committed (Enter released or focus lost): the control id in WPARAM.
#define WM_NODARA_EDIT_COMMIT (WM_APP + 631)

/// The small edit of the pickers: tells its parent of each typed key and of each commit, so
/// the picker can take a value without an OK button.
class CEditReturn : public CEdit
{
protected:
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

    void SendToParent(UINT message);
};
