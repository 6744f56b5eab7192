#pragma once

#include <winext/EDialog.h>

#include <afxwin.h>

class CWordExport;

/// The General page of the advanced Word export: map picture, contents, numbering and what
/// the branches bring along.
class CWordGeneralDlg : public EDialog
{
public:
    CWordGeneralDlg(CWordExport* pSettings, CWnd* pParent);
    ~CWordGeneralDlg() override;

    BOOL OnInitDialog() override;
    /// Enables numbering and its depth as the chosen template allows.
    void AllowNumbering(bool bAllowed);
    /// Writes the page into the settings.
    void Apply();

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnUseNumbering();
    DECLARE_MESSAGE_MAP()

private:
    CWordExport* m_pSettings;
    bool m_bNumberingAllowed = true;
};
