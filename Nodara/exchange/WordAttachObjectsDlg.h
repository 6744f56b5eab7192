#pragma once

#include <winext/EDialog.h>

#include <afxwin.h>

class CWordExport;

/// The Attached Objects page of the advanced Word export: which objects of a branch go into
/// the document, and whether pictures, videos and sounds go in as links.
class CWordAttachObjectsDlg : public EDialog
{
public:
    CWordAttachObjectsDlg(CWordExport* pSettings, CWnd* pParent);
    ~CWordAttachObjectsDlg() override;

    BOOL OnInitDialog() override;
    /// Writes the page into the settings.
    void Apply();

    /// Enables the choice between link and insertion under each of the pictures, videos and
    /// sounds boxes of an attached-objects page while its box is checked.
    static void EnableRadioPairs(CWnd* pPage);
    /// Checks the first of a radio pair when `bFirst`, else the second.
    static void CheckPair(CWnd* pPage, UINT nFirst, UINT nSecond, bool bFirst);

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnIncludeChanged();
    DECLARE_MESSAGE_MAP()

private:
    CWordExport* m_pSettings;
};
