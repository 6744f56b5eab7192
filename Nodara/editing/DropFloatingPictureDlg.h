#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>

/// Asks, after a picture was dropped on empty map space, whether to connect it to a branch
/// ("Yes") or leave it floating ("No"). The answer is kept in the options; with "Use as default"
/// the question is not asked again.
class CDropFloatingPictureDlg : public CDialog
{
public:
    explicit CDropFloatingPictureDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnYes();
    afx_msg void OnNo();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    /// 1 connect to a branch, 2 leave floating.
    void Store(int nAnswer);

    CNewIconButton m_helpButton;
};
