#pragma once

#include <Vault/Factory.h>
#include <winext/NewIconButton.h>

#include <afxwin.h>

#include <memory>

class CBaseNode;
class CHtmlExport;
class CMindMapBaseDoc;
class CPageDefinitionGenerator;
class CPOM;
class CStorageManager;
class CXMLStorageManager;

/// "HTML Quick Export": a map exported as a web site from one dialog, with the template of the
/// last wizard export or the predefined one, into "NDHtmlExport" below the folder chosen.
class CHtmlQuickExportDlg : public CDialog
{
public:
    /// `pLastTemplate` (may be null) and `pNewTemplate` stay the caller's; `pTemplateSaved`
    /// becomes 1 when the template used was saved into `pNewTemplate`.
    CHtmlQuickExportDlg(CWnd* pParent, CMindMapBaseDoc* pDocument, CBaseNode* pRoot,
                        CXMLStorageManager* pLastTemplate, CXMLStorageManager* pNewTemplate,
                        int* pTemplateSaved);
    ~CHtmlQuickExportDlg() override;

    /// The document's web export, made when missing; null when the document cannot make one.
    static CHtmlExport* GetHtmlExport(CMindMapBaseDoc* pDocument, const char* pszModule);
    /// The folder proposed for a stored export folder: its parent when it is an export folder,
    /// else the folder itself up to its last separator; empty when nothing is left.
    static CString ProposedFolder(CString stored);
    /// Whether Export can run for the typed folder: a network path or an existing folder.
    static bool IsUsableFolder(const CString& folder);

    bool m_bPredefined = true;
    CString m_folder;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnFolderChange();
    afx_msg void OnBrowse();
    afx_msg void OnLastTemplate();
    afx_msg void OnPredefined();
    afx_msg void OnOptions();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    /// The template to export with, with what was made to read a predefined one.
    struct Template
    {
        std::unique_ptr<CFactory> pFactory;
        std::unique_ptr<CPOM> pTable;
        std::unique_ptr<CStorageManager> pStorage;
        CStorageManager* pSource = nullptr; // the storage the generator was read from
        CPageDefinitionGenerator* pRoot = nullptr;
        ~Template();
    };
    /// Null generator when the template cannot be used; a message was shown where one is due.
    void ReadTemplate(Template& used);
    void Export();

    CBaseNode* m_pRoot;
    CNewIconButton m_helpButton;
    CNewIconButton m_browseButton;
    CMindMapBaseDoc* m_pDocument;
    CHtmlExport* m_pExport = nullptr;
    CXMLStorageManager* m_pLastTemplate;
    CXMLStorageManager* m_pNewTemplate;
    int* m_pTemplateSaved;
    bool m_bOptionsSet = false;
    bool m_bHomeLinkPossible = false;
    bool m_bShowHome = false;
    bool m_bSiteMapLinkPossible = false;
    bool m_bShowSiteMap = false;
    bool m_bShowLocator = false;
};
