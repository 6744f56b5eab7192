#pragma once

#include "app/NewMapTabDlg.h"
#include "app/TemplateTabDialog1.h"

#include <winext/NewIconButton.h>

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>

/// Chooses the file a new map is made from: an empty map of one kind, or a template.
class CNewDocumentDlg : public CDialog
{
public:
    enum Tab { TAB_NEW_MAP = 0, TAB_TEMPLATES = 1 };

    explicit CNewDocumentDlg(CWnd* pParent = nullptr);
    ~CNewDocumentDlg() override;

    /// The tab shown first for the stored setting: 0 or 1 as stored, the Templates tab for
    /// anything else.
    static int TabForSetting(int nSetting);

    /// Called by the pages: keeps the file and closes the dialog.
    void SetTemplate(const CString& path);
    /// The file chosen; empty when none.
    const CString& GetTemplate() const { return m_strTemplate; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    afx_msg void OnTabChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnOpen();
    afx_msg void OnHelpButton();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int nTab);

    CTabCtrl m_tabs;
    CNewIconButton m_helpButton;
    std::unique_ptr<CNewMapTabDlg> m_pNewMap;
    std::unique_ptr<CTemplateTabDialog1> m_pTemplates;
    CString m_strTemplate;
};
