#pragma once

#include <winext/EDialog.h>

#include <afxwin.h>

class CSummaryInfo;

/// The Summary page of a map's properties: the eight summary fields, written back on OK.
class CDocPropSummaryDlg : public EDialog
{
public:
    explicit CDocPropSummaryDlg(CSummaryInfo* pSummary, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    /// Stores the edits in the summary; the page stays open.
    void OnOK() override;
    void OnCancel() override {}

private:
    CSummaryInfo* m_pSummary;
};
