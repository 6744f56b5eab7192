#pragma once

#include <Shelf/ShelfListCtrl.h>
#include <Shelf/ShelfTreeCtrl.h>
#include <Vault/Factory.h>
#include <Vault/GuidLess.h>
#include <Vault/POM.h>
#include <Vault/PersistentObject.h>
#include <winext/EOleDropTarget.h>
#include <winext/EOleDropTargetPlug.h>
#include <winext/NewIconButton.h>

#include <afxwin.h>
#include <shelf_export.h>

#include <set>

class CCustomAutoComplete;
class CResourceItem;
class CShelfConnectNode;
class CShelfParasiteNode;
class CShelfTreeNode;
class CShelfUserNode;

/// The catalogue window: the search field, the category box and button, the category tree and
/// under a splitter the item list. It is also the factory and the object table of every
/// catalogue object, and stores the whole catalogue as one persistent object.
class SHELF_EXPORT CShelfCWnd : public CWnd,
                                public CFactory,
                                public EOleDropTargetPlug,
                                public CPersistentObject,
                                public CPOM
{
public:
    static constexpr UINT kTreeId = 36770;
    static constexpr UINT kSearchButtonId = 36771;
    static constexpr UINT kCategoryBoxId = 36772;
    static constexpr UINT kSearchFieldId = 36773;
    static constexpr UINT kItemListId = 36774;
    static constexpr UINT kSearchForLabelId = 36775;
    static constexpr UINT kSearchInLabelId = 36776;
    static constexpr UINT kSearchProgressTimer = 36785;
    static constexpr UINT kTypeAheadTimer = 36786;
    static constexpr UINT WM_RESOURCE_DELETED = WM_APP + 4009;
    static constexpr UINT WM_RESOURCE_ADDED = WM_APP + 4010;
    static constexpr UINT WM_CATEGORY_DELETED = WM_APP + 4011;
    static constexpr UINT WM_CATEGORY_ADDED = WM_APP + 4012;
    static constexpr UINT WM_ADD_TO_RECENT = WM_APP + 4014;
    static constexpr UINT WM_START_REFRESH = WM_APP + 4015;
    static constexpr UINT WM_END_REFRESH = WM_APP + 4016;
    /// The gap kept around and between the children, in pixels.
    static constexpr int kMargin = 7;
    static constexpr int kGap = 4;

    CShelfCWnd();
    ~CShelfCWnd() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    /// The children go before the window itself.
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// Makes the type and, for a tree node, lets it draw and react inside the tree.
    CCreatableObject* CreateObject(const char* pszType) override;
    using CPOM::CreateObject;
    /// Clears the pointer to a special category that goes and lets the favourites, recent and
    /// search nodes drop an item before it goes.
    bool DeleteObject(CPersistentObject* pObject) override;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                           CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                          CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                CPoint point) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    /// False when the stored catalogue belongs to another base folder than the present one.
    bool Load(CStorage* pStorage) override;
    void DoDelete() override {} // the window is its own owner's member
    GUID CreateObjectId() override;

    virtual void UpdateObjectPositions();
    virtual void CreateSearchNode();
    virtual void CreateFavoritesNode();
    virtual void CreateUserNode();
    virtual void CreateRecentNode();
    virtual void CreateStaticCategories();
    virtual CResourceItem* GetCopyResourceItem() { return m_pCopyResourceItem; }
    virtual void SetCopyResourceItem(CResourceItem* pItem) { m_pCopyResourceItem = pItem; }
    /// The full path of the first item anywhere in the tree with this file name, in any letter
    /// case; empty when there is none.
    virtual CString FindResourceByFileName(CString name);
    /// The description of the item at `path` (any letter case); when there is none and
    /// `bUseFileName`, the path's file name. Empty for an empty path.
    virtual CString GetResourceDescription(CString path, bool bUseFileName);
    /// Whether the node takes what is dragged: the copied catalogue item when the data carries
    /// the catalogue's mark, else at least one of the dragged files.
    virtual bool IsDropValid(COleDataObject* pDataObject, CShelfTreeNode* pNode);
    /// Copies the file into the user category (the user area when null) and lists it there;
    /// a name already taken asks Replace, Rename or Cancel.
    virtual bool AddUserElement(CString path, CShelfTreeNode* pNode, bool bSelect);
    /// Lists the file in the category where it lies, without copying it.
    virtual bool AddTvElement(CString path, CShelfTreeNode* pNode, bool bSelect);
    /// The item type registered as "custom" with the file's extension, else "customunknown".
    virtual CResourceItem* CreateCustomResource(CString path);
    /// The file dialog's filter for a list of extensions such as ".jpg;.png".
    static CString CreateFileFilter(CString extensions);
    /// The category under a point of the window: a tree row, or over the list the selected one.
    CShelfTreeNode* GetHotItem(CPoint point);
    /// Adds the items below `pNode` matching the filter and `text` to the search results and
    /// the list, keeping the window usable meanwhile; a stop request ends it at the next node.
    void DoSearch(CArborNode* pNode, CString text);
    bool IsSearching() const { return m_bSearching; }
    CEdit& GetSearchField() { return m_searchField; }
    /// Finds or makes the folder "shelf.prj" lives in; false when none can be made.
    virtual bool InitRepositoryPath();
    /// Writes "shelf.prj" and the tree's height; false without a repository folder.
    virtual bool SaveState();
    /// Reads "shelf.prj"; false when it is missing, unreadable or made for another base
    /// folder.
    virtual bool LoadState();
    /// Forgets the stored catalogue; whether "shelf.prj" could be deleted.
    virtual bool DeleteState();

    /// Fills the catalogue at start: the stored one, else the default tree. Always true.
    bool Load();
    /// Ends the folder with a separator and writes it to the profile as well.
    void SetRepositoryFolder(CString folder);
    /// Empty unless the folder exists; one trailing separator is dropped.
    void SetBaseFolder(CString folder);
    /// Makes a folder and its missing parents: 0 for an empty path, 1 when it exists.
    static int CreateDirectoryStructure(CString path);

    /// Lower-cased; a new filter refills the list.
    void SetFilter(CString filter);
    CString GetFilter() const { return m_sFilter; }
    CString GetBaseFolder() const { return m_sBaseFolder; }
    CString GetRepositoryFolder() const { return m_sRepositoryFolder; }
    CString GetUserCategoryFolder() const { return m_sUserCategoryFolder; }
    void SetUserCategoryFolder(CString folder) { m_sUserCategoryFolder = folder; }
    CShelfTreeNode* GetMainUserNode() const { return m_pMainUserNode; }
    CShelfTreeNode* GetSearchNode() const { return m_pSearchNode; }
    CShelfTreeNode* GetFavoritesNode() const { return m_pFavoritesNode; }
    CShelfTreeNode* GetRecentNode() const { return m_pRecentNode; }
    CShelfTreeCtrl& GetTreeCtrl() { return m_treeCtrl; }
    CShelfListCtrl& GetListCtrl() { return m_listCtrl; }
    CComboBox& GetCategoryBox() { return m_categoryBox; }
    int GetTreeHeight() const { return m_nTreeHeight; }
    const std::set<GUID, vault::GuidLess>& GetRefreshingFolders() const { return m_refreshing; }
    /// Posts the tree's selection change to this window, so the list is filled again.
    void RefreshList();
    /// Selects the category's row; false when it has none.
    bool SelectNode(CArborNode* pNode);

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnItemAddtofavorites();
    afx_msg void OnItemRemovefromfavorites();
    afx_msg void OnItemRemovefromrecent();
    /// Deletes the selected item only where its menu offers Delete, so a key cannot do more.
    afx_msg void OnItemRemove();
    afx_msg void OnItemCopy();
    afx_msg void OnItemCut();
    /// Starts a search, or stops the one running.
    afx_msg void OnBnClickedSearchButton();
    afx_msg void OnChangeSearchEdit();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnItemPaste();
    afx_msg void OnItemProperties();
    afx_msg void OnItemAddelement();
    afx_msg void OnUserCreatecategory();
    afx_msg void OnUserDeletecategory();
    afx_msg void OnUserRenamecategory();
    afx_msg void OnUserCreatefromfolder();
    afx_msg void OnConnectnodeRefresh();
    afx_msg void OnConnectnodeOptions();
    afx_msg void OnDisconnectNode();
    afx_msg void OnStopRefresh();
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnResourceDeleted(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResourceAdded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCategoryDeleted(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNodeFailure(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCategoryAdded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAddToRecent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStartRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEndRefresh(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    /// Gives a new top-level category its place in the tree, its colours and, for the
    /// favourites, recent and search nodes, its place among the parasite nodes.
    void AttachTopLevel(CShelfTreeNode* pNode, bool bParasite);
    /// The file-exists question for an added file: IDOK (Replace), IDCANCEL or
    /// CFileExistDlg::kRename.
    virtual INT_PTR AskFileExists(const CString& fileName);
    /// The rename dialog offering `name`; false when cancelled.
    virtual bool AskNewFileName(CString& name);
    /// The user categories the user made; connected folders mirror a folder of their own.
    CShelfUserNode* SelectedOwnUserNode();
    /// The connected folder selected, when it is one.
    CShelfConnectNode* SelectedConnectNode();
    /// Whether the selected category's menu offers Delete and Cut for the item.
    bool CanDeleteFromSelected(CResourceItem* pItem);
    /// The node's RemoveResourceItem; what keeps it from deleting the file is shown.
    bool RemoveResourceItem(CShelfTreeNode* pNode, CResourceItem* pItem);
    /// The band between the tree and the list.
    CRect SplitterRect() const;
    /// Stops every rescan of a connected folder and waits until each has ended.
    void StopRescans();
    void EndSplitterDrag(bool bApply);
    void SetSearchIcon(UINT id);

    CShelfTreeCtrl m_treeCtrl;
    CNewIconButton m_searchButton;
    CComboBox m_categoryBox;
    CEdit m_searchField;
    CShelfListCtrl m_listCtrl;
    CCustomAutoComplete* m_pAutoComplete = nullptr;
    bool m_bSearching = false;
    bool m_bStopRequested = false;
    int m_nSearchRefreshPeriod = 500;
    GUID m_selectedObjectId;
    int m_nTreeHeight = 0;
    CStringArray m_draggedFiles;
    EOleDropTarget m_dropTarget;
    std::set<GUID, vault::GuidLess> m_refreshing;
    std::set<CShelfParasiteNode*> m_parasites;
    CString m_sFilter;
    CString m_sBaseFolder;
    CString m_sRepositoryFolder;
    CString m_sUserCategoryFolder;
    CStatic m_searchForLabel;
    CStatic m_searchInLabel;
    CShelfTreeNode* m_pSearchNode = nullptr;
    CShelfTreeNode* m_pFavoritesNode = nullptr;
    CShelfTreeNode* m_pMainUserNode = nullptr;
    CShelfTreeNode* m_pRecentNode = nullptr;
    CFont m_labelFont;
    bool m_bSplitterDragging = false;
    CRect m_splitterTracker;
    CResourceItem* m_pCopyResourceItem = nullptr;
};
