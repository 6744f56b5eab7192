#pragma once

#include <winext/NewIconButton.h>

#include <afxchecklistbox.h>
#include <afxwin.h>

#include <map>

class CBaseNode;
class CNode;

/// Asks, for the pages of an imported presentation that said neither way, whether the
/// export's template is applied to them. The answer is kept in the nodes' page records, so a
/// page is asked about once.
class CPx8SelectTemplatePagesDlg : public CDialog
{
public:
    explicit CPx8SelectTemplatePagesDlg(CWnd* pParent);

    /// The export root; the dialog lists the pages at and below it.
    void SetStartNode(CBaseNode* pNode) { m_pStartNode = pNode; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHelp();
    DECLARE_MESSAGE_MAP()

private:
    void AddPages(CBaseNode* pNode);

    CCheckListBox m_list;
    CNewIconButton m_helpButton;
    CBaseNode* m_pStartNode = nullptr;
    /// The node of each entry, by the entry's item data.
    std::map<DWORD_PTR, CNode*> m_entryNodes;
};
