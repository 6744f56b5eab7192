#pragma once

#include <afxwin.h>

/// Asks whether branches without dates go to the task list too.
class COutlookExportDlg : public CDialog
{
public:
    explicit COutlookExportDlg(CWnd* pParent = nullptr);

    BOOL m_bIncludeWithoutDates = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
