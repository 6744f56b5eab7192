#pragma once

#include "layouts/NumberingScheme.h"
#include "states/MsgHookManagerT.h"
#include "states/StateManager.h"

#include <Tools/IObserver.h>

#include <GridCtrlEx.h>
#include <afxcmn.h>
#include <guiddef.h>

#include <map>
#include <vector>

class CBaseNode;
class CDisplayableObject;
class CGridCellBranch;
class CGridCellNdBase;
class CMindMapBaseDoc;

/// The table that shows a map as an outline: one row per branch under the root in tree order,
/// the children of collapsed branches left out, every cell of a row bound to its branch. It is
/// its own state manager, follows the document's changes and keeps its cell selection and the
/// document's selection in step.
class COutlineGridCtrl : public CMsgHookManagerT<CGridCtrlEx, CStateManager>,
                         public IObserver,
                         public CNumberingScheme
{
public:
    /// WM_APP+415: refill the rows from the current root.
    static constexpr UINT WM_OUTLINE_REFILL = 0x8000 + 415;
    /// The selection notice the grid sends after it changed the document's selection.
    static constexpr int SELECTION_FROM_OUTLINE = 10;

    COutlineGridCtrl();
    ~COutlineGridCtrl() override;

    /// Attaches the grid to a document, or detaches it with null. Always true.
    virtual bool SetDocument(CMindMapBaseDoc* pDocument, int nFixedCols);
    /// Fills rows from nRow on with pNode's subtree; nRow ends after the last row filled.
    virtual bool InsertNodeRows(int& nRow, CBaseNode* pNode);
    /// With null the current root stays; false without either.
    virtual bool Refill(CBaseNode* pRoot);
    /// How many times the rows were filled.
    int GetFillCount() const { return m_nFills; }
    virtual void RegisterStates();
    virtual void SetShowNumbering(bool bShow) { m_bNumberingPrefix = bShow; }
    /// The numbering and one blank; false when numbering is off or gives nothing.
    virtual bool GetNumberingPrefix(CBaseNode* pNode, CString& text);
    virtual bool ShowCellContextMenu(CPoint point);
    virtual void SetPopupMenuFlags(int nFlags) { m_nPopupMenuFlags = nFlags; }
    virtual int GetSelectedColumn() { return m_nSelectedColumn; }
    /// Pixels a branch is indented by; may be negative.
    virtual int GetIndent(CBaseNode* pNode);
    virtual void SetOutdentFirstLevel(bool bOutdent) { m_bOutdentFirstLevel = bOutdent; }
    virtual bool GetOutdentFirstLevel() { return m_bOutdentFirstLevel; }
    /// -1 when the node has no row.
    virtual int GetRowOfNode(CBaseNode* pNode);

    CBaseNode* GetRootNode();
    CMindMapBaseDoc* GetDocument() const { return m_pGridDocument; }
    long GetTotalRowHeight() const { return GetVirtualHeight(); }
    long GetTotalColumnWidth() const { return GetVirtualWidth(); }
    CSize GetTotalExtent() const { return CSize(GetVirtualWidth(), GetVirtualHeight()); }
    /// The first column whose cell in nRow is a branch cell, or -1.
    int GetBranchColumn(int nRow = 1);
    CGridCellNdBase* GetNdCell(int nRow, int nCol) const;
    CGridCellBranch* GetBranchCell(int nRow, int nCol) const;
    void SetFollowDrawNode(bool bFollow) { m_bFollowDrawNode = bFollow; }
    void SetNotifyAfterSelectionSync(bool bNotify) { m_bNotifyAfterSync = bNotify; }
    /// Mirrors the grid's selected cells into the document's selection.
    void SyncSelectionToDocument();
    /// Selects the rows of the document's selected branches, without telling the document.
    void SyncSelectionFromDocument();
    /// Starts editing the name of the selected branch, or of the branch whose text is selected;
    /// false when there is none. With a text selection the branch's cell becomes the only
    /// selected cell and the editor opens with those characters selected.
    bool EditSelectedBranch();
    bool EditSelectedBranch(bool bKeepOpen, int nStart, int nEnd);

    // The document's notices.
    void OnNotify(unsigned int code) override;
    int SetCurrentScheme(int nIndex) override;
    /// A column shown anew gets its cells bound to the rows' branches.
    void UpdateColumns() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnEditCell(int nRow, int nCol, CPoint point, UINT nChar) override;
    void EditDblClickedCell(int nRow, int nCol, CPoint point, UINT nChar) override;
    void SelectCells(CCellID currentCell, BOOL bForceRedraw = FALSE,
                     BOOL bSelectCells = TRUE) override;
    void OnEditSelectAll() override;
    void OnFixedColumnClick(CCellID& cell) override;
    void OnDraw(CDC* pDC) override;
    void CutSelectedText() override {}
    COleDataSource* CopyTextFromGrid() override { return nullptr; }
    BOOL PasteTextToGrid(CCellID, COleDataObject*) override { return FALSE; }
    void OnBeginDrag() override {}

    /// Files from the desktop: a branch row takes them as attachments or as its branch picture.
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    CCellID GetDropCell() const { return m_dropCell; }

    /// The whole table on one device context, rows and columns edge to edge, in grid pixels;
    /// pSize gets the sum of the column widths by the sum of the row heights.
    void PrintAll(CDC* pDC, CSize* pSize);

protected:
    /// The grid's own messages first (refill, edit text, the selection's notice), then the
    /// states, then the message map.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void RememberSelectedColumn();

    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    /// A submenu of the states' menus, detached; with phIconList also the icon list's.
    static HMENU LoadPopupMenu(int nIndex, HMENU* phIconList);
    /// Ends the drop highlight and forgets the drop cell.
    void EndDropHighlight();
    /// One dropped picture on the node's branch picture, as "DropPictureState" says; false when
    /// it is skipped.
    bool DropPictureFile(CBaseNode* pNode, const CString& path, const CString& description);
    /// The branch cell of the selected branch, or of the branch whose text is selected.
    CGridCellBranch* FindSelectedBranchCell(int& row, int& col);

    CImageList m_images;           // the pictures of the small columns
    std::vector<int> m_shownTypes; // as the rows were last bound
    CMindMapBaseDoc* m_pGridDocument = nullptr;
    GUID m_rootId;
    int m_nContextSubmenu = 11;
    CCellID m_spellCell; // the cell whose corrections the last cell menu offered
    int m_nIndentStep = 12;
    bool m_bOutdentFirstLevel = true;
    std::map<CBaseNode*, int> m_nodeRows;
    bool m_bFirstDocument = true;
    bool m_bNotifyAfterSync = true;
    bool m_bFollowDrawNode = true;
    bool m_bHideVerticalScrollBar = false;
    bool m_bNumberingPrefix = false;
    int m_nSelectedColumn = -1;
    CCellID m_dropCell;
    int m_nPopupMenuFlags = 0;
    bool m_bSyncing = false;
    bool m_bRefilling = false;
    int m_nFills = 0;
};
