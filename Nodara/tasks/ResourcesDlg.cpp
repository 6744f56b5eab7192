#include "tasks/ResourcesDlg.h"

#include "document/MindMapBaseDoc.h"
#include "document/MindMapDoc.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLFileBrowser.h"
#include "exchange/XMLImport.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"

#include <NdBase/ResourceBase.h>

#include <comdef.h>

#include <vector>

namespace {

constexpr UINT kResourcesHelpContext = 71;

} // namespace

BEGIN_MESSAGE_MAP(CResourcesDlg, EDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_RESOURCES_DELETE, OnDelete)
ON_BN_CLICKED(IDC_RESOURCES_IMPORT, OnImport)
ON_BN_CLICKED(IDC_RESOURCES_EXPORT, OnExport)
ON_NOTIFY(LVN_ENDLABELEDIT, IDC_RESOURCES_LIST, OnEndLabelEdit)
ON_NOTIFY(NM_CLICK, IDC_RESOURCES_LIST, OnListClick)
ON_NOTIFY(LVN_KEYDOWN, IDC_RESOURCES_LIST, OnListKeyDown)
END_MESSAGE_MAP()

CResourcesDlg::CResourcesDlg(CWnd* pParent, CMindMapBaseDoc* pDoc)
    : EDialog(IDD_RESOURCES, pParent, IDC_TASKINFO_HELP, kResourcesHelpContext)
    , m_pDoc(pDoc)
{}

CResourcesDlg::~CResourcesDlg()
{
    // Gone while the window stays (a modeless use): the map must not call it again.
    if (GetSafeHwnd())
        DestroyWindow();
    if (m_pDoc)
        m_pDoc->RemoveObserver(this);
}

CMindMapBaseDoc* CResourcesDlg::FindActiveDocument()
{
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    return pChild ? dynamic_cast<CMindMapBaseDoc*>(pChild->GetActiveDocument()) : nullptr;
}

int CResourcesDlg::ShowMessage(const CString& text, UINT nType)
{
    return AfxMessageBox(text, nType);
}

BOOL CResourcesDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_RESOURCES_LIST, this);
    CRect client;
    m_list.GetClientRect(&client);
    CString title;
    title.LoadString(IDS_OUTLINE_TASK_RESOURCES);
    m_list.InsertColumn(0, title, LVCFMT_LEFT, client.Width());
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (!m_pDoc)
        m_pDoc = FindActiveDocument();
    if (m_pDoc)
        m_pDoc->AddObserver(this);
    // The list's file needs a map to read into and write from.
    const bool bMap = dynamic_cast<CMindMapDoc*>(m_pDoc) != nullptr;
    for (UINT nID : {IDC_RESOURCES_IMPORT, IDC_RESOURCES_EXPORT})
        if (CWnd* pButton = GetDlgItem(static_cast<int>(nID)))
            pButton->EnableWindow(bMap);
    Fill();
    return TRUE;
}

bool CResourcesDlg::AskFile(BOOL bOpen, CString& path, CString& xsl)
{
    const DWORD flags = bOpen ? OFN_FILEMUSTEXIST : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    CXMLFileBrowser dialog(bOpen, bOpen ? nullptr : ".xml", nullptr, flags, this);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    xsl = dialog.GetSelectedXsl();
    return true;
}

void CResourcesDlg::OnImport()
{
    auto* pMap = dynamic_cast<CMindMapDoc*>(m_pDoc);
    CString path;
    CString xsl;
    if (!pMap || !AskFile(TRUE, path, xsl))
        return;
    try {
        CXMLImport reader(pMap);
        reader.ImportTaskResources(path, xsl);
    } catch (const _com_error&) {
        // The XML library failed; what was read so far stays, Cancel takes it back.
    }
    Fill();
}

void CResourcesDlg::OnExport()
{
    auto* pMap = dynamic_cast<CMindMapDoc*>(m_pDoc);
    CString path;
    CString xsl;
    if (!pMap || !AskFile(FALSE, path, xsl))
        return;
    try {
        CXMLExport writer(pMap);
        writer.ExportResources(path, xsl);
    } catch (const _com_error&) {
        // Nothing to show: the file is not there.
    }
}

void CResourcesDlg::OnDestroy()
{
    if (m_pDoc)
        m_pDoc->RemoveObserver(this);
    EDialog::OnDestroy();
}

void CResourcesDlg::OnNotify(unsigned int code)
{
    if (code == 1)
        Fill();
}

void CResourcesDlg::Fill()
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.DeleteAllItems();
    int nItem = 0;
    if (m_pDoc)
        for (CResourceBase* pResource : m_pDoc->GetResources())
            if (pResource) {
                m_list.InsertItem(nItem, pResource->GetName());
                m_list.SetItemData(nItem++, reinterpret_cast<DWORD_PTR>(pResource));
            }
    m_list.InsertItem(nItem, "");
}

bool CResourcesDlg::EndLabelEdit(int nItem, const CString& text)
{
    if (!m_pDoc || nItem < 0 || nItem >= m_list.GetItemCount())
        return false;
    // The map compares names trimmed: " Bob" is Bob.
    CString name = text;
    name.Trim();
    if (name.IsEmpty())
        return false; // no resource can have a blank name
    auto* pResource = reinterpret_cast<CResourceBase*>(m_list.GetItemData(nItem));
    CResourceBase* pNamed = m_pDoc->GetResource(name);
    if (pResource && pNamed == pResource)
        return false; // the same name, perhaps in other letters: the label stays as it was
    if (!pNamed) {
        if (pResource) {
            pResource->SetName(name);
            m_list.SetItemText(nItem, 0, name);
            return true;
        }
        CResourceBase* pCreated = m_pDoc->CreateResource(name, RT_HUMAN);
        if (!pCreated)
            return false;
        m_list.SetItemText(nItem, 0, name);
        m_list.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pCreated));
        // A refill on the map's notice may have brought the add row already.
        if (nItem == m_list.GetItemCount() - 1)
            m_list.InsertItem(nItem + 1, "");
        return true;
    }
    CString message;
    message.LoadString(IDS_RESOURCES_NAME_TAKEN);
    ShowMessage(message, MB_OK | MB_ICONINFORMATION);
    return false;
}

void CResourcesDlg::DeleteSelected()
{
    // The resources first: the map's notices may refill the list while they go.
    std::vector<CResourceBase*> doomed;
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    while (pos)
        if (auto* pResource = reinterpret_cast<CResourceBase*>(
                m_list.GetItemData(m_list.GetNextSelectedItem(pos))))
            doomed.push_back(pResource);
    for (CResourceBase* pResource : doomed)
        pResource->Delete();
    Fill();
    if (CWnd* pDelete = GetDlgItem(IDC_RESOURCES_DELETE))
        pDelete->EnableWindow(FALSE);
}

void CResourcesDlg::OnDelete()
{
    DeleteSelected();
}

void CResourcesDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    *pResult = FALSE;
    if (pInfo->item.pszText) // null: the edit was cancelled
        *pResult = EndLabelEdit(pInfo->item.iItem, pInfo->item.pszText) ? TRUE : FALSE;
}

void CResourcesDlg::OnListClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    if (!pos)
        return;
    const int nItem = m_list.GetNextSelectedItem(pos);
    const bool bAddRow = nItem == m_list.GetItemCount() - 1;
    if (CWnd* pDelete = GetDlgItem(IDC_RESOURCES_DELETE))
        pDelete->EnableWindow(!bAddRow);
    if (bAddRow)
        m_list.EditLabel(nItem);
}

void CResourcesDlg::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (reinterpret_cast<NMLVKEYDOWN*>(pNMHDR)->wVKey != VK_F2)
        return;
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    if (pos)
        m_list.EditLabel(m_list.GetNextSelectedItem(pos));
}

void CResourcesDlg::OnOK()
{
    if (m_pDoc && m_pDoc->HasPendingChanges())
        m_pDoc->SaveState(m_pDoc->GetAppString(IDS_OUTLINE_RESOURCE_CHANGED));
    EDialog::OnOK();
}

void CResourcesDlg::OnCancel()
{
    // Every change since the last undo step was made here: one step takes them all back.
    if (m_pDoc && m_pDoc->HasPendingChanges()) {
        m_pDoc->SaveState(m_pDoc->GetAppString(IDS_OUTLINE_RESOURCE_CHANGED));
        m_pDoc->Undo(1);
    }
    EDialog::OnCancel();
}
