/*
 * Lists the CNode children of a document node and keeps the picked one both as a pointer and as an
 * index. A selection change updates the pointer at once and starts a short timer; when it fires,
 * the index is stored and the parent window is told whether anything is selected. Fill has to run
 * before Load, because Load checks the stored index against the rows present.
 */
#include "web/DialogRootPick.h"

#include "res/ShellRes.h"
#include "res/WebRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <Vault/Storage.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CDialogRootPick, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_ROOT_PICK_LIST, OnItemChanged)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_TIMER()
END_MESSAGE_MAP()

CDialogRootPick::CDialogRootPick(CWnd* pParent)
    : CDialog(IDD_ROOT_PICK, pParent)
{
    m_title.LoadString(IDS_WEB_SELECT_MAP);
}

BOOL CDialogRootPick::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_ROOT_PICK_LIST, this);
    m_images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 1, 10);
    m_images.SetBkColor(RGB(255, 255, 255));
    CWinApp* pApp = AfxGetApp();
    const CString picture =
        (pApp ? pApp->GetProfileString("Options", "ResourceImagePath", "") : CString())
        + "folder.bmp";
    // The CBitmap takes over the handle and frees it at the end of this block; the image list
    // keeps its own copy. White pixels become transparent.
    if (auto hPicture = static_cast<HBITMAP>(
            ::LoadImageA(nullptr, picture, IMAGE_BITMAP, 16, 16, LR_LOADFROMFILE))) {
        CBitmap bitmap;
        bitmap.Attach(hPicture);
        m_images.Add(&bitmap, RGB(255, 255, 255));
    }
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    CRect client;
    GetClientRect(&client);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, std::max(0, client.Width() - 30));
    return TRUE;
}

// Children that are not a CNode get no row and use up no index: for a CNode, another kind and a
// CNode, the rows are 0 and 1. Rows hold plain pointers, so refill the list before those nodes are
// deleted.
void CDialogRootPick::Fill(CBaseNode* pDocumentNode)
{
    m_list.DeleteAllItems();
    m_pSelectedRoot = nullptr;
    if (pDocumentNode) {
        int nItem = 0;
        for (CBaseNode* pMain : pDocumentNode->GetSubNodes()) {
            auto* pNode = dynamic_cast<CNode*>(pMain);
            if (!pNode)
                continue;
            const int nIndex = m_list.InsertItem(nItem++, " " + pNode->GetName(), 0);
            m_list.SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pNode));
        }
    }
    m_bLoading = false;
}

void CDialogRootPick::OnItemChanged(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pItem = reinterpret_cast<const NMLISTVIEW*>(pNotify);
    *pResult = 0;
    if (m_bLoading || !(pItem->uChanged & LVIF_STATE))
        return;
    // Moving the selection reports one row losing it and another gaining it. Both restart the same
    // 100 ms timer, so the parent hears once, after the list has settled.
    SetTimer(SETTLE_TIMER, 100, nullptr);
    if ((pItem->uNewState & LVIS_SELECTED) && pItem->iItem >= 0)
        m_pSelectedRoot = reinterpret_cast<CNode*>(m_list.GetItemData(pItem->iItem));
}

void CDialogRootPick::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != SETTLE_TIMER) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(SETTLE_TIMER);
    const int nItem = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (nItem >= 0)
        m_nSelected = nItem;
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_WEB_PAGE_CHOICE, nItem >= 0 ? 1 : 0);
}

void CDialogRootPick::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_WEB_PAGE_TITLE, reinterpret_cast<WPARAM>(&m_title));
    CRect client;
    GetClientRect(&client);
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(10, 0, std::max(0, client.Width() - 20), client.Height());
}

void CDialogRootPick::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(10, 0, std::max(0, cx - 30), cy);
}

bool CDialogRootPick::Save(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    pStorage->Save("ExportRoot", static_cast<LONG>(m_nSelected));
    return true;
}

bool CDialogRootPick::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    // Silences OnItemChanged while the row is selected in code: no timer starts, so the pointer
    // has to be set by hand below.
    m_bLoading = true;
    LONG nStored = m_nSelected;
    if (pStorage->HasProperty("ExportRoot") && pStorage->Load("ExportRoot", nStored))
        m_nSelected = static_cast<int>(nStored);
    // A stored 7 in a list of 3 rows becomes 0.
    if (m_nSelected < 0 || m_nSelected >= m_list.GetItemCount())
        m_nSelected = 0;
    if (m_list.GetItemCount() > 0) {
        m_list.SetItemState(m_nSelected, LVIS_SELECTED | LVIS_FOCUSED,
                            LVIS_SELECTED | LVIS_FOCUSED);
        m_pSelectedRoot = reinterpret_cast<CNode*>(m_list.GetItemData(m_nSelected));
    }
    m_bLoading = false;
    return true;
}
