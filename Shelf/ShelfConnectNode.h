#pragma once

#include "ShelfUserNode.h"

#include <atomic>

/// A user category connected to a folder anywhere: its items and subfolder nodes are found by
/// a rescan on a worker thread after every load, connection or refresh, never copied.
class SHELF_EXPORT CShelfConnectNode : public CShelfUserNode
{
public:
    static constexpr UINT WM_START_REFRESH = WM_APP + 4015;
    static constexpr UINT WM_END_REFRESH = WM_APP + 4016;

    CShelfConnectNode();
    ~CShelfConnectNode() override;

    virtual void SetIncludeSubDir(bool bInclude);
    /// Deletes every child node and item.
    virtual void DeleteContent();
    /// False when a rescan runs already or no thread could be started.
    virtual bool StartRefresh();
    /// Asks a running rescan to stop at its next file or folder.
    virtual void StopRefresh();
    /// Whether the rescan running on the calling thread was asked to stop.
    virtual bool IsRefreshStopped();

    /// Waits until the rescan thread has ended, however long that takes; the rescan only
    /// posts to windows, so the calling window thread may block.
    void WaitForRefresh();
    bool IsRefreshing() const { return m_bRefreshing; }
    bool GetIncludeSubDir() const { return m_bIncludeSubDir; }

    ArborNodeList& GetChildList() override;
    ResourceItemList& GetResourceList() override;
    bool AddChild(CArborNode* pChild) override;
    int GetCurrentIcon() override;
    void SetNodeName(CString name) override { CArborNode::SetNodeName(name); }
    void ActivateEditPopup() override {}
    void LoadDirectory(CString folder, bool bIncludeSubfolders, CString nodeType) override;
    CResourceItem* CreateResourceFromExtention(CString extension) override;
    void LButtonDown(UINT nFlags, CPoint& point) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    /// Stops the rescan and waits for its end before the node's content goes.
    void Destroy() override;
    void UpdateContent() override;
    /// The rescan thread's body.
    void Rescan();

    bool m_bIncludeSubDir = false;
    bool m_bNormalIcons = true;
    ArborNodeList m_rescanChildren;
    ResourceItemList m_rescanResources;
    bool m_bDeleting = false;

private:
    static DWORD WINAPI RescanThread(LPVOID pParam);
    void PostToWindow(UINT message);

    // Open until the node is gone or the next rescan starts, so a stop request or a wait
    // never meets a closed handle.
    HANDLE m_hRefreshThread = nullptr;
    std::atomic<bool> m_bRefreshing{false};
    HWND m_hNotify = nullptr;
};
