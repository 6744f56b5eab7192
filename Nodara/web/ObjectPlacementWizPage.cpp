/*
 * Shows and stores the default placement of objects on exported pages, and starts their manual
 * placement. The setting lives in the document's CHtmlExport module: SetDocument and SetMode load
 * it into the radio buttons, and Apply writes it back. OnPlaceObjects converts the wizard's
 * template into pages and runs the placement dialog on them.
 */
#include "ObjectPlacementWizPage.h"

#include "document/MindMapBaseDoc.h"
#include "res/WizardRes.h"
#include "web/DialogObjectPlacement.h"
#include "web/HtmlExport.h"
#include "web/HtmlPageGenerator.h"
#include "web/HtmlTemplateConversion.h"

#include <NdBase/Node.h>
#include <Pagedefs/PageDef.h>
#include <Vault/XMLStorageManager.h>

namespace {

// Null without a document or when the module has another type; callers test for it.
CHtmlExport* PlacementPageExport(CMindMapBaseDoc* pDocument)
{
    return pDocument ? dynamic_cast<CHtmlExport*>(pDocument->GetExportModule("CHtmlExport", true))
                     : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CObjectPlacementWizPage, CWizPageBase)
ON_BN_CLICKED(IDC_WEB_WIZ_PLACE_OBJECTS, OnPlaceObjects)
END_MESSAGE_MAP()

CObjectPlacementWizPage::CObjectPlacementWizPage(CWnd* pParent)
    : CWizPageBase(IDD_WEB_WIZ_PLACEMENT, pParent)
{}

BOOL CObjectPlacementWizPage::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    InitPageHeader(IDS_WEB_WIZ_PLACEMENT);
    return TRUE;
}

void CObjectPlacementWizPage::SetDocument(CMindMapBaseDoc* pDocument)
{
    m_pDocument = pDocument;
    CHtmlExport* pExport = PlacementPageExport(pDocument);
    // Before the window exists only the pointer is kept; a later SetMode comes back here to set
    // the buttons.
    if (!pExport || !GetSafeHwnd())
        return;
    const int nButton = pExport->m_nDefaultPlacement == 1   ? IDC_WEB_WIZ_LEFT
                        : pExport->m_nDefaultPlacement == 4 ? IDC_WEB_WIZ_RIGHT
                                                            : IDC_WEB_WIZ_CENTER;
    // The buttons in this id range are cleared before one is checked, so the id of the right
    // button must lie between the other two.
    CheckRadioButton(IDC_WEB_WIZ_LEFT, IDC_WEB_WIZ_CENTER, nButton);
}

void CObjectPlacementWizPage::SetMode(int nMode)
{
    CWizPageBase::SetMode(nMode);
    SetDocument(m_pDocument);
}

bool CObjectPlacementWizPage::Apply()
{
    CHtmlExport* pExport = PlacementPageExport(m_pDocument);
    if (!pExport)
        return false;
    const int nPlacement = CheckedPlacement();
    // An unchanged choice does not mark the export dirty.
    if (pExport->m_nDefaultPlacement != nPlacement) {
        pExport->m_nDefaultPlacement = nPlacement;
        pExport->SetDirty();
    }
    return true;
}

int CObjectPlacementWizPage::CheckedPlacement() const
{
    return IsDlgButtonChecked(IDC_WEB_WIZ_LEFT) ? 1 : IsDlgButtonChecked(IDC_WEB_WIZ_RIGHT) ? 4 : 2;
}

void CObjectPlacementWizPage::OnPlaceObjects()
{
    CHtmlExport* pExport = PlacementPageExport(m_pDocument);
    if (!pExport)
        return;
    // Set before the template is converted, so the export counts as changed even if the conversion
    // yields nothing.
    pExport->SetDirty();
    if (!m_pStorageManager)
        return;
    CHtmlTemplateConversion conversion;
    CHtmlPageGenerator* pHtmlRoot = conversion.Convert(m_pStorageManager);
    if (!pHtmlRoot)
        return;
    pExport->SetPageDefinitionGenerator(pHtmlRoot);
    CPageDef* pPage = pHtmlRoot->GetPage();
    CDialogObjectPlacement dialog(this);
    dialog.SetPageWidth(pPage ? pPage->GetWidth() : 800);
    const int nPlacement = CheckedPlacement();
    // Stored before the dialog opens and kept however it is closed, since DoModal's result is not
    // read.
    pExport->m_nDefaultPlacement = nPlacement;
    dialog.SetDefaultPlacement(nPlacement);
    dialog.SetOnlyUpdated(IsDlgButtonChecked(IDC_WEB_WIZ_ONLY_UPDATED) == BST_CHECKED);
    dialog.SetRootNode(m_pRootNode);
    dialog.SetExport(pExport);
    // The dialog lets go of the converted template when it closes.
    dialog.DoModal();
}
