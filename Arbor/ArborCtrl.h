#pragma once

#include "ArborNode.h"
#include "StateManagerArbor.h"

#include <Vault/Factory.h>

#include <afxwin.h>
#include <arbor_export.h>

// The root node's state part and the manager's are two on purpose: each answers its own calls.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winaccessible-base"

/// The tree window: an owner-drawn list box whose rows are the visible nodes of a tree. It is
/// at once the tree's root node (without a row), the state manager of its window and one
/// persistent object under a fixed id.
class ARBOR_EXPORT CArborCtrl : public CListBox,
                                public CStateManagerArbor,
                                public CArborNode,
                                public CFactory
{
public:
    CArborCtrl();
    ~CArborCtrl() override; // empties the shared icon list and cache for every tree

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
    /// Auto-scroll step of a drag; point in screen coordinates, turned into client ones. True
    /// when the point lies in the scroll band.
    virtual bool UpdateScroll(CPoint& point);

    /// 0 without a selected node; (-1, -1) opens at the selected name's bottom-right corner.
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    void GetGlobalRect(CRect& r) override;
    /// Makes the rows and removes those past the last visible node.
    void UpdateList(int& row) override;

    void Delete() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID CreateObjectId() override;
    void DoDelete() override {} // the tree's content goes, the control stays

    void MakeSelectedVisible();
    void DeleteSelected();

    // Rows belong to the tree alone.
    int AddString(LPCTSTR) { return -1; }
    int InsertString(int, LPCTSTR) { return -1; }
    int DeleteString(UINT) { return -1; }
    void ResetContent() {}

    /// The scroll change made by the last UpdateScroll.
    CSize GetScrollDelta() const { return m_scrollDelta; }
    void SetAutoScroll(bool on) { m_bAutoScroll = on; }
    void SetScrollOutside(bool on) { m_bScrollOutside = on; }
    int GetDragScrollInset() const { return m_nDragScrollInset; }
    int GetDragScrollInterval() const { return m_nDragScrollInterval; }

    afx_msg void OnCreateItem();
    afx_msg void OnCreateSubItem();

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CArborNode* NodeAt(int row) const;
    CArborNode* RowUnder(CPoint point) const;
    void SelectDirectly(int row);
    void FillBelowRows(CDC* pDC);

    int m_nDragScrollInset = 11;
    int m_nDragScrollInterval = 50;
    bool m_bAutoScroll = true;
    bool m_bScrollOutside = false;
    int m_nLastDirection = 0xFFFF;
    DWORD m_dwLastStep = 0;
    CSize m_scrollDelta{0, 0};
};

#pragma GCC diagnostic pop
