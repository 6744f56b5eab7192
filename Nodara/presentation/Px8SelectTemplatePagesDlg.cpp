/*
 * Lists the pages whose template use is still undecided and stores the user's answer in each
 * node's page record. SetStartNode must come before the dialog is shown, because OnInitDialog
 * walks the tree from that node to fill the list. The map from item data to node links the two
 * halves: AddPages fills it and OnOK reads it back.
 */
#include "presentation/Px8SelectTemplatePagesDlg.h"

#include "presentation/Px8PageExportContainer.h"
#include "res/PresentationRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>

BEGIN_MESSAGE_MAP(CPx8SelectTemplatePagesDlg, CDialog)
ON_BN_CLICKED(IDC_PX8_TEMPLATE_PAGES_HELP, OnHelp)
END_MESSAGE_MAP()

namespace {

// Null when the node is null, has no page record or holds one of another class, so callers need a
// single test.
CPx8PageExportContainer* Px8SelectPageRecord(CBaseNode* pNode)
{
    if (!pNode || !pNode->HasContainer("CPx8PageExportContainer"))
        return nullptr;
    return dynamic_cast<CPx8PageExportContainer*>(pNode->GetContainer("CPx8PageExportContainer"));
}

} // namespace

CPx8SelectTemplatePagesDlg::CPx8SelectTemplatePagesDlg(CWnd* pParent)
    : CDialog(IDD_PX8_TEMPLATE_PAGES, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

void CPx8SelectTemplatePagesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PX8_TEMPLATE_PAGES, m_list);
    DDX_Control(pDX, IDC_PX8_TEMPLATE_PAGES_HELP, m_helpButton);
}

BOOL CPx8SelectTemplatePagesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a start node the list stays empty, and the dialog ends with IDOK just as it does
    // when no page is undecided.
    if (m_pStartNode)
        AddPages(m_pStartNode);
    // Nothing to ask: the export goes on without showing the dialog.
    if (m_list.GetCount() == 0)
        EndDialog(IDOK);
    return TRUE;
}

void CPx8SelectTemplatePagesDlg::AddPages(CBaseNode* pNode)
{
    // A node that is no CNode ends the walk here, and its children are not visited either.
    auto* pMapNode = dynamic_cast<CNode*>(pNode);
    if (!pMapNode)
        return;
    CPx8PageExportContainer* pRecord = Px8SelectPageRecord(pNode);
    if (pRecord && pRecord->m_useTemplate == CPx8PageExportContainer::kNotStated) {
        const int nIndex = m_list.AddString(pRecord->m_orgName);
        if (nIndex >= 0) {
            // The list sorts its entries: each keeps its node through its item data.
            const DWORD_PTR key = m_entryNodes.size() + 1;
            // Keys run from 1 in the order of adding, whatever the position. If "Beta" is added
            // with key 1 and "Alpha" with key 2, sorting puts Alpha at index 0, yet key 2 still
            // finds its node.
            m_list.SetItemData(nIndex, key);
            m_list.SetCheck(nIndex, 1);
            m_entryNodes[key] = pMapNode;
        }
    }
    for (CBaseNode* pChild : pNode->GetSubNodes())
        AddPages(pChild);
}

void CPx8SelectTemplatePagesDlg::OnOK()
{
    for (int i = 0; i < m_list.GetCount(); ++i) {
        const auto entry = m_entryNodes.find(m_list.GetItemData(i));
        if (entry == m_entryNodes.end())
            continue;
        // Ticked and unticked entries both get a definite answer, so neither is listed next time.
        // Cancelling skips this loop and leaves the pages undecided.
        if (CPx8PageExportContainer* pRecord = Px8SelectPageRecord(entry->second))
            pRecord->SetUseTemplate(m_list.GetCheck(i) ? CPx8PageExportContainer::kTemplate
                                                       : CPx8PageExportContainer::kNoTemplate);
    }
    CDialog::OnOK();
}

void CPx8SelectTemplatePagesDlg::OnHelp()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(IDH_PX8_TEMPLATE_PAGES);
}
