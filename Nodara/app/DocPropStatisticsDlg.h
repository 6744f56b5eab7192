#pragma once

#include <winext/EDialog.h>

#include <afxwin.h>

#include <cstdint>

class CSummaryInfo;

/// The Statistics page of a map's properties: its dates, last author, revision and editing
/// time, for reading only.
class CDocPropStatisticsDlg : public EDialog
{
public:
    explicit CDocPropStatisticsDlg(CSummaryInfo* pSummary, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    /// The editing time in whole minutes: 119 seconds is "1 minutes".
    static CString EditTimeText(int64_t nSeconds);
    /// A moment (seconds since 1970) as the user's long date and time.
    static CString DateTimeText(int64_t nTime);

private:
    CSummaryInfo* m_pSummary;
};
