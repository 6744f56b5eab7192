#pragma once

#include <Vault/Factory.h>

#include <afxwin.h>

class CPageDisplayGenerator;

/// A template page shown large: a copy of the given drawable template laid out at the window's
/// client size, rebuilt whenever that size changes.
class CFullSizePreviewDlg : public CDialog
{
public:
    /// `pTemplate` is not owned and outlives the dialog. Without free sizing the window keeps
    /// `nWidth` x three quarters of it.
    CFullSizePreviewDlg(CPageDisplayGenerator* pTemplate, int nWidth, bool bFreeSize,
                        CWnd* pParent = nullptr);
    ~CFullSizePreviewDlg() override;

    /// The copy drawn; null before the first size message.
    CPageDisplayGenerator* GetDrawnCopy() const { return m_pCopy; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    void DropCopy();
    void RebuildCopy(int cx, int cy);

    CPageDisplayGenerator* m_pTemplate = nullptr;
    int m_nWidth = 0;
    bool m_bFreeSize = false;
    CPageDisplayGenerator* m_pCopy = nullptr; // owned, lives in the template's table
    CFactory m_displayFactory;
};
