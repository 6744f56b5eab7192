#pragma once

#include "editing/ColorPickButton.h"

#include <winext/NewIconButton.h>

#include <afxwin.h>

/// "Table Borders and Shading": collects interior colour, border sides, width and colour for
/// the table at the caret; the note editor applies them.
class CTableBorderDlg : public CDialog
{
public:
    explicit CTableBorderDlg(CWnd* pParent);

    /// The width the up-down control's step gives the box's text: the number minus the step,
    /// not below 0; an empty box becomes 1 going up (a negative step) and 0 going down.
    static int StepWidth(const CString& text, int nDelta);
    /// The width box's text as a width: -1 for an empty box.
    static int ReadWidth(CString text);

    int m_nInteriorScope = 1; // 0 all cells, 1 the selected cells
    int m_nBorderScope = 1;   // 0 the table's outer borders, 1 the selected cells
    int m_bTop = 1;
    int m_bBottom = 1;
    int m_bLeft = 1;
    int m_bRight = 1;
    int m_nWidth = -1;
    CColorPickButton m_interiorColor;
    CColorPickButton m_borderColor;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnScope(UINT nID);
    afx_msg void OnSide(UINT nID);
    afx_msg void OnWidthStep(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    CNewIconButton m_helpButton;
};
