#pragma once

#include <afxwin.h>
#include <guiddef.h>

#include <memory>

class CMindMapDoc;
class COutlineGridCtrl;

/// WM_APP+647: the panel's bar was shown or hidden, or another map became active.
#define WM_NODARA_REFRESH_OUTLINE_PANEL (WM_APP + 647)

/// The branches of the active map as a list beside a time line: an outline grid with fewer
/// columns than the outline view, filled again each time the main frame asks.
class COutlinePanel : public CWnd
{
public:
    COutlinePanel();
    ~COutlinePanel() override;

    COutlineGridCtrl* GetGrid() const { return m_pGrid.get(); }
    /// The column layout's key for the active map's time type.
    CString GetColumnStateKey() const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    /// The document of the main frame's active child, when it is a map.
    virtual CMindMapDoc* GetActiveDocument() const;
    /// Whether the docking bar that holds the panel shows.
    virtual bool IsBarVisible() const;
    void BuildColumns();

    std::unique_ptr<COutlineGridCtrl> m_pGrid;
    GUID m_builtForTimeType;
};
