/*
 * Mirrors a folder on disk as a catalogue category, filled by a worker thread so that the window
 * stays usable. StartRefresh empties the node and starts the thread, which loads the folder and
 * posts a start and an end message to the list's parent window. While m_bRefreshing is set, the
 * list getters hand out separate rescan lists. A stop request travels as the thread's own
 * priority, which the overridden loading steps check before they go on.
 */
#include "ShelfConnectNode.h"

#include "ResourceItem.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

#include <Vault/Storage.h>

#include <processthreadsapi.h>

CShelfConnectNode::CShelfConnectNode()
{
    m_nIcon = shelf::internal::AddShelfIcon(IDI_SHELF_CONNECTED);
    m_nSelIcon = shelf::internal::AddShelfIcon(IDI_SHELF_CONNECTED_SELECTED);
}

CShelfConnectNode::~CShelfConnectNode()
{
    // The thread works on this object, so it must have ended before the members go.
    if (m_hRefreshThread) {
        StopRefresh();
        WaitForRefresh();
        CloseHandle(m_hRefreshThread);
    }
}

void CShelfConnectNode::SetIncludeSubDir(bool bInclude)
{
    if (m_bIncludeSubDir != bInclude)
        m_bIncludeSubDir = bInclude;
}

// Both lists are copied and emptied before anything is deleted, so a deletion cannot disturb the
// loop.
void CShelfConnectNode::DeleteContent()
{
    const std::vector<CArborNode*> children(m_children.begin(), m_children.end());
    m_children.clear();
    for (CArborNode* pChild : children) {
        pChild->ClearOwner();
        pChild->CPersistentObject::Delete();
    }
    const std::vector<CResourceItem*> items(m_resources.begin(), m_resources.end());
    m_resources.clear();
    for (CResourceItem* pItem : items) {
        pItem->ClearOwner();
        pItem->Delete();
    }
}

// False when a rescan is already running or no thread could be created.
bool CShelfConnectNode::StartRefresh()
{
    if (m_bRefreshing)
        return false;
    if (m_hRefreshThread) {
        WaitForRefresh(); // it has reported its end already
        CloseHandle(m_hRefreshThread);
        m_hRefreshThread = nullptr;
    }
    SetShowExpanded(false);
    DeleteContent();
    CListBox* pList = GetListBox();
    CWnd* pWindow = pList ? pList->GetParent() : nullptr;
    // The thread gets the plain window handle, fetched here beforehand; without a list box it
    // stays null and no messages are posted.
    m_hNotify = pWindow ? pWindow->GetSafeHwnd() : nullptr;
    m_bRefreshing = true;
    // Created suspended, so the handle is stored and the priority lowered before Rescan runs its
    // first check.
    m_hRefreshThread = CreateThread(nullptr, 0, RescanThread, this, CREATE_SUSPENDED, nullptr);
    if (!m_hRefreshThread) {
        m_bRefreshing = false;
        return false;
    }
    SetThreadPriority(m_hRefreshThread, THREAD_PRIORITY_BELOW_NORMAL);
    ResumeThread(m_hRefreshThread);
    return true;
}

// Only asks: the thread goes on until its next check, so follow with WaitForRefresh where it must
// have ended.
void CShelfConnectNode::StopRefresh()
{
    if (m_bRefreshing && m_hRefreshThread)
        SetThreadPriority(m_hRefreshThread, THREAD_PRIORITY_ABOVE_NORMAL);
}

// Reads the priority of the calling thread, so the answer concerns the rescan only when asked from
// its thread.
bool CShelfConnectNode::IsRefreshStopped()
{
    return GetThreadPriority(GetCurrentThread()) == THREAD_PRIORITY_ABOVE_NORMAL;
}

void CShelfConnectNode::WaitForRefresh()
{
    if (m_hRefreshThread)
        WaitForSingleObject(m_hRefreshThread, INFINITE);
}

DWORD WINAPI CShelfConnectNode::RescanThread(LPVOID pParam)
{
    static_cast<CShelfConnectNode*>(pParam)->Rescan();
    return 0;
}

// The message carries a heap copy of the id instead of a node pointer; nothing here frees it, so
// that falls to the receiver.
void CShelfConnectNode::PostToWindow(UINT message)
{
    if (m_hNotify)
        ::PostMessage(m_hNotify, message, reinterpret_cast<WPARAM>(new GUID(GetObjectId())), 0);
}

void CShelfConnectNode::Rescan()
{
    PostToWindow(WM_START_REFRESH);
    m_bNormalIcons = false;
    m_nCurrentIcon = shelf::internal::AddShelfIcon(IDI_SHELF_REFRESHING);
    UpdateContent();
    LoadDirectory(m_sBaseFolder, m_bIncludeSubDir, "CShelfConnectNodeSub");
    m_bNormalIcons = true;
    if (!shelf::internal::FileExists(m_sBaseFolder)) {
        m_bNormalIcons = false;
        m_nCurrentIcon = shelf::internal::AddShelfIcon(IDI_SHELF_FOLDER_MISSING);
    }
    // Cleared before the end message, so a handler that calls StartRefresh is not refused.
    m_bRefreshing = false;
    if (!m_bDeleting)
        PostToWindow(WM_END_REFRESH);
}

ArborNodeList& CShelfConnectNode::GetChildList()
{
    return m_bRefreshing ? m_rescanChildren : m_children;
}

ResourceItemList& CShelfConnectNode::GetResourceList()
{
    return m_bRefreshing ? m_rescanResources : m_resources;
}

bool CShelfConnectNode::AddChild(CArborNode* pChild)
{
    CArborNode::AddChild(pChild);
    if (auto* pConnected = dynamic_cast<CShelfConnectNode*>(pChild))
        pConnected->SetValidFileExtentions(m_sValidExtensions);
    return true;
}

// The special icon shows during a rescan and stays afterwards if the folder is missing.
int CShelfConnectNode::GetCurrentIcon()
{
    return m_bNormalIcons ? CArborNode::GetCurrentIcon() : m_nCurrentIcon;
}

void CShelfConnectNode::UpdateContent()
{
    if (!IsRefreshStopped())
        CShelfUserNode::UpdateContent();
}

void CShelfConnectNode::LoadDirectory(CString folder, bool bIncludeSubfolders, CString nodeType)
{
    if (!IsRefreshStopped())
        CShelfUserNode::LoadDirectory(folder, bIncludeSubfolders, nodeType);
}

CResourceItem* CShelfConnectNode::CreateResourceFromExtention(CString extension)
{
    return IsRefreshStopped() ? nullptr : CShelfUserNode::CreateResourceFromExtention(extension);
}

void CShelfConnectNode::LButtonDown(UINT nFlags, CPoint& point)
{
    if (!m_bRefreshing)
        CShelfUserNode::LButtonDown(nFlags, point);
}

void CShelfConnectNode::Destroy()
{
    m_bDeleting = true;
    StopRefresh();
    // Until it has ended, the rescan still fills the lists this node is about to empty.
    WaitForRefresh();
    CShelfUserNode::Destroy();
}

bool CShelfConnectNode::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("ValidFileExtentions", static_cast<LPCSTR>(m_sValidExtensions));
    pStorage->Save("BaseFolder", static_cast<LPCSTR>(m_sBaseFolder));
    pStorage->Save("IncludeSubDir", m_bIncludeSubDir);
    return CArborNode::Save(pStorage, bDeep);
}

bool CShelfConnectNode::Load(CStorage* pStorage)
{
    CArborNode::Load(pStorage);
    pStorage->Load("ValidFileExtentions", m_sValidExtensions);
    pStorage->Load("BaseFolder", m_sBaseFolder);
    pStorage->Load("IncludeSubDir", m_bIncludeSubDir);
    // Comes last because the thread reads the settings loaded above; children restored by
    // CArborNode::Load give way to the fresh scan.
    StartRefresh();
    return true;
}
