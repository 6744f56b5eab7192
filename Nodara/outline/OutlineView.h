#pragma once

#include "document/IDocumentView.h"
#include "outline/BCGToolbarNoSaveEx.h"

#include <afxwin.h>
#include <guiddef.h>

class CBCGPToolbarComboBoxButton;
class COutlineGridCtrl;

/// The map as an outline: a thin host for one outline grid, which draws, edits and takes the
/// input. The view chooses the grid's columns by the map's time type and keeps their layout in
/// the registry.
class COutlineView : public CView, public IDocumentView
{
    DECLARE_DYNCREATE(COutlineView)
public:
    COutlineView();
    ~COutlineView() override;

    void OnDraw(CDC* pDC) override;
    ViewKind GetViewKind() const override { return VIEW_OUTLINE; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;

    /// False when the bar cannot be made or its resource is missing.
    virtual bool CreateToolbar();
    /// False when the grid exists already.
    virtual bool CreateGrid();
    virtual void BuildColumns();

    COutlineGridCtrl* GetGrid() const { return m_pGrid; }
    CBCGToolbarNoSaveEx& GetToolbar() { return m_wndToolBar; }
    /// The registry key of the column layout for the document's time type.
    CString GetColumnStateKey() const;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    // The grid prints itself.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnNumberingScheme();
    afx_msg void OnUpdateNumberingScheme(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    COutlineGridCtrl* m_pGrid = nullptr; // owned
    CString m_strColumnStateKey = "OutlineState";

private:
    CBCGPToolbarComboBoxButton* GetSchemeBox() const;
    /// The bar across the top, the grid below it.
    void Layout(int cx, int cy);

    CBCGToolbarNoSaveEx m_wndToolBar;
    bool m_bActive = false;
    GUID m_builtForTimeType;
};
