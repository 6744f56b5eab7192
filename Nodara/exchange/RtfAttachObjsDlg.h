#pragma once

#include <winext/EDialog.h>

#include <afxwin.h>

class CRtfExport;

/// The Attached Objects page of the advanced RTF export: which objects of a branch go into the
/// document as links, and whether pictures go in as pictures.
class CRtfAttachObjsDlg : public EDialog
{
public:
    CRtfAttachObjsDlg(CRtfExport* pSettings, CWnd* pParent);
    ~CRtfAttachObjsDlg() override;

    BOOL OnInitDialog() override;
    /// Hands the choices to the settings through their setters.
    void Apply();

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnIncludeChanged();
    DECLARE_MESSAGE_MAP()

private:
    CRtfExport* m_pSettings;
};
