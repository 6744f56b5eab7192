#pragma once

#include <afxext.h>
#include <winext_export.h>

#include <vector>

/// A dockable toolbar that paints its buttons flat: no frame until the pointer is over them,
/// checked buttons sunken on a lighter face, disabled ones embossed, thin etched separators
/// and a two-line gripper. With the flat look off the bar paints as the framework's does.
class WINEXT_EXPORT CToolBarEx : public CToolBar
{
    DECLARE_DYNAMIC(CToolBarEx)
public:
    CToolBarEx();
    ~CToolBarEx() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR) override;
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR) override;
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(int nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
    /// Separators are 6 pixels wide on a flat bar, else 8; FALSE as soon as a button is refused.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    void SetFlatLook(BOOL bFlat);
    BOOL IsFlatLook() const { return m_bFlatLook; }
    void GetSizes(CSize& sizeButton, CSize& sizeImage) const;
    BOOL HasButtonText() const;
    /// The window that was the parent when the bar was made, null once it is gone.
    CWnd* GetParentFrame() const;
    int GetHotButton() const { return m_hotButton; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    CSize CalcLayout(DWORD dwMode, int nLength = -1);
    CSize CalcSize(TBBUTTON* pData, int nCount);
    void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert = FALSE);
    /// Button i with TBSTATE_ENABLED turned into the framework's TBBS_DISABLED sense.
    void _GetButton(int nIndex, TBBUTTON* pButton) const;
    void _SetButton(int nIndex, TBBUTTON* pButton);

    /// The version of the common controls (major << 16 | minor) and the drop-down arrow's
    /// width, measured once per process.
    static DWORD GetComCtlVersion();
    static int GetDropDownWidth();

protected:
    afx_msg void OnPaint();
    afx_msg void OnSysColorChange();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSetButtonSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetBitmapSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPreserveZeroBorderHelper(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetSizeHelper(CSize& size, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CalculateOffset();
    LRESULT DefaultKeepingZeroBorder();
    void ReadColors();
    void DrawGripper(CDC& dc, const CRect& rcWindow);
    void DrawSeparator(CDC& dc, const CRect& rc);
    void DrawDisabledButton(CDC& dc, const CRect& rc);
    HIMAGELIST GetImageList(bool& bOwned);
    bool IsHorizontal() const;
    int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth);

    BOOL m_bFlatLook = TRUE;
    CSize m_sizeOffset{0, 0}; // of the image inside a button
    COLORREF m_clrBtnFace = 0;
    COLORREF m_clrBtnHilight = 0;
    COLORREF m_clrBtnShadow = 0;
    COLORREF m_clrBtnLight = 0;
    int m_hotButton = -1;
    UINT_PTR m_nTimer = 0;
    std::vector<UINT> m_buttonStyles;
    HWND m_hwndParent = nullptr;
    CFont m_textFont;
    int m_nMRUWidth = 32767;
};
