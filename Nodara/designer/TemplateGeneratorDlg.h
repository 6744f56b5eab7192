#pragma once

#include "WizPage1.h"
#include "WizPage2.h"
#include "WizPage3.h"
#include "WizPage4.h"

#include <winext/NewIconButton.h>

#include <afxwin.h>

#include <vector>

class CBaseNode;
class CNode;
class CStorageManager;
class CXMLStorageManager;

/// The "Export Wizard": picks the map, the page width (presentations only) and the template,
/// lets the template be customised, then runs the pages its caller adds. It ends with OK only
/// through Next on its last page.
class CTemplateGeneratorDlg : public CDialog
{
public:
    /// `pDocumentNode`'s node children are the maps offered.
    CTemplateGeneratorDlg(CBaseNode* pDocumentNode, int nMode);
    ~CTemplateGeneratorDlg() override;

    /// Appends a page the caller made and owns; the wizard re-parents it into its page area.
    void AddCallerPage(CWizPageBase* pPage) { m_callerPages.push_back(pPage); }
    /// Checks the caller's previous template and writes its thumbnail for the template page;
    /// a template that refers to a missing file is dropped from this run. False when it is not
    /// offered (after a message when it cannot be read).
    bool ValidatePreviousTemplate(CXMLStorageManager* pPrevious);
    void SetResultStorage(CXMLStorageManager* pResult) { m_pResultStorage = pResult; }

    int GetMode() const { return m_nMode; }
    /// 1 to 4 for the own pages, 5 and up for the caller's.
    int GetPageIndex() const { return m_nPageIndex; }
    int GetStartPage() const { return m_nStartPage; }
    int GetPageWidth() const { return m_nPageWidth; }
    CNode* GetChosenMap() const { return m_pChosenMap; }
    const CString& GetChosenTemplate() const { return m_chosenTemplate; }
    CXMLStorageManager* GetPreviousTemplate() const { return m_pPreviousTemplate; }
    const CString& GetTemplateRoot() const { return m_templateRoot; }
    const CString& GetUserTemplateFolder() const { return m_userTemplateFolder; }
    const CString& GetButtonFolder() const { return m_buttonFolder; }
    CWizPage1& GetPage1() { return m_page1; }
    CWizPage2& GetPage2() { return m_page2; }
    CWizPage3& GetPage3() { return m_page3; }
    CWizPage4& GetPage4() { return m_page4; }

    /// The user's template folder when the profile names none, made when missing.
    static CString DefaultUserTemplateFolder();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNext();
    afx_msg void OnBack();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CNode*> Maps() const;
    void GiveCallerPagesTheMap();
    /// Page 3 refilled, with the chosen template selected.
    void ShowTemplatePage();
    void ShowPage(CWnd* pShown, CWnd* pHidden);
    bool WarnAndStay(UINT nMessage);
    void UpdateNextText();
    CWizPageBase* CallerPage(int nPageIndex) const;

    int m_nMode;
    CBaseNode* m_pDocumentNode;
    CNode* m_pChosenMap = nullptr;
    int m_nPageIndex = 1;
    int m_nStartPage = 1;
    std::vector<CWizPageBase*> m_callerPages;
    CNewIconButton m_helpButton;
    HICON m_hIcon = nullptr;
    CString m_templateRoot;
    CString m_userTemplateFolder;
    CString m_buttonFolder;
    CString m_language;
    int m_nPageWidth = 800;
    CString m_chosenTemplate;
    CWizPage1 m_page1;
    CWizPage2 m_page2;
    CWizPage3 m_page3;
    CWizPage4 m_page4;
    CXMLStorageManager* m_pPreviousTemplate = nullptr;
    CXMLStorageManager* m_pResultStorage = nullptr;
};

/// Runs the export wizard over the maps of `pDocumentNode` in `nMode` (CWizPageBase::Mode),
/// with the caller's pages after its own; the caller made the pages and destroys them after.
/// The finished template is written into `pResult`. Returns IDOK when the wizard finished.
INT_PTR RunTemplateGenerator(CBaseNode* pDocumentNode, int nMode, CWizPageBase** ppPages,
                             int nPages, CXMLStorageManager* pPrevious,
                             CXMLStorageManager* pResult);
