#pragma once

#include <winext/EDialog.h>

#include <afxwin.h>

#include <cstdint>

class CSummaryInfo;

/// The General page of a map's properties: its file's name, type, folder and size. A map
/// without a file of its own shows nothing.
class CDocPropGeneralDlg : public EDialog
{
public:
    explicit CDocPropGeneralDlg(CSummaryInfo* pSummary, CWnd* pParent = nullptr);
    ~CDocPropGeneralDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    /// "10KB (10240 bytes)": whole kilobytes, rounded down, and the bytes.
    static CString SizeText(uint64_t nBytes);

private:
    CSummaryInfo* m_pSummary;
    HICON m_hIcon = nullptr;
};
