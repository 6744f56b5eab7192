#pragma once

// The names of the resources assigned to the selected branches, one grid row per name and an
// add row at the end; the branches take the names on OK.

#include <winext/EDialog.h>

#include <GridCtrlEx.h>

#include <vector>

class CMindMapBaseDoc;

class CTaskResourceDlg : public EDialog
{
public:
    explicit CTaskResourceDlg(CWnd* pParent = nullptr, CMindMapBaseDoc* pDoc = nullptr);
    ~CTaskResourceDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    /// Rows from the names, then an empty add row; the focus goes to m_nFocusRow.
    void RebuildGrid();
    /// The names again from the grid's non-empty rows.
    void SyncFromGrid();
    /// Takes out the rows with a selected cell, editing or not.
    void RemoveSelectedRows();

    CMindMapBaseDoc* GetDocument() const { return m_pDoc; }
    CGridCtrlEx& GetGrid() { return m_grid; }
    const std::vector<CString>& GetNames() const { return m_names; }

protected:
    afx_msg void OnRemove();
    afx_msg void OnHelpTopic();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    DECLARE_MESSAGE_MAP()

    /// The active map when none was given.
    virtual CMindMapBaseDoc* FindActiveDocument();

    std::vector<CString> m_names;
    CGridCtrlEx m_grid;
    CMindMapBaseDoc* m_pDoc;
    int m_nFocusRow = -1;
};
