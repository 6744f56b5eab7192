/*
 * Shows the export's settings for attached objects as check boxes and writes them back when Apply
 * is called. The settings live in the export module reached through the owning dialog, so the page
 * keeps no copy: OnInitDialog reads them once, and changes on the page stay in its controls until
 * Apply.
 */
#include "exchange/PPAttachObjectsDlg.h"

#include "exchange/PowerPointExport.h"
#include "exchange/PowerPointExportDlg.h"
#include "res/PowerPointRes.h"

BEGIN_MESSAGE_MAP(CPPAttachObjectsDlg, CDialog)
ON_BN_CLICKED(IDC_PPT_PICTURES, OnPictures)
ON_BN_CLICKED(IDC_PPT_VIDEOS, OnVideos)
END_MESSAGE_MAP()

namespace {

// Pairs a control with the module's bool it stands for, as a pointer to member, so that one loop
// can serve all rows.
struct PPAttachedBox
{
    UINT nID;
    bool CPowerPointExport::*pSetting;
};

// Both OnInitDialog and Apply walk this table, so a further plain setting needs just a row. The
// two "inserted" buttons are absent because they only show the opposite of the "as links" ones.
const PPAttachedBox kPPAttachedBoxes[] = {
    {IDC_PPT_TEXT_DOCUMENTS, &CPowerPointExport::m_bIncludeTextDocuments},
    {IDC_PPT_BUTTONS, &CPowerPointExport::m_bIncludeButtons},
    {IDC_PPT_HYPERLINKS, &CPowerPointExport::m_bIncludeHypertext},
    {IDC_PPT_FLASH, &CPowerPointExport::m_bIncludeFlashFiles},
    {IDC_PPT_SOUNDS, &CPowerPointExport::m_bIncludeSounds},
    {IDC_PPT_PICTURES, &CPowerPointExport::m_bIncludePictures},
    {IDC_PPT_PICTURES_AS_LINKS, &CPowerPointExport::m_bIncludePicturesAsHyperlink},
    {IDC_PPT_VIDEOS, &CPowerPointExport::m_bIncludeVideos},
    {IDC_PPT_VIDEOS_AS_LINKS, &CPowerPointExport::m_bIncludeVideosAsHyperlink},
};

} // namespace

CPPAttachObjectsDlg::CPPAttachObjectsDlg(CPowerPointExportDlg* pParent)
    : m_pOwner(pParent)
{}

BOOL CPPAttachObjectsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CPowerPointExport* pModule = m_pOwner ? m_pOwner->GetModule() : nullptr;
    // Without a module the controls keep the state the dialog template gives them.
    if (!pModule)
        return TRUE;
    for (const PPAttachedBox& box : kPPAttachedBoxes)
        CheckDlgButton(box.nID, pModule->*box.pSetting ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PPT_PICTURES_INSERTED,
                   pModule->m_bIncludePicturesAsHyperlink ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(IDC_PPT_VIDEOS_INSERTED,
                   pModule->m_bIncludeVideosAsHyperlink ? BST_UNCHECKED : BST_CHECKED);
    // CheckDlgButton sends no click message, so the handlers are called by hand to match the
    // dependent buttons to the boxes just set.
    OnPictures();
    OnVideos();
    return TRUE;
}

void CPPAttachObjectsDlg::OnPictures()
{
    const BOOL bOn = IsDlgButtonChecked(IDC_PPT_PICTURES) == BST_CHECKED;
    // The choice between link and inserted is greyed, not cleared, so it returns when pictures are
    // switched on again.
    GetDlgItem(IDC_PPT_PICTURES_AS_LINKS)->EnableWindow(bOn);
    GetDlgItem(IDC_PPT_PICTURES_INSERTED)->EnableWindow(bOn);
}

void CPPAttachObjectsDlg::OnVideos()
{
    const BOOL bOn = IsDlgButtonChecked(IDC_PPT_VIDEOS) == BST_CHECKED;
    GetDlgItem(IDC_PPT_VIDEOS_AS_LINKS)->EnableWindow(bOn);
    GetDlgItem(IDC_PPT_VIDEOS_INSERTED)->EnableWindow(bOn);
}

void CPPAttachObjectsDlg::Apply()
{
    CPowerPointExport* pModule = m_pOwner ? m_pOwner->GetModule() : nullptr;
    // A page whose window was never created has no answers to give, so the module's settings stay
    // untouched.
    if (!pModule || !GetSafeHwnd())
        return;
    for (const PPAttachedBox& box : kPPAttachedBoxes)
        pModule->SetSetting(box.pSetting, IsDlgButtonChecked(box.nID) == BST_CHECKED);
}
