#include "ObjectPlacementWizPage.h"

#include "document/MindMapBaseDoc.h"
#include "res/WizardRes.h"
#include "web/HtmlExport.h"

namespace {

CHtmlExport* PlacementPageExport(CMindMapBaseDoc* pDocument)
{
    return pDocument ? dynamic_cast<CHtmlExport*>(pDocument->GetExportModule("CHtmlExport", true))
                     : nullptr;
}

} // namespace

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
    if (!pExport || !GetSafeHwnd())
        return;
    const int nButton = pExport->m_nDefaultPlacement == 1   ? IDC_WEB_WIZ_LEFT
                        : pExport->m_nDefaultPlacement == 4 ? IDC_WEB_WIZ_RIGHT
                                                            : IDC_WEB_WIZ_CENTER;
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
    const int nPlacement = IsDlgButtonChecked(IDC_WEB_WIZ_LEFT)    ? 1
                           : IsDlgButtonChecked(IDC_WEB_WIZ_RIGHT) ? 4
                                                                   : 2;
    if (pExport->m_nDefaultPlacement != nPlacement) {
        pExport->m_nDefaultPlacement = nPlacement;
        pExport->SetDirty();
    }
    return true;
}
