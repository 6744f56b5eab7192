#pragma once

#include <afxwin.h>

class CPx8Export;

/// The objects page of the presentation export's options: which kinds of map content become
/// presentation objects, and whether template pages get Home and Back buttons.
class CPx8IncludeDlg : public CDialog
{
public:
    /// Without an export the page shows its resource's states and changes nothing.
    CPx8IncludeDlg(CWnd* pParent, CPx8Export* pExport);

    /// Stores the boxes in the export; the host calls it when the user confirms.
    void WriteChoices();

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

private:
    CPx8Export* m_pExport = nullptr;
    CString m_title;
};
