/*
 * Gathers a user's choices for table borders and shading in a modal dialog. Clicks on the scope
 * and side buttons are copied at once into public members, while the width stays text in its box
 * until OK turns it into a number. The caller reads the members after DoModal has returned;
 * nothing here touches a table. Each showing starts by resetting those members together with the
 * controls.
 */
#include "editing/TableBorderDlg.h"

#include "res/EditingRes.h"

#include <afxcmn.h>

#include <algorithm>
#include <cstdlib>

// A range covers every id between its two ends, so renumbering the resource ids changes which
// clicks reach OnScope and OnSide.
BEGIN_MESSAGE_MAP(CTableBorderDlg, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, IDC_INTERIOR_SELECTED, IDC_BORDER_OUTER, OnScope)
ON_CONTROL_RANGE(BN_CLICKED, IDC_BORDER_TOP, IDC_BORDER_BOTTOM, OnSide)
ON_CONTROL_RANGE(BN_CLICKED, IDC_BORDER_LEFT, IDC_BORDER_LEFT, OnSide)
ON_NOTIFY(UDN_DELTAPOS, IDC_BORDER_WIDTH_SPIN, OnWidthStep)
ON_BN_CLICKED(IDC_BORDER_HELP, OnHelpButton)
END_MESSAGE_MAP()

CTableBorderDlg::CTableBorderDlg(CWnd* pParent)
    : CDialog(IDD_TABLE_BORDERS, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

int CTableBorderDlg::StepWidth(const CString& text, int nDelta)
{
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return nDelta < 0 ? 1 : 0;
    // An up arrow sends a negative step: "5" with -1 gives 6, while "0" with 1 gives -1 and is
    // held at 0. Text without a leading number counts as 0.
    return std::max(std::atoi(trimmed) - nDelta, 0);
}

int CTableBorderDlg::ReadWidth(CString text)
{
    // Nine characters hold at most 999999999, which fits an int, so atoi cannot overflow.
    text = text.Left(9);
    text.Trim();
    return text.IsEmpty() ? -1 : std::atoi(text);
}

BOOL CTableBorderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_BORDER_HELP, this);
    m_interiorColor.SubclassDlgItem(IDC_BORDER_INTERIOR_COLOR, this);
    m_borderColor.SubclassDlgItem(IDC_BORDER_COLOR, this);
    // These values must agree with the checks set below: a member changes only on a click, so an
    // untouched button is reported by its value here.
    m_nInteriorScope = 1;
    m_nBorderScope = 1;
    m_bTop = m_bBottom = m_bLeft = m_bRight = 1;
    m_nWidth = -1;
    CheckRadioButton(IDC_INTERIOR_SELECTED, IDC_INTERIOR_ALL, IDC_INTERIOR_SELECTED);
    CheckRadioButton(IDC_BORDER_SELECTED, IDC_BORDER_OUTER, IDC_BORDER_SELECTED);
    for (UINT id : {IDC_BORDER_TOP, IDC_BORDER_BOTTOM, IDC_BORDER_LEFT, IDC_BORDER_RIGHT})
        CheckDlgButton(static_cast<int>(id), BST_CHECKED);
    SetDlgItemText(IDC_BORDER_WIDTH, "");
    return TRUE;
}

void CTableBorderDlg::OnScope(UINT nID)
{
    switch (nID) {
    case IDC_INTERIOR_ALL:
        m_nInteriorScope = 0;
        break;
    case IDC_INTERIOR_SELECTED:
        m_nInteriorScope = 1;
        break;
    case IDC_BORDER_OUTER:
        m_nBorderScope = 0;
        break;
    case IDC_BORDER_SELECTED:
        m_nBorderScope = 1;
        break;
    default:
        break;
    }
}

void CTableBorderDlg::OnSide(UINT nID)
{
    const int bChecked = IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED ? 1 : 0;
    switch (nID) {
    case IDC_BORDER_TOP:
        m_bTop = bChecked;
        break;
    case IDC_BORDER_BOTTOM:
        m_bBottom = bChecked;
        break;
    case IDC_BORDER_LEFT:
        m_bLeft = bChecked;
        break;
    case IDC_BORDER_RIGHT:
        m_bRight = bChecked;
        break;
    default:
        break;
    }
}

void CTableBorderDlg::OnWidthStep(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pStep = reinterpret_cast<NMUPDOWN*>(pNotify);
    CString text;
    GetDlgItemText(IDC_BORDER_WIDTH, text);
    SetDlgItemInt(IDC_BORDER_WIDTH, static_cast<UINT>(StepWidth(text, pStep->iDelta)), FALSE);
    *pResult = 1; // the box shows the width; the control keeps no position of its own
}

void CTableBorderDlg::OnOK()
{
    CString text;
    GetDlgItemText(IDC_BORDER_WIDTH, text);
    m_nWidth = ReadWidth(text);
    EndDialog(IDOK);
}

void CTableBorderDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(1);
}
