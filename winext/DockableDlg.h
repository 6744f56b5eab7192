#pragma once

#include "EDialog.h"

#include <winext_export.h>

/// The dialog shown inside a docking dialog bar: Enter and Esc do not close it, and it goes
/// with its window.
class WINEXT_EXPORT CDockableDlg : public EDialog
{
    DECLARE_DYNAMIC(CDockableDlg)

public:
    CDockableDlg(UINT nIDTemplate, CWnd* pParent);

    UINT _GetDlgId() const { return m_nIDDockTemplate; }
    /// Its own text, the bar's, and the caption of the floating frame when the bar floats.
    void SetWindowTextA(LPCTSTR lpszString);
    void SetWindowText(LPCTSTR lpszString) { SetWindowTextA(lpszString); }

protected:
    void OnOK() override {}
    void OnCancel() override {}
    void PostNcDestroy() override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nIDDockTemplate;
};
