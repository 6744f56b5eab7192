#include "web/DialogRootPick.h"

#include "res/ShellRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>

BEGIN_MESSAGE_MAP(CDialogRootPick, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_ROOT_PICK_LIST, OnItemChanged)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDialogRootPick::CDialogRootPick(CWnd* pParent)
    : CDialog(IDD_ROOT_PICK, pParent)
{}

BOOL CDialogRootPick::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_ROOT_PICK_LIST, this);
    CRect client;
    GetClientRect(&client);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, std::max(0, client.Width() - 30));
    return TRUE;
}

void CDialogRootPick::Fill(CBaseNode* pDocumentNode)
{
    m_list.DeleteAllItems();
    m_pSelectedRoot = nullptr;
    if (!pDocumentNode)
        return;
    int nItem = 0;
    for (CBaseNode* pMain : pDocumentNode->GetSubNodes()) {
        auto* pNode = dynamic_cast<CNode*>(pMain);
        if (!pNode)
            continue;
        const int nIndex = m_list.InsertItem(nItem++, " " + pNode->GetName());
        m_list.SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pNode));
    }
}

void CDialogRootPick::OnItemChanged(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pItem = reinterpret_cast<const NMLISTVIEW*>(pNotify);
    *pResult = 0;
    if ((pItem->uChanged & LVIF_STATE) && (pItem->uNewState & LVIS_SELECTED) && pItem->iItem >= 0)
        m_pSelectedRoot = reinterpret_cast<CNode*>(m_list.GetItemData(pItem->iItem));
}

void CDialogRootPick::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(10, 0, std::max(0, cx - 20), cy);
}
