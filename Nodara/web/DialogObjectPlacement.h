#pragma once

#include "web/PlacementGrid.h"

#include <winext/NewIconButton.h>

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>
#include <vector>

class CBaseNode;
class CExportObjectStruct;
class CHtmlExport;
class CHtmlExportPageContainer;

namespace Gdiplus {
class Bitmap;
class Font;
} // namespace Gdiplus

/// One kind of exported object as the placement dialog shows it: its picture in a cell and its
/// icon in the excluded list.
struct CPlacementKind
{
    CString className;
    CString keyword;
    CString picturePath;
    CString iconPath;
    std::unique_ptr<Gdiplus::Bitmap> pPicture; // null when the file is missing
    int nIndex = 0;
};

/// The manual layout editor of the web export: for every exported page, the grid of the node's
/// attached objects, which the person drags between cells and the excluded list, merges,
/// splits, aligns and previews. What it changes is written into the pages' layouts at once.
class CDialogObjectPlacement : public CDialog
{
public:
    explicit CDialogObjectPlacement(CWnd* pParent = nullptr);
    ~CDialogObjectPlacement() override;

    void SetPageWidth(int nWidth) { m_nPageWidth = nWidth; }
    /// 1 left, 2 centre, 4 right.
    void SetDefaultPlacement(int nPlacement) { m_nDefaultPlacement = nPlacement; }
    void SetOnlyUpdated(bool bOnlyUpdated) { m_bOnlyUpdated = bOnlyUpdated; }
    void SetRootNode(CBaseNode* pRoot) { m_pRootNode = pRoot; }
    void SetExport(CHtmlExport* pExport) { m_pExport = pExport; }

    /// Shows the page of a tree item.
    void LoadPage(HTREEITEM hItem);
    /// Writes the grid back into the page of a tree item.
    void StorePage(HTREEITEM hItem);
    void LayoutCells() { m_grid.LayoutCells(); }
    /// Draws the grid into the off-screen picture and shows it.
    void RenderGrid();

    CPlacementGrid& GetGrid() { return m_grid; }
    const std::vector<CPlacementKind>& GetKinds() const { return m_kinds; }
    /// The kind of an entry's object; -1 for none of the table.
    int KindOf(CExportObjectStruct* pEntry);
    /// The page shown; null before one is.
    CHtmlExportPageContainer* GetPage() const { return m_pPage; }
    bool IsOnlyUpdated() const { return m_bOnlyUpdated; }
    /// Takes an entry out of the grid into the excluded list.
    void ExcludeEntry(CExportObjectStruct* pEntry);
    /// Runs a context-menu or button command as the person would.
    void RunCommand(UINT nID) { OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr); }
    /// Sets the placement of the selection from a point of the alignment picker (its own
    /// coordinates).
    void PickAlignment(POINT pt);
    /// The command states after the selection changed.
    bool IsMergeEnabled() { return m_grid.CanMerge(); }
    bool IsSplitEnabled() { return m_grid.CanSplit(); }

    static constexpr UINT ID_SPLIT_CELLS = 870;
    static constexpr UINT ID_MERGE_CELLS = 871;
    static constexpr UINT ID_DELETE_ROW = 705;
    static constexpr UINT ID_ADD_ROW = 702;
    static constexpr UINT ID_ALIGNMENT = 872;
    static constexpr UINT ID_EXCLUDE = 873;
    static constexpr UINT ID_ALIGNMENT_PICKER = 33257;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPaint();
    afx_msg void OnPageChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnExcludedBeginDrag(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnSpacingChanged();
    afx_msg void OnSpacingDelta(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasure);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDraw);
    afx_msg void OnMerge();
    afx_msg void OnSplit();
    afx_msg void OnAddRow();
    afx_msg void OnDeleteRow();
    afx_msg void OnExclude();
    afx_msg void OnAlignmentPicked();
    afx_msg void OnPreview();
    afx_msg void OnPreviousPage();
    afx_msg void OnNextPage();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    enum class Track { None, Drag, Select, Resize };

    void FillTree(CBaseNode* pNode, HTREEITEM hParent);
    /// Client point to grid point (the scroll position added).
    POINT ToGrid(CPoint point) const;
    bool InArea(CPoint point) const;
    void AddExcluded(CExportObjectStruct* pEntry);
    void StartDrag(CExportObjectStruct* pEntry, CPoint point);
    void MoveDragPicture(CPoint point);
    void EndTracking();
    void UpdateCommandStates();
    void UpdateScrollBar();
    void Repaint();
    void ShowNoUpdatedPages();
    void SelectPage(HTREEITEM hItem);
    HTREEITEM NextVisible(HTREEITEM hItem, bool bForward);

    CPlacementGrid m_grid;
    std::vector<CPlacementKind> m_kinds;
    CImageList m_images;
    CTreeCtrl m_tree;
    CListCtrl m_excluded;
    CScrollBar m_scroll;
    CSpinButtonCtrl m_spin;
    CToolTipCtrl m_tip;
    CNewIconButton m_helpButton;
    HWND m_hDragPicture = nullptr;
    std::unique_ptr<Gdiplus::Font> m_pFont;
    std::unique_ptr<Gdiplus::Bitmap> m_pBuffer;
    CRect m_area;
    CRect m_branchLabel;
    CRect m_excludedLabel;

    int m_nPageWidth = 800;
    int m_nDefaultPlacement = 1;
    bool m_bOnlyUpdated = true;
    bool m_bOpening = false;
    CBaseNode* m_pRootNode = nullptr;
    CHtmlExport* m_pExport = nullptr;
    CHtmlExportPageContainer* m_pPage = nullptr;
    HTREEITEM m_hCurrent = nullptr;
    HTREEITEM m_hShown = nullptr;
    int m_nScroll = 0;

    Track m_track = Track::None;
    CExportObjectStruct* m_pDragged = nullptr;
    bool m_bDragFromList = false;
    int m_nDraggedItem = -1;
    CPlacementCell* m_pDropTarget = nullptr;
    CPlacementCell* m_pAnchor = nullptr;
    int m_nResizedBorder = -1;
    int m_nResizeX = 0;
    CPlacementCell* m_pTipCell = nullptr;
    CExportObjectStruct* m_pRightClicked = nullptr;
    CRect m_pickerRect; // the alignment picker's item on screen, as last drawn
};
