#pragma once

// The links from predecessor tasks to the selected task, edited as rows of a grid and written
// to the task's links on OK.

#include "tasks/LinkParseData.h"

#include <winext/EDialog.h>

#include <GridCtrlEx.h>
#include <guiddef.h>

#include <memory>
#include <vector>

class CBaseNode;
class CMindMapBaseDoc;
class CTaskRelation;
class CTaskTimeInfo;

class CTaskPredecessorsDlg : public EDialog
{
public:
    explicit CTaskPredecessorsDlg(CWnd* pParent = nullptr, CMindMapBaseDoc* pDoc = nullptr);
    ~CTaskPredecessorsDlg() override;

    /// The opener's link: its row gets the focus.
    void SetTaskObject(CTaskRelation* pLink);

    BOOL OnInitDialog() override;
    void OnOK() override;

    /// Rows again from the data, then a fresh add row.
    void RebuildGrid();
    /// Removes the rows with a selected cell (never the add row) unless a lone cell is being
    /// edited.
    void DeleteSelectedRows();
    /// The row takes the task as its predecessor: false, with a message and the row as it
    /// was, for no task or the edited task itself.
    bool SetPredecessor(LinkParseData* pData, CTaskTimeInfo* pTask, bool bByNumber);
    /// The task with that number in the plan, or null.
    CTaskTimeInfo* GetTaskOfNumber(int nNumber);

    CMindMapBaseDoc* GetDocument() const { return m_pDoc; }
    /// The task edited: that of the first selected node.
    CTaskTimeInfo* GetEditedTask() const;
    CBaseNode* GetEditedNode() const;
    CGridCtrlEx& GetGrid() { return m_grid; }
    const std::vector<std::unique_ptr<LinkParseData>>& GetRows() const { return m_rows; }

protected:
    afx_msg void OnDelete();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    DECLARE_MESSAGE_MAP()

    /// The active map when none was given.
    virtual CMindMapBaseDoc* FindActiveDocument();
    /// A message box of the program; its answer.
    virtual int ShowMessage(const CString& text, UINT nType);

    std::vector<std::unique_ptr<LinkParseData>> m_rows; // the last one is the add row
    CGridCtrlEx m_grid;
    CMindMapBaseDoc* m_pDoc;
    GUID m_idPreselectedLink;
};
