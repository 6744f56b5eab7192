/*
 * Carries out the frame's export and import commands and decides which of them are enabled. An
 * export starts in StartExport, which needs an active child view and its map, then passes both
 * frame and map to a starter, wizard or dialog, or first fetches the map's export module by name.
 * The Word and RTF exports with options branch off into StartAdvancedExport. The three imports
 * share another path: a new map is made from the clean template, filled from the outside source,
 * and closed again if the filling does not succeed.
 */
#include "app/ExportStarter.h"
#include "app/MainFrame.h"
#include "app/MindMapApp.h"
#include "app/ProgressDialog.h"
#include "document/MindMapDoc.h"
#include "exchange/PowerPointExportDlg.h"
#include "exchange/RtfExport.h"
#include "exchange/RtfExportDlg.h"
#include "exchange/WordExport.h"
#include "exchange/WordExportDialog.h"
#include "exchange/XMLFileBrowser.h"
#include "exchange/XMLFilterEntry.h"
#include "exchange/XMLImportJob.h"
#include "presentation/Px8ExportStarter.h"
#include "res/ShellRes.h"
#include "res/TasksRes.h"
#include "res/WordRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "tasks/MSProject.h"
#include "tasks/MSProjectImportJob.h"
#include "tasks/Outlook.h"
#include "web/HtmlExportWizard.h"

#include <NdBase/ExportModule.h>
#include <NdBase/Node.h>
#include <NdBase/TimeType.h>

#include <comdef.h>

// The commands that need no module from this method are dealt with one by one and return early;
// what is left goes through the switch. The two export button IDs and the two import IDs that
// IsExportCommand also lists have no branch here, so they end in the default case and do nothing.
void CMainFrame::StartExport(UINT nID)
{
    // Without an active child view the map counts as absent, even if GetActiveMindMapDoc could
    // still return one.
    CMindMapDoc* pDoc = GetActiveChildView() ? GetActiveMindMapDoc() : nullptr;
    if (!pDoc)
        return;
    if (nID == ID_PICTURE_EXPORT) {
        CExportStarter::PictureExport(pDoc);
        return;
    }
    if (nID == ID_WORD_ADVANCED_EXPORT || nID == ID_RTF_ADVANCED_EXPORT) {
        StartAdvancedExport(nID, pDoc);
        return;
    }
    if (nID == ID_POWERPOINT_ADVANCED_EXPORT) {
        CPowerPointExportDlg::AdvancedExport(this, pDoc);
        return;
    }
    if (nID == ID_HTML_QUICK_EXPORT) {
        CExportStarter::QuickHtmlExport(this, pDoc);
        return;
    }
    if (nID == ID_HTML_EXPORT_WIZARD) {
        CHtmlExportWizard::Run(this, pDoc);
        return;
    }
    if (nID == ID_PRESENTATION_QUICK_EXPORT) {
        CPx8ExportStarter::QuickExport(this, pDoc);
        return;
    }
    if (nID == ID_PRESENTATION_EXPORT_WIZARD) {
        CPx8ExportStarter::ExportWizard(this, pDoc);
        return;
    }
    // Module name and start function are set as a pair in each case. The default case returns, so
    // neither is null after the switch; a new quick export must set both.
    const char* pszModule = nullptr;
    void (*start)(CWnd*, CMindMapDoc*, CExportStarter::IExportEngine&) = nullptr;
    switch (nID) {
    case ID_WORD_QUICK_EXPORT:
        pszModule = "CWordExport";
        start = &CExportStarter::QuickWordExport;
        break;
    case ID_POWERPOINT_QUICK_EXPORT:
        pszModule = "CPowerPointExport";
        start = &CExportStarter::QuickPowerPointExport;
        break;
    case ID_RTF_QUICK_EXPORT:
        pszModule = "CRtfExport";
        start = &CExportStarter::QuickRtfExport;
        break;
    default:
        return;
    }
    // An engine that has not joined the creator gives no module, and its command does nothing.
    auto* pEngine =
        dynamic_cast<CExportStarter::IExportEngine*>(pDoc->GetExportModule(pszModule, true));
    if (pEngine)
        start(this, pDoc, *pEngine);
}

void CMainFrame::StartAdvancedExport(UINT nID, CMindMapDoc* pDoc)
{
    // Any ID other than the Word one is treated as RTF. At most one of the two typed pointers is
    // set, so the later test of pWord alone picks the branch, and pRtf is known to be valid after
    // it.
    const bool bWord = nID == ID_WORD_ADVANCED_EXPORT;
    CExportModule* pModule = pDoc->GetExportModule(bWord ? "CWordExport" : "CRtfExport", true);
    auto* pWord = bWord ? dynamic_cast<CWordExport*>(pModule) : nullptr;
    auto* pRtf = bWord ? nullptr : dynamic_cast<CRtfExport*>(pModule);
    if (!pWord && !pRtf)
        return;
    // Runs before any dialog opens; a null node ends the export with the module's settings
    // untouched.
    CNode* pNode = CExportStarter::PrepareExport(this, pDoc);
    if (!pNode)
        return;
    // Only a map view can give the map's picture.
    const bool bMapImage = FindEnabledView(RUNTIME_CLASS(CMindMapView)) != nullptr;
    if (pWord) {
        pWord->m_bMapImageAllowed = bMapImage;
        pWord->SetExportNode(pNode);
        // A template path whose attributes cannot be read, for instance because the file was moved
        // or deleted, is replaced by the stock template before the dialog shows it. No separator
        // is added, so the stored ResourcePath has to end with one: "C:\Res\" gives
        // "C:\Res\Word/Template 1_word.dot".
        if (::GetFileAttributesA(pWord->GetTemplateFile()) == INVALID_FILE_ATTRIBUTES)
            pWord->SetTemplateFile(AfxGetApp()->GetProfileString("Options", "ResourcePath", "")
                                   + "Word/Template 1_word.dot");
        CWordExportDialog dialog(pWord, pNode, this);
        if (dialog.DoModal() != IDOK)
            return;
        // Reached only after OK, so a cancelled dialog records no state in the map. It comes
        // before the export runs, so the record does not depend on how the export ends.
        pDoc->SaveState(pDoc->GetAppString(IDS_WORD_SETTINGS_SAVED));
        dialog.RunExport(this);
        return;
    }
    pRtf->m_bMapImageAllowed = bMapImage;
    pRtf->SetExportNode(pNode);
    // The qualified call takes the title from CDocument itself, even where CMindMapDoc has a
    // GetTitle of its own.
    CRtfExportDlg dialog(pRtf, pDoc->CDocument::GetTitle(), this);
    if (dialog.DoModal() == IDOK)
        dialog.RunExport(this);
}

// Lists the same IDs as IsExportCommandEnabled. An ID added only here would be recognised but stay
// disabled, because the other switch answers false by default.
bool CMainFrame::IsExportCommand(UINT nID)
{
    switch (nID) {
    case ID_HTML_QUICK_EXPORT:
    case ID_HTML_EXPORT_WIZARD:
    case ID_WORD_QUICK_EXPORT:
    case ID_WORD_ADVANCED_EXPORT:
    case ID_WORD_EXPORT_BUTTON:
    case ID_POWERPOINT_QUICK_EXPORT:
    case ID_POWERPOINT_ADVANCED_EXPORT:
    case ID_POWERPOINT_EXPORT_BUTTON:
    case ID_RTF_QUICK_EXPORT:
    case ID_RTF_ADVANCED_EXPORT:
    case ID_PICTURE_EXPORT:
    case ID_WORD_IMPORT:
    case ID_PRESENTATION_QUICK_EXPORT:
    case ID_PRESENTATION_EXPORT_WIZARD:
    case ID_PRESENTATION_IMPORT:
        return true;
    default:
        return false;
    }
}

// Works from the passed state alone and asks neither the frame nor the map. The rules differ on
// purpose of the command: both imports ignore the view and the time line, RTF needs no active
// view, and the picture export looks at bMapOrGanttView instead of bViewActive.
bool CMainFrame::IsExportCommandEnabled(UINT nID, const ExportCommandState& state)
{
    // Word 8 and older cannot take the documents the export writes.
    constexpr int kFirstOfficeVersion = 9;
    // Tests one bit of the mask. With nEngines 5 (Word 1 plus RTF 4), kRtfEngine gives 5 & 4 = 4,
    // true, and kPowerPointEngine gives 5 & 2 = 0, false.
    const auto has = [&state](ExportEngine engine) { return (state.nEngines & engine) != 0; };
    switch (nID) {
    case ID_HTML_QUICK_EXPORT:
    case ID_HTML_EXPORT_WIZARD:
        return state.bViewActive && has(kHtmlEngine);
    case ID_WORD_QUICK_EXPORT:
    case ID_WORD_ADVANCED_EXPORT:
    case ID_WORD_EXPORT_BUTTON:
        // Version 8 fails and 9 passes; 0, meaning not installed, fails the same comparison and
        // needs no test of its own.
        return !state.bTimeLineMap && state.bViewActive && state.nWordVersion >= kFirstOfficeVersion
               && has(kWordEngine);
    case ID_POWERPOINT_QUICK_EXPORT:
    case ID_POWERPOINT_ADVANCED_EXPORT:
    case ID_POWERPOINT_EXPORT_BUTTON:
        return !state.bTimeLineMap && state.bViewActive
               && state.nPowerPointVersion >= kFirstOfficeVersion && has(kPowerPointEngine);
    case ID_RTF_QUICK_EXPORT:
    case ID_RTF_ADVANCED_EXPORT:
        return !state.bTimeLineMap && has(kRtfEngine);
    case ID_PICTURE_EXPORT:
        return state.bMapOrGanttView && has(kPictureEngine);
    case ID_WORD_IMPORT:
        return state.nWordVersion >= kFirstOfficeVersion && has(kWordEngine);
    case ID_PRESENTATION_QUICK_EXPORT:
    case ID_PRESENTATION_EXPORT_WIZARD:
        return state.bViewActive && has(kPresentationEngine);
    case ID_PRESENTATION_IMPORT:
        return has(kPresentationEngine);
    default:
        return false;
    }
}

void CMainFrame::OnUpdateMSProjectImport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CMSProject::IsProjectAvailable());
}

// The file is chosen before the new map is made, so cancelling the file dialog leaves no empty map
// behind.
void CMainFrame::OnMSProjectImport()
{
    auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
    if (!pApp || !pApp->m_pDocManager)
        return;
    CString filter;
    filter.LoadString(IDS_MSPROJECT_FILTER);
    CFileDialog dialog(TRUE, ".mpp", nullptr, OFN_HIDEREADONLY, filter, this);
    // Preselects the filter; it has to be set before DoModal, which reads the structure.
    dialog.m_ofn.nFilterIndex = CMSProject::kProjectXmlFilter;
    if (dialog.DoModal() != IDOK)
        return;
    // The template must be set before OnFileNew, which makes the map from it. OnFileNew returns
    // nothing, so the new map is picked up as the active one afterwards.
    pApp->SetNewDocumentTemplate(pApp->GetProfileString("Options", "TemplatePath", "")
                                 + "Clean Mindmap.ndt");
    pApp->m_pDocManager->OnFileNew();
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    if (!pDocument)
        return;
    // Keeps the import's many changes out of the undo list. Undo comes back only on the success
    // path, since otherwise the map is closed.
    pDocument->EnableUndo(false);
    bool bImported = false;
    bool bFailed = false;
    {
        // The views draw the map once it is whole, when the job is gone.
        CMSProjectImportJob job(pDocument, dialog.GetPathName());
        CString description;
        description.LoadString(IDS_MSPROJECT_IMPORTING);
        job.SetProgressDescription(description);
        CProgressDialog progress(&job);
        progress.DoModal();
        // Both outcomes are copied out here because the job and the dialog end with this block.
        // Result 0 is success; any other result without HasFailed closes the map with no error
        // message.
        bImported = progress.GetResult() == 0;
        bFailed = job.HasFailed();
    }
    if (bFailed)
        AfxMessageBox(IDS_MSPROJECT_IMPORT_FAILED, MB_ICONERROR);
    if (!bImported) {
        pDocument->OnCloseDocument();
        return;
    }
    pDocument->UpdateAllViews(nullptr);
    // Follows the user's option, with undo on when nothing is stored, instead of simply switching
    // it back on.
    pDocument->EnableUndo(pApp->GetProfileInt("Options", "UndoEnabled", 1) != 0);
    CFrameWnd* pFrame = GetActiveFrame();
    // The switch to the Gantt view is posted, so it runs when messages are next pumped, which can
    // be while the completion message is still open.
    if (CView* pView = pFrame ? pFrame->GetActiveView() : nullptr)
        pView->PostMessage(WM_COMMAND, ID_VIEW_AS_GANTT, 0);
    SetForegroundWindow();
    AfxMessageBox(IDS_MSPROJECT_IMPORT_COMPLETE, MB_ICONINFORMATION);
}

void CMainFrame::OnUpdateOutlookImport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(COutlook::IsOutlookAvailable());
}

void CMainFrame::OnOutlookImport()
{
    auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
    if (!pApp || !pApp->m_pDocManager)
        return;
    pApp->SetNewDocumentTemplate(pApp->GetProfileString("Options", "TemplatePath", "")
                                 + "Clean Mindmap.ndt");
    pApp->m_pDocManager->OnFileNew();
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    if (!pDocument)
        return;
    // The task management time type is put in place before the import fills the map; if it cannot
    // be created, the import goes on with the type the map already has.
    if (auto* pType =
            pDocument->CreateTypedObject<CTimeType>("CTimeTypeTaskManagement", ID_NULL_OBJECT))
        pDocument->SetTimeType(pType);
    if (!CMapCommands::ImportOutlook(*pDocument)) {
        // What a cancelled or refused import left of the new map is nobody's to save.
        pDocument->SetModifiedFlag(FALSE);
        pDocument->OnCloseDocument();
        return;
    }
    pDocument->UpdateAllViews(nullptr);
    AfxMessageBox(IDS_OUTLOOK_IMPORT_COMPLETE, MB_ICONINFORMATION);
}

void CMainFrame::OnXmlImport()
{
    auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
    if (!pApp || !pApp->m_pDocManager)
        return;
    CXMLFileBrowser dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, this);
    if (dialog.DoModal() != IDOK)
        return;
    CString path = dialog.GetPathName();
    const CString converter = dialog.GetSelectedConverter();
    // Stays empty unless a converter ran, which is how the end of the method knows whether there
    // is a file to delete.
    CString converted;
    if (!converter.IsEmpty()) {
        converted = RunXmlConverter(converter, path);
        if (converted.IsEmpty()) {
            AfxMessageBox(IDS_XML_IMPORT_FAILED, MB_ICONERROR);
            return;
        }
        path = converted;
    }
    pApp->SetNewDocumentTemplate(pApp->GetProfileString("Options", "TemplatePath", "")
                                 + "Clean Mindmap.ndt");
    pApp->m_pDocManager->OnFileNew();
    // A missing map skips the import but does not return, so the converted file is still removed
    // below.
    if (CMindMapDoc* pDocument = GetActiveMindMapDoc()) {
        CXMLImportJob job(pDocument, path, dialog.GetSelectedXsl());
        CString description;
        description.LoadString(IDS_XML_IMPORTING);
        job.SetProgressDescription(description);
        CProgressDialog progress(&job);
        progress.DoModal();
        // The Gantt view is opened only if the imported map ends up with the project management
        // time type; other maps keep the view they opened in.
        if (progress.GetResult() == 0) {
            CTimeType* pType = pDocument->GetTimeType();
            CFrameWnd* pFrame = GetActiveFrame();
            CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
            if (pType && pType->GetType() == "CTimeTypeProjectManagement" && pView)
                pView->PostMessage(WM_COMMAND, ID_VIEW_AS_GANTT, 0);
        } else {
            // A cancelled import closes the map without the error message.
            if (!job.WasCancelled())
                AfxMessageBox(IDS_XML_IMPORT_FAILED, MB_ICONERROR);
            pDocument->OnCloseDocument();
        }
    }
    // Deletes only the converter's output, never the file the user picked. The job that was given
    // this path has been destroyed by now.
    if (!converted.IsEmpty())
        DeleteFile(converted);
}
