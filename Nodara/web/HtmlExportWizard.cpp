/*
 * Runs the web export as a wizard over three page dialogs and a template generator. ModeFor picks
 * the wizard mode from the document's view and root node, and Run builds the pages, passes them to
 * the generator and waits for its result. Only IDOK changes the export's stored template and adds
 * an undo state; the selection and hover object are cleared before the wizard opens, whatever the
 * outcome.
 */
#include "HtmlExportWizard.h"

#include "designer/TemplateGeneratorDlg.h"
#include "document/MindMapDoc.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"
#include "web/ExportDesitantionWizPage.h"
#include "web/HtmlExport.h"
#include "web/ObjectPlacementWizPage.h"
#include "web/ObjectsToExportWizPage.h"

#include <NdBase/BaseNode.h>
#include <Vault/XMLStorageManager.h>

#include <platform/TypeName.h>

#include <memory>
#include <typeinfo>

int CHtmlExportWizard::ModeFor(CMindMapDoc* pDoc)
{
    if (!pDoc)
        return CWizPageBase::MODE_MAP;
    if (pDoc->GetOutlineView())
        return CWizPageBase::MODE_OUTLINE;
    CDisplayableObject* pRoot = pDoc->GetDocumentNode();
    // The comparison uses the exact run-time class, so a class derived from CTimeLineDocumentNode
    // would get MODE_MAP.
    if (pRoot && CString(platform::TypeName(typeid(*pRoot))) == "CTimeLineDocumentNode")
        return CWizPageBase::MODE_TIMELINE;
    return CWizPageBase::MODE_MAP;
}

void CHtmlExportWizard::Run(CWnd* pFrame, CMindMapDoc* pDoc)
{
    auto* pExport =
        pDoc ? dynamic_cast<CHtmlExport*>(pDoc->GetExportModule("CHtmlExport", true)) : nullptr;
    if (!pExport)
        return;
    pDoc->CSelectSet::Clear(true);
    pDoc->SetHoverObject(nullptr);
    // A map that shows its outline has no site map: the outline is the site's overview.
    pExport->m_bSiteMapAllowed = pDoc->GetOutlineView() == nullptr;
    const int nMode = ModeFor(pDoc);

    CObjectsToExportWizPage objects;
    CObjectPlacementWizPage placement;
    CExportDesitantionWizPage destination;
    objects.Create(IDD_WEB_WIZ_OBJECTS, pFrame);
    placement.Create(IDD_WEB_WIZ_PLACEMENT, pFrame);
    destination.Create(IDD_WEB_WIZ_DESTINATION, pFrame);
    objects.SetDocument(pDoc);
    placement.SetDocument(pDoc);
    destination.SetDocument(pDoc);
    CWizPageBase* pages[] = {&objects, &placement, &destination};

    // Owned here until the wizard succeeds: a cancelled run frees it on return, and release()
    // below hands it to the export.
    auto pNewTemplate = std::make_unique<CXMLStorageManager>(&pExport->GetDisplayTable());
    const INT_PTR nResult =
        RunTemplateGenerator(dynamic_cast<CBaseNode*>(pDoc->GetDocumentNode()), nMode, pages, 3,
                             pExport->GetTemplateStorage(), pNewTemplate.get());
    // The page objects live on this stack frame, so their windows must go before it returns, after
    // a cancel too.
    for (CWizPageBase* pPage : pages)
        if (pPage->GetSafeHwnd())
            pPage->DestroyWindow();
    if (nResult != IDOK)
        return;
    pExport->SetTemplateStorage(pNewTemplate.release());
    pExport->SetDirty();
    CString saved;
    saved.LoadString(IDS_WEB_SETTINGS_SAVED);
    pDoc->SaveState(saved);
}
