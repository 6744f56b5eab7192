#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>

class CBaseNode;
class CMindMapDoc;
class CPx8Export;

/// "Tarnvale Pravex Quick Export": the presentation file, window size and design of a branch's
/// export chosen in one dialog; Export stores them in the map's export module and runs it.
class CPx8QuickExportDlg : public CDialog
{
public:
    CPx8QuickExportDlg(CWnd* pParent, CMindMapDoc* pDocument, CBaseNode* pExportRoot);

    /// The path first proposed for the map's presentation: the map's folder, else the documents
    /// folder, else the temporary one; the map's title without ".ndp"/".ndt", then ".px8".
    static CString ProposePath(CMindMapDoc* pDocument);
    /// The name the save dialog starts from for the typed text, with its folder.
    static void SplitForBrowse(const CString& text, CString& folder, CString& fileName);
    /// The chosen path with ".px8" added unless it holds that already (in any case).
    static CString WithPx8Extension(const CString& path);
    /// Whether the file can be opened for writing with no sharing; true when it is missing.
    static bool CanOpenExclusively(const CString& path);
    /// A file of the version or later; files here carry no version, so any existing file is.
    static bool IsFileVersionAtLeast(const CString& path, DWORD dwLeast, DWORD dwMost);
    /// Offers the written presentation to its program, or opens its folder when none takes it.
    static void OpenPresentation(CWnd* pOwner, const CString& savePath);
    /// Shows the run's failure, or asks whether to open the presentation; `pOwner` owns the
    /// messages (the application's main window when null).
    static void ReportResult(CWnd* pOwner, int nResult, const CString& savePath);

    CPx8Export* GetExportModule() const { return m_pExport; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPathChange();
    afx_msg void OnBrowse();
    afx_msg void OnDesign();
    afx_msg void OnOptions();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    /// Stores the path, design, page size and export root; false after a message when the
    /// folder is no folder.
    bool ApplyChoices();
    int CheckedDesign() const;
    void CheckSizeForWidth(int nWidth, bool bOtherIsLargest);

    CNewIconButton m_helpButton;
    CNewIconButton m_browseButton;
    CMindMapDoc* m_pDocument;
    CBaseNode* m_pExportRoot;
    CPx8Export* m_pExport = nullptr;
};
