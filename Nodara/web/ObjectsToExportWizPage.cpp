/*
 * Lets the user choose which kinds of objects an export carries. Two tables tie each check box to
 * a bool member, one for the web export and one for the presentation export, and the mode decides
 * which table is used. SetMode copies the settings into the boxes and Apply copies them back, so
 * boxes changed but not applied are overwritten by the next SetMode that finds its module. The
 * additional folders are edited in a separate dialog and belong to the document.
 */
#include "ObjectsToExportWizPage.h"

#include "document/MindMapDoc.h"
#include "presentation/Px8Export.h"
#include "res/WizardRes.h"
#include "web/AdditionalFoldersDlg.h"
#include "web/HtmlExport.h"

namespace {

/// A box of the page and the export's setting it shows.
struct ObjectsPageBox
{
    int nID;
    // A pointer to a member, not to a value: it is combined with whichever export module the
    // document has at the time.
    bool CHtmlExport::*pSetting;
};

// Loading and storing both walk this table, so a new kind of object needs a line here and no
// further code.
constexpr ObjectsPageBox kObjectsPageBoxes[] = {
    {IDC_WEB_WIZ_TEXT_NOTES, &CHtmlExport::m_bIncludeTextNotes},
    {IDC_WEB_WIZ_BRANCH_PICTURES, &CHtmlExport::m_bIncludeBranchPictures},
    {IDC_WEB_WIZ_FLOATING_PICTURES, &CHtmlExport::m_bIncludeFloatingPictures},
    {IDC_WEB_WIZ_FLOATING_COMMENTS, &CHtmlExport::m_bIncludeFloatingComments},
    {IDC_WEB_WIZ_COMMENTS, &CHtmlExport::m_bIncludeComments},
    {IDC_WEB_WIZ_BRANCH_RELATIONS, &CHtmlExport::m_bIncludeBranchRelations},
    {IDC_WEB_WIZ_PICTURES, &CHtmlExport::m_bIncludePictures},
    {IDC_WEB_WIZ_VIDEOS, &CHtmlExport::m_bIncludeVideos},
    {IDC_WEB_WIZ_SOUNDS, &CHtmlExport::m_bIncludeSounds},
    {IDC_WEB_WIZ_FLASH, &CHtmlExport::m_bIncludeFlashFiles},
    {IDC_WEB_WIZ_BUTTONS, &CHtmlExport::m_bIncludeButtons},
    {IDC_WEB_WIZ_HYPERLINKS, &CHtmlExport::m_bIncludeHypertext},
    {IDC_WEB_WIZ_TEXT_DOCUMENTS, &CHtmlExport::m_bIncludeTextDocuments},
};

/// The same boxes for the presentation export's settings.
struct ObjectsPagePx8Box
{
    int nID;
    bool CPx8Export::*pSetting;
};

// A separate table is needed because a pointer to a member is bound to its class. The box ids
// repeat those of the web table, so a kind offered in both modes needs a line in each.
constexpr ObjectsPagePx8Box kObjectsPagePx8Boxes[] = {
    {IDC_WEB_WIZ_TEXT_NOTES, &CPx8Export::m_bIncludeTextNotes},
    {IDC_WEB_WIZ_BRANCH_PICTURES, &CPx8Export::m_bIncludeBranchPictures},
    {IDC_WEB_WIZ_FLOATING_PICTURES, &CPx8Export::m_bIncludeFloatingPictures},
    {IDC_WEB_WIZ_FLOATING_COMMENTS, &CPx8Export::m_bIncludeFloatingComments},
    {IDC_WEB_WIZ_COMMENTS, &CPx8Export::m_bIncludeComments},
    {IDC_WEB_WIZ_BRANCH_RELATIONS, &CPx8Export::m_bIncludeBranchRelations},
    {IDC_WEB_WIZ_PICTURES, &CPx8Export::m_bIncludePictures},
    {IDC_WEB_WIZ_VIDEOS, &CPx8Export::m_bIncludeVideos},
    {IDC_WEB_WIZ_SOUNDS, &CPx8Export::m_bIncludeSounds},
    {IDC_WEB_WIZ_FLASH, &CPx8Export::m_bIncludeFlashFiles},
    {IDC_WEB_WIZ_BUTTONS, &CPx8Export::m_bIncludeButtons},
    {IDC_WEB_WIZ_HYPERLINKS, &CPx8Export::m_bIncludeHypertext},
    {IDC_WEB_WIZ_TEXT_DOCUMENTS, &CPx8Export::m_bIncludeTextDocuments},
};

// Looked up anew at each use, so the page keeps no module pointer that could outlive its document.
CHtmlExport* ObjectsPageExport(CMindMapBaseDoc* pDocument)
{
    return pDocument ? dynamic_cast<CHtmlExport*>(pDocument->GetExportModule("CHtmlExport", true))
                     : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CObjectsToExportWizPage, CWizPageBase)
ON_BN_CLICKED(IDC_WEB_WIZ_SELECT_FOLDERS, OnSelectFolders)
END_MESSAGE_MAP()

CObjectsToExportWizPage::CObjectsToExportWizPage(CWnd* pParent)
    : CWizPageBase(IDD_WEB_WIZ_OBJECTS, pParent)
{}

// The boxes are not filled here; SetMode does that once the mode is known.
BOOL CObjectsToExportWizPage::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    InitPageHeader(IDS_WEB_WIZ_OBJECTS);
    return TRUE;
}

// Call this after SetDocument and once the window exists: without a window the boxes are left
// alone, and without a document there is no module to read.
void CObjectsToExportWizPage::SetMode(int nMode)
{
    CWizPageBase::SetMode(nMode);
    // A presentation copies no folders beside its pages.
    if (GetSafeHwnd())
        for (int nID : {IDC_WEB_WIZ_FOLDERS_GROUP, IDC_WEB_WIZ_SELECT_FOLDERS})
            if (CWnd* pControl = GetDlgItem(nID))
                pControl->ShowWindow(nMode == MODE_PRESENTATION ? SW_HIDE : SW_SHOW);
    if (!GetSafeHwnd())
        return;
    // If the presentation module is not found, the boxes keep their former state.
    if (nMode == MODE_PRESENTATION) {
        if (CPx8Export* pPx8 = CPx8Export::FindExportModule(m_pDocument))
            for (const ObjectsPagePx8Box& box : kObjectsPagePx8Boxes)
                CheckDlgButton(box.nID, pPx8->*box.pSetting ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    // Modes outside this range have no settings here. The test relies on the map and outline modes
    // being the two ends of a continuous range.
    if (nMode < MODE_MAP || nMode > MODE_OUTLINE)
        return;
    CHtmlExport* pExport = ObjectsPageExport(m_pDocument);
    if (!pExport)
        return;
    for (const ObjectsPageBox& box : kObjectsPageBoxes)
        CheckDlgButton(box.nID, pExport->*box.pSetting ? BST_CHECKED : BST_UNCHECKED);
}

// Fails only when the module of the current mode is missing.
bool CObjectsToExportWizPage::Apply()
{
    if (m_nMode == MODE_PRESENTATION) {
        CPx8Export* pPx8 = CPx8Export::FindExportModule(m_pDocument);
        if (!pPx8)
            return false;
        // Through the module's setter, which marks the map changed, for every kind a box
        // changed: a page passed without a change leaves nothing to record.
        for (const ObjectsPagePx8Box& box : kObjectsPagePx8Boxes) {
            const bool bChecked = IsDlgButtonChecked(box.nID) == BST_CHECKED;
            if (pPx8->*box.pSetting != bChecked)
                pPx8->SetInclude(box.pSetting, bChecked);
        }
        return true;
    }
    // A mode without settings on this page counts as applied, so it does not hold up the wizard.
    if (m_nMode < MODE_MAP || m_nMode > MODE_OUTLINE)
        return true;
    CHtmlExport* pExport = ObjectsPageExport(m_pDocument);
    if (!pExport)
        return false;
    for (const ObjectsPageBox& box : kObjectsPageBoxes) {
        const bool bChecked = IsDlgButtonChecked(box.nID) == BST_CHECKED;
        // Only a box that differs is written. Passing through the page without a change leaves the
        // export as it was, not dirty.
        if (pExport->*box.pSetting != bChecked) {
            pExport->*box.pSetting = bChecked;
            pExport->SetDirty();
        }
    }
    return true;
}

// The folders need a CMindMapDoc; for another kind of document the button does nothing.
void CObjectsToExportWizPage::OnSelectFolders()
{
    auto* pDocument = dynamic_cast<CMindMapDoc*>(m_pDocument);
    if (!pDocument)
        return;
    CAdditionalFoldersDlg dialog(this);
    dialog.SetDocument(pDocument);
    if (dialog.DoModal() == IDOK)
        pDocument->SetModifiedFlag();
}
