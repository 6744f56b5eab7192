#pragma once

#include <Tools/ProgressHandler.h>
#include <winext/NewIconButton.h>

#include <afxwin.h>

#include <map>
#include <string>

class CMindMapDoc;
class CStorageManager;

/// Delivers one map with every file it links to: as a folder, a zip archive or one map file
/// holding the files. The dialog is also the job the progress dialog runs once Pack closes it.
class CPackNGoDlg : public CDialog, public CProgressHandler
{
public:
    explicit CPackNGoDlg(CWnd* pParent = nullptr);

    void SetDocument(CMindMapDoc* pDocument) { m_pDocument = pDocument; }
    int GetMode() const { return m_nMode; }
    DWORD GetErrorCode() const { return m_nErrorCode; }
    const CString& GetErrorDetail() const { return m_strErrorDetail; }

    /// What Pack takes from the dialog: the mode, the output path and from it the folder that
    /// receives the delivery, and the packed map's name.
    void PrepareDelivery(int nMode, const CString& outputPath);
    /// 1 when the delivery was written, else 0 with the error code and detail set.
    int Execute() override;

    /// Folders whose contents a folder delivery must never delete: the file-system root, the
    /// home folder and the documents folder.
    static bool IsProtectedFolder(const CString& path);
    /// The text the field gets for a mode: a folder for 1084, a file with the mode's
    /// extension for the others. `mapName` is the map's name without extension.
    static CString AdjustOutputText(int nMode, CString text, const CString& mapName);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void CleanUp() override;
    afx_msg void OnFolderMode();
    afx_msg void OnZipMode();
    afx_msg void OnSingleFileMode();
    afx_msg void OnBrowse();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    void SelectMode(int nMode);
    /// The map's file name without folder and extension, or its title without "*".
    CString MapBaseName() const;
    /// Checks the output and settles the folder; false keeps the dialog open.
    bool AcceptOutput();
    void RunJob();
    bool CopyLinkedFiles(CString target, CStorageManager& manager);
    void IntegrateFiles(CStorageManager& manager);
    bool Compress(const CString& archive, CString source);
    bool AddFolderToZip(void* hZip, const CString& folder, const CString& prefix);
    CString UniqueTargetPath(const CString& source, const CString& folder);
    /// Translates a result of CFileHandler::SaveFile into the job's result and error code.
    int TakeSaveResult(int nSave);
    void SetErrorFromSystem();

    CMindMapDoc* m_pDocument = nullptr;
    int m_nMode = 0;
    DWORD m_nErrorCode = 0;
    CString m_strErrorDetail;
    bool m_bCancelled = false;
    CNewIconButton m_helpButton;
    CNewIconButton m_browseButton;
    std::map<std::string, CString> m_names; // names given out in the target folder
    CString m_strOutputPath;
    CString m_strOutputFolder;
    CString m_strMapFileName;
};
