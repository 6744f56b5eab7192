#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>
#include <shelf_export.h>

class CShelfConnectNode;

/// Connects a new category to a folder, or changes the folder, filter and subfolder choice of a
/// connected one; either way the folder is scanned again.
class SHELF_EXPORT CConnectOptionsDlg : public CDialog
{
public:
    /// `pNode` null: a new connection.
    explicit CConnectOptionsDlg(CWnd* pParent = nullptr, CShelfConnectNode* pNode = nullptr);

    CShelfConnectNode* GetNode() const { return m_pNode; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    afx_msg void OnBrowse();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    CShelfConnectNode* m_pNode = nullptr;
    CNewIconButton m_browseButton;
    CNewIconButton m_helpButton;
};
