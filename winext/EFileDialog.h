#pragma once

#include <afxdlgs.h>
#include <winext_export.h>

#include <vector>

/// The open and save dialog with its filter from a string resource ("ext\n" before the filter
/// names the default extension) and, with a custom template holding list 1000, the ten folders
/// used last, kept in the profile as "History1" … "History10", most recent first.
class WINEXT_EXPORT EFileDialog : public CFileDialog
{
    DECLARE_DYNAMIC(EFileDialog)

public:
    EFileDialog(BOOL bOpen, UINT filterId, LPCTSTR fileName = nullptr, CWnd* pParent = nullptr);
    EFileDialog(BOOL bOpen, LPCTSTR filter, LPCTSTR fileName = nullptr, CWnd* pParent = nullptr);
    /// Only this one keeps the folder history, in the profile section historyEntry.
    EFileDialog(BOOL bOpen, UINT templateId, CString historyEntry, UINT filterId,
                LPCTSTR fileName = nullptr, CWnd* pParent = nullptr);
    ~EFileDialog() override = default;

    /// description|pattern|…|| with '|' between the parts.
    virtual void SetFilter(CString text);
    /// An open dialog whose chosen file is gone answers IDCANCEL after saying so.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    CString GetDefaultExtension() const { return m_defaultExtension; }
    const std::vector<CString>& GetHistory() const { return m_history; }

protected:
    /// The existing folders of the stored history, at most ten.
    void LoadHistory();
    /// Puts the folder of the path first (once, whatever its case) and stores the history.
    void RememberFolder(CString path);
    afx_msg void OnHistorySelChange();
    DECLARE_MESSAGE_MAP()

private:
    void Init(UINT filterId);

    CString m_historyEntry;
    CString m_filterText;
    CString m_defaultExtension;
    std::vector<char> m_convertedFilter;
    std::vector<CString> m_history;
    bool m_bKeepsHistory = false;
};
