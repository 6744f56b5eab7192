/*
 * Asks for the main node an export starts from: ChooseExportNode settles zero or one main node
 * without a dialog, and otherwise runs one whose embedded picker holds the choice.
 */
#include "app/MainNodeSelectDlg.h"

#include "res/ShellRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>

CMainNodeSelectDlg::CMainNodeSelectDlg(CWnd* pParent, CBaseNode* pDocumentNode)
    : CDialog(IDD_MAIN_NODE_SELECT, pParent)
    , m_picker(this)
    , m_pDocumentNode(pDocumentNode)
{}

BOOL CMainNodeSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_picker.Create(IDD_ROOT_PICK, this))
        return TRUE;
    m_picker.Fill(m_pDocumentNode);
    if (CWnd* pPlace = GetDlgItem(IDC_MAIN_NODE_PLACE)) {
        CRect area;
        pPlace->GetWindowRect(&area);
        // GetWindowRect answers in screen coordinates, but a child window is moved in its parent's
        // client coordinates.
        ScreenToClient(&area);
        m_picker.MoveWindow(area);
    }
    m_picker.ShowWindow(SW_SHOW);
    return TRUE;
}

CNode* CMainNodeSelectDlg::ChooseExportNode(CWnd* pParent, CBaseNode* pDocumentNode)
{
    if (!pDocumentNode || pDocumentNode->GetSubNodes().empty())
        return nullptr;
    // A sole main node that is not a CNode gives null here.
    if (pDocumentNode->GetSubNodes().size() == 1)
        return dynamic_cast<CNode*>(pDocumentNode->GetSubNodes().front());
    CMainNodeSelectDlg dialog(pParent, pDocumentNode);
    if (dialog.DoModal() != IDOK)
        return nullptr;
    return dialog.GetSelectedNode();
}
