#pragma once

#include <afxext.h>
#include <winext_export.h>

class CDockableDlg;

/// A control bar that shows one dockable dialog; it docks, splits a side with other dialog bars
/// and floats at the width it last had.
class WINEXT_EXPORT CDialogDock : public CControlBar
{
    DECLARE_DYNAMIC(CDialogDock)

public:
    CDialogDock();

    /// The bar (its control id the dialog's template id) with the dialog inside, sized from it.
    BOOL CreateIt(CWnd* pParentWnd, CDockableDlg* pDialog);
    void SetFixedWidth(int cx);
    void SetFixedHeight(int cy);
    /// Starts dragging the bar from the point (screen coordinates): a floating bar follows.
    void StartDrag(CPoint pt);
    CDialog* GetDockedWindow() const { return m_pDockedDialog; }
    BOOL HasBeenActivated() const { return m_bActivated; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    int m_nMRUWidth = 24;
    int m_nWidth = 100;
    int m_nHeight = 200;
    BOOL m_bActivated = TRUE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CDialog* m_pDockedDialog = nullptr;
};

// CalcDynamicLayout's modes
#ifndef LM_STRETCH
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40
#endif
