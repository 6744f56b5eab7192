#pragma once

#include "exchange/PPAttachObjectsDlg.h"
#include "exchange/PPGeneralDlg.h"
#include "exchange/PowerPointTemplatesDlg.h"

#include <winext/NewIconButton.h>
#include <winext/TabCtrlCustom.h>

#include <afxwin.h>

class CMindMapDoc;
class CNode;
class CPowerPointExport;

/// The advanced PowerPoint export: the map's export settings on three pages, then the run.
class CPowerPointExportDlg : public CDialog
{
public:
    CPowerPointExportDlg(CWnd* pParent, CMindMapDoc* pDoc);
    ~CPowerPointExportDlg() override;

    /// The advanced export from the main window: the main node to export, the dialog, and an
    /// undo step for the settings when it ends with "Export".
    static void AdvancedExport(CWnd* pFrame, CMindMapDoc* pDoc);

    CPowerPointExport* GetModule() const { return m_pModule; }
    CMindMapDoc* GetDocument() const { return m_pDoc; }
    void SetExportNode(CNode* pNode) { m_pNode = pNode; }

    BOOL OnInitDialog() override;
    /// "Export": the pages' settings into the module, then the run in the progress dialog.
    void OnOK() override;

    CPowerPointTemplatesDlg m_templates;
    CPPGeneralDlg m_general;
    CPPAttachObjectsDlg m_attached;

protected:
    afx_msg void OnTabChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnHelpButton();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPage(int nTab);

    CMindMapDoc* m_pDoc;
    CPowerPointExport* m_pModule;
    CNode* m_pNode = nullptr;
    CTabCtrlCustom m_tabs;
    CNewIconButton m_helpButton;
};
