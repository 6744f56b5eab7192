/*
 * Carries yes/no choices between a dialog's check boxes and the export object. One table pairs
 * each control with a flag member of the export, so OnInitDialog fills the boxes and WriteChoices
 * stores them by walking the same rows, while the Home and Back boxes go through their own getters
 * and setters. The export is changed only in WriteChoices, so closing the dialog without that call
 * leaves its flags as they were.
 */
#include "presentation/Px8IncludeDlg.h"

#include "presentation/Px8Export.h"
#include "res/PresentationRes.h"

namespace {

// The flag is a pointer to member, not an address, so one constant table serves whichever export
// the dialog was given.
struct Px8IncludeKind
{
    int nControl;
    bool CPx8Export::*pFlag;
};

// In the order the choices are written.
const Px8IncludeKind kPx8IncludeKinds[] = {
    {IDC_PX8_TEXT_NOTES, &CPx8Export::m_bIncludeTextNotes},
    {IDC_PX8_BRANCH_PICTURES, &CPx8Export::m_bIncludeBranchPictures},
    {IDC_PX8_FLOATING_PICTURES, &CPx8Export::m_bIncludeFloatingPictures},
    {IDC_PX8_FLOATING_COMMENTS, &CPx8Export::m_bIncludeFloatingComments},
    {IDC_PX8_COMMENTS, &CPx8Export::m_bIncludeComments},
    {IDC_PX8_BRANCH_RELATIONS, &CPx8Export::m_bIncludeBranchRelations},
    {IDC_PX8_PICTURES, &CPx8Export::m_bIncludePictures},
    {IDC_PX8_VIDEOS, &CPx8Export::m_bIncludeVideos},
    {IDC_PX8_SOUNDS, &CPx8Export::m_bIncludeSounds},
    {IDC_PX8_FLASH, &CPx8Export::m_bIncludeFlashFiles},
    {IDC_PX8_BUTTONS, &CPx8Export::m_bIncludeButtons},
    {IDC_PX8_HYPERLINKS, &CPx8Export::m_bIncludeHypertext},
    {IDC_PX8_TEXT_DOCUMENTS, &CPx8Export::m_bIncludeTextDocuments},
};

} // namespace

BEGIN_MESSAGE_MAP(CPx8IncludeDlg, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CPx8IncludeDlg::CPx8IncludeDlg(CWnd* pParent, CPx8Export* pExport)
    : CDialog(IDD_PX8_INCLUDE, pParent)
    , m_pExport(pExport)
{
    m_title.LoadString(IDS_PX8_SELECT_OBJECTS);
}

BOOL CPx8IncludeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pExport)
        return TRUE;
    for (const Px8IncludeKind& kind : kPx8IncludeKinds)
        CheckDlgButton(kind.nControl, m_pExport->*kind.pFlag ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PX8_HOME, m_pExport->GetShowHomeButton() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PX8_BACK, m_pExport->GetShowBackButton() ? BST_CHECKED : BST_UNCHECKED);
    // Without a template there are no template pages to put buttons on.
    const BOOL bTemplate = m_pExport->GetTemplateGenerator() != nullptr;
    // A disabled box still holds its check state, so without a template WriteChoices stores the
    // same Home and Back values that were read here.
    for (int nControl : {IDC_PX8_HOME, IDC_PX8_BACK})
        if (CWnd* pBox = GetDlgItem(nControl))
            pBox->EnableWindow(bTemplate);
    return TRUE;
}

void CPx8IncludeDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    // SendMessage returns only after the host has handled the message, and the title is a member,
    // so the address passed stays valid throughout.
    if (CWnd* pParent = GetParent()) {
        pParent->SendMessage(WM_PX8_PAGE_TITLE, reinterpret_cast<WPARAM>(&m_title));
        pParent->SendMessage(WM_PX8_PAGE_READY, 1);
    }
}

void CPx8IncludeDlg::WriteChoices()
{
    if (!m_pExport)
        return;
    // Every flag marks the map changed when it is set, the videos and sounds too: they are
    // saved with it like the others.
    for (const Px8IncludeKind& kind : kPx8IncludeKinds)
        m_pExport->SetInclude(kind.pFlag, IsDlgButtonChecked(kind.nControl) == BST_CHECKED);
    m_pExport->SetShowHomeButton(IsDlgButtonChecked(IDC_PX8_HOME) == BST_CHECKED);
    m_pExport->SetShowBackButton(IsDlgButtonChecked(IDC_PX8_BACK) == BST_CHECKED);
}
