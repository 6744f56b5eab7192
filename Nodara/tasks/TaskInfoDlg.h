#pragma once

// The planning data of the selected branches in one dialog: a tab per page that applies, and
// one undo step for whatever the pages changed.

#include "tasks/TaskGeneralDlg.h"
#include "tasks/TaskPredecessorsDlg.h"
#include "tasks/TaskResourceDlg.h"

#include <winext/EDialog.h>
#include <winext/ETabCtrl.h>

class CMindMapBaseDoc;

class CTaskInfoDlg : public EDialog
{
public:
    explicit CTaskInfoDlg(CWnd* pParent = nullptr, CMindMapBaseDoc* pDoc = nullptr);
    ~CTaskInfoDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    ETabCtrl& GetTabs() { return m_tabs; }
    CTaskGeneralDlg& GetGeneralPage() { return m_general; }
    CTaskPredecessorsDlg& GetPredecessorsPage() { return m_predecessors; }
    CTaskResourceDlg& GetResourcesPage() { return m_resources; }

    /// The tab shown first; the link openers ask for the predecessors.
    int m_nInitialPage = 0;
    bool m_bShowGeneral = true;
    bool m_bShowPredecessors = true;
    bool m_bShowResources = true;

protected:
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

    /// The active map when none was given.
    virtual CMindMapBaseDoc* FindActiveDocument();
    /// Moves to the tab `nStep` away; false when there is none.
    bool StepTab(int nStep);

    CMindMapBaseDoc* m_pDoc;
    CTaskGeneralDlg m_general;
    CTaskPredecessorsDlg m_predecessors;
    CTaskResourceDlg m_resources;
    ETabCtrl m_tabs;
};
