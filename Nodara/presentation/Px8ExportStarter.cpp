#include "presentation/Px8ExportStarter.h"

#include "app/ExportStarter.h"
#include "designer/TemplateGeneratorDlg.h"
#include "document/MindMapDoc.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8ExportDesitantionWizPage.h"
#include "presentation/Px8QuickExportDlg.h"
#include "res/PresentationRes.h"
#include "res/WizardRes.h"
#include "web/ObjectsToExportWizPage.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <Vault/XMLStorageManager.h>

#include <memory>

namespace {

void Px8StarterSaveSettings(CMindMapDoc* pDocument)
{
    CString text;
    text.LoadString(IDS_PX8_SETTINGS_SAVED);
    pDocument->SaveState(text);
}

} // namespace

void CPx8ExportStarter::QuickExport(CWnd* pFrame, CMindMapDoc* pDocument)
{
    CPx8Export* pExport = CPx8Export::FindExportModule(pDocument);
    if (!pExport)
        return;
    // Clears the selection and the highlight, and asks for the main node when there are more.
    CNode* pRoot = CExportStarter::PrepareExport(pFrame, pDocument);
    if (!pRoot)
        return;
    CPx8QuickExportDlg dialog(pFrame, pDocument, pRoot);
    const INT_PTR nResult = dialog.DoModal();
    // A dialog cancelled after it stored its choices (the template pages' question declined)
    // keeps them: they are recorded too, not left as a step without a name.
    if (nResult == IDOK || pExport->IsDirty())
        Px8StarterSaveSettings(pDocument);
}

void CPx8ExportStarter::ExportWizard(CWnd* pFrame, CMindMapDoc* pDocument)
{
    CPx8Export* pExport = CPx8Export::FindExportModule(pDocument);
    if (!pExport)
        return;
    pDocument->CSelectSet::Clear(true);
    pDocument->SetHoverObject(nullptr);
    CObjectsToExportWizPage objects;
    CPx8ExportDesitantionWizPage destination;
    objects.Create(IDD_WEB_WIZ_OBJECTS, pFrame);
    destination.Create(IDD_PX8_WIZ_DESTINATION, pFrame);
    objects.SetDocument(pDocument);
    destination.SetDocument(pDocument);
    CWizPageBase* pages[] = {&objects, &destination};
    auto pNewTemplate = std::make_unique<CXMLStorageManager>(pExport->GetTemplateTable());
    const INT_PTR nResult = RunTemplateGenerator(
        dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()), CWizPageBase::MODE_PRESENTATION,
        pages, 2, pExport->GetTemplateStorage(), pNewTemplate.get());
    for (CWizPageBase* pPage : pages)
        if (pPage->GetSafeHwnd())
            pPage->DestroyWindow();
    if (nResult == IDOK)
        pExport->SetTemplateStorage(pNewTemplate.release());
    // A cancelled wizard keeps what its pages stored on the way: that is recorded as well.
    if (nResult == IDOK || pExport->IsDirty())
        Px8StarterSaveSettings(pDocument);
}
