/*
 * Carries the export's general settings between the module and this page's check boxes, in the
 * same load and Apply cycle as the attached objects page. Most boxes follow a table; the one for
 * empty sub-branches is handled apart because it shows the opposite of its setting, and the map
 * box also depends on whether the document has an outline view.
 */
#include "exchange/PPGeneralDlg.h"

#include "document/MindMapDoc.h"
#include "exchange/PowerPointExport.h"
#include "exchange/PowerPointExportDlg.h"
#include "res/PowerPointRes.h"

BEGIN_MESSAGE_MAP(CPPGeneralDlg, CDialog)
ON_BN_CLICKED(IDC_PPT_BRANCH_PICTURES, OnBranchPictures)
END_MESSAGE_MAP()

namespace {

struct PPGeneralBox
{
    UINT nID;
    bool CPowerPointExport::*pSetting;
};

// Only settings whose box is checked when the value is true belong here, since both loops copy the
// state without inverting it.
const PPGeneralBox kPPGeneralBoxes[] = {
    {IDC_PPT_INCLUDE_MAP, &CPowerPointExport::m_bIncludeMap},
    {IDC_PPT_TEXT_NOTES, &CPowerPointExport::m_bIncludeTextNotes},
    {IDC_PPT_FLOATING_PICTURES, &CPowerPointExport::m_bIncludeFloatingPictures},
    {IDC_PPT_FLOATING_COMMENTS, &CPowerPointExport::m_bIncludeFloatingComments},
    {IDC_PPT_COMMENTS, &CPowerPointExport::m_bIncludeComments},
    {IDC_PPT_RELATIONS, &CPowerPointExport::m_bIncludeBranchRelations},
    {IDC_PPT_BRANCH_PICTURES, &CPowerPointExport::m_bIncludeBranchPictures},
    {IDC_PPT_BRANCH_PICTURES_AS_LINKS, &CPowerPointExport::m_bIncludeBranchPicturesAsHyperlink},
};

} // namespace

CPPGeneralDlg::CPPGeneralDlg(CPowerPointExportDlg* pParent)
    : m_pOwner(pParent)
{}

BOOL CPPGeneralDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CPowerPointExport* pModule = m_pOwner ? m_pOwner->GetModule() : nullptr;
    if (!pModule)
        return TRUE;
    for (const PPGeneralBox& box : kPPGeneralBoxes)
        CheckDlgButton(box.nID, pModule->*box.pSetting ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PPT_BRANCH_PICTURES_INSERTED,
                   pModule->m_bIncludeBranchPicturesAsHyperlink ? BST_UNCHECKED : BST_CHECKED);
    // The box says include while the setting says exclude: m_bExcludeEmptySubBranched true shows
    // it unchecked. Apply turns it round again with !=, and the two must stay in step.
    CheckDlgButton(IDC_PPT_EMPTY_SUB_BRANCHES,
                   pModule->m_bExcludeEmptySubBranched ? BST_UNCHECKED : BST_CHECKED);
    // The map picture is drawn from the map view, which an open outline hides.
    CMindMapDoc* pDoc = m_pOwner->GetDocument();
    // Comes after the loop, which would otherwise check the box again from the setting. Apply
    // reads the disabled box like any other, so it then stores false for the map.
    if (pDoc && pDoc->GetOutlineView()) {
        CheckDlgButton(IDC_PPT_INCLUDE_MAP, BST_UNCHECKED);
        GetDlgItem(IDC_PPT_INCLUDE_MAP)->EnableWindow(FALSE);
    }
    // Sets the two dependent buttons for the loaded state, as no click has happened yet.
    OnBranchPictures();
    return TRUE;
}

void CPPGeneralDlg::OnBranchPictures()
{
    const BOOL bOn = IsDlgButtonChecked(IDC_PPT_BRANCH_PICTURES) == BST_CHECKED;
    GetDlgItem(IDC_PPT_BRANCH_PICTURES_AS_LINKS)->EnableWindow(bOn);
    GetDlgItem(IDC_PPT_BRANCH_PICTURES_INSERTED)->EnableWindow(bOn);
}

void CPPGeneralDlg::Apply()
{
    CPowerPointExport* pModule = m_pOwner ? m_pOwner->GetModule() : nullptr;
    // The settings are read from live controls, so this must run before the page's window is
    // destroyed; without a window nothing is written.
    if (!pModule || !GetSafeHwnd())
        return;
    for (const PPGeneralBox& box : kPPGeneralBoxes)
        pModule->SetSetting(box.pSetting, IsDlgButtonChecked(box.nID) == BST_CHECKED);
    pModule->SetSetting(&CPowerPointExport::m_bExcludeEmptySubBranched,
                        IsDlgButtonChecked(IDC_PPT_EMPTY_SUB_BRANCHES) != BST_CHECKED);
}
