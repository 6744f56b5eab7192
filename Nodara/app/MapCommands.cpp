/*
 * Carries out the menu commands of the active map that need dialogs, Outlook, the project program
 * or the shell. OnCmdMsg asks m_activeDocument for the map whenever a message arrives and keeps it
 * in m_pDocument while the message map runs. The handlers reach it through Document(), which
 * dereferences that pointer unchecked, so they may run only inside such a call. The two static
 * imports stand apart: they fill the map passed to them and use none of this state.
 */
#include "app/MapCommands.h"

#include "app/DocPropertiesDlg.h"
#include "app/HtmlProjectReports.h"
#include "app/ProgressDialog.h"
#include "app/SetPasswordDlg.h"
#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLFileBrowser.h"
#include "exchange/XMLFilterEntry.h"
#include "res/DocumentRes.h"
#include "res/ShellRes.h"
#include "res/TasksRes.h"
#include "res/resource.h"
#include "tasks/MSProject.h"
#include "tasks/OutlookExport.h"
#include "tasks/OutlookExportContainer.h"
#include "tasks/OutlookExportDlg.h"
#include "tasks/OutlookImport.h"
#include "tasks/OutlookImportJob.h"
#include "tasks/OutlookSyncDlg.h"
#include "tasks/OutlookSynchronize.h"

#include <Speller/SelectLanguageDlg.h>
#include <Speller/TvSe.h>
#include <winext/EDialog.h>
#include <winext/EFileDialog.h>

#include <comdef.h>
#include <shellapi.h>

#include <utility>

// Commands listed without an update handler need no more than an active map: the framework enables
// them as soon as OnCmdMsg lets their message through.
BEGIN_MESSAGE_MAP(CMapCommands, CCmdTarget)
ON_COMMAND(ID_XML_EXPORT, OnXmlExport)
ON_COMMAND(ID_MSPROJECT_EXPORT, OnMSProjectExport)
ON_UPDATE_COMMAND_UI(ID_MSPROJECT_EXPORT, OnUpdateMSProjectExport)
ON_COMMAND(ID_OUTLOOK_EXPORT, OnOutlookExport)
ON_UPDATE_COMMAND_UI(ID_OUTLOOK_EXPORT, OnUpdateOutlookExport)
ON_COMMAND(ID_OUTLOOK_SYNCHRONIZE, OnOutlookSynchronize)
ON_UPDATE_COMMAND_UI(ID_OUTLOOK_SYNCHRONIZE, OnUpdateOutlookSynchronize)
ON_COMMAND(ID_DOC_PROPERTIES, OnDocProperties)
ON_COMMAND(ID_SET_PASSWORD, OnSetPassword)
ON_COMMAND(ID_SPELLING_LANGUAGE, OnSpellingLanguage)
ON_COMMAND(ID_HTML_PROJECT_REPORTS, OnHtmlProjectReports)
END_MESSAGE_MAP()

namespace {

// Called around Outlook work, when another program's window may be in front. Does nothing without
// a main window.
void MapCommandsActivateMain()
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SetForegroundWindow();
}

} // namespace

CMapCommands::CMapCommands(std::function<CMindMapDoc*()> activeDocument)
    : m_activeDocument(std::move(activeDocument))
{}

BOOL CMapCommands::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMindMapDoc* pDocument = m_activeDocument ? m_activeDocument() : nullptr;
    if (!pDocument)
        return FALSE;
    // A command may run a dialog whose messages route here again for another map.
    struct Restore
    {
        // The slot is a reference to m_pDocument itself, so the destructor puts the outer map back
        // on every way out, an exception included. With a command running for map A and a nested
        // message for map B, the member goes A, B, A; after the outermost call it is null again.
        CMindMapDoc*& slot;
        CMindMapDoc* pOuter;
        ~Restore() { slot = pOuter; }
    } restore{m_pDocument, std::exchange(m_pDocument, pDocument)};
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMapCommands::OnDocProperties()
{
    CView* pParent = nullptr;
    // Stops at the first view that has a window and is enabled, since a disabled one is already
    // blocked by another dialog. The parent stays null when no view qualifies.
    for (POSITION position = Document().GetFirstViewPosition(); position && !pParent;) {
        CView* pView = Document().GetNextView(position);
        if (pView && pView->GetSafeHwnd() && pView->IsWindowEnabled())
            pParent = pView;
    }
    CDocPropertiesDlg dialog(&Document(), pParent);
    dialog.DoModal();
}

void CMapCommands::OnSetPassword()
{
    CSetPasswordDlg dialog(GetDocumentApp().GetMainWnd());
    // The dialog starts from the current password. Cancelling leaves both the password and the
    // modified flag as they were.
    dialog.m_strPassword = Document().GetPassword();
    if (dialog.DoModal() != IDOK)
        return;
    Document().SetModifiedFlag(TRUE);
    Document().NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
    Document().SetPassword(dialog.m_strPassword);
}

void CMapCommands::OnSpellingLanguage()
{
    CWnd* pView = Document().GetFirstEnabledView();
    // The front end carries the language both ways: it starts with the map's index, the dialog
    // works on it, and the new index is read back from it after OK.
    CTvSe frontEnd(Document().GetLanguage());
    CSelectLanguageDlg dialog(&frontEnd, pView);
    if (dialog.DoModal() != IDOK)
        return;
    const int nLanguage = frontEnd.GetCurrentLanguageIndex();
    // Choosing the language the map already has must not mark it as modified or start a recheck.
    if (nLanguage == Document().GetLanguage())
        return;
    Document().SetLanguage(nLanguage);
    Document().SetModifiedFlag();
    // The dialog's own notice goes to the window that owns it, not necessarily the view: the
    // view re-marks the map's texts in the new language on this one.
    constexpr UINT kMapCommandsSpellingRecheck = WM_APP + 5006;
    if (pView && pView->GetSafeHwnd())
        pView->PostMessage(kMapCommandsSpellingRecheck);
}

void CMapCommands::OnHtmlProjectReports()
{
    CHtmlProjectReports(&Document()).Run();
}

void CMapCommands::OnXmlExport()
{
    CXMLFileBrowser dialog(FALSE, ".xml", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    bool bWritten = false;
    // A false result and a COM failure end the same way: bWritten stays false and the command
    // stops without the completion question.
    try {
        CXMLExport writer(&Document());
        bWritten = writer.ExportDocument(path, dialog.GetSelectedXsl());
    } catch (const _com_error&) {
        // A library failure leaves nothing to offer; the file is not there to show.
        bWritten = false;
    }
    if (!bWritten)
        return;
    CString question;
    question.Format("%s.\n%s", Document().LoadResourceString(IDS_EXPORT_COMPLETE).GetString(),
                    Document().LoadResourceString(IDS_OPEN_EXPORT_FOLDER).GetString());
    if (GetDocumentApp().ShowMessage(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CWnd* pMain = AfxGetMainWnd();
    // Explorer's /select switch opens the folder with the exported file highlighted instead of
    // opening the file.
    ShellExecute(pMain ? pMain->GetSafeHwnd() : nullptr, "open", "explorer.exe", "/select," + path,
                 nullptr, SW_SHOWNORMAL);
}

void CMapCommands::OnUpdateMSProjectExport(CCmdUI* pCmdUI)
{
    // The project is tested first, so a map without one never leads to the question whether the
    // project program is available.
    pCmdUI->Enable(Document().GetProject() != nullptr && CMSProject::IsProjectAvailable());
}

void CMapCommands::OnMSProjectExport()
{
    EFileDialog dialog(FALSE, IDF_MSPROJECT_EXPORT,
                       CMSProject::ExportFileName(Document().CDocument::GetTitle()),
                       AfxGetMainWnd());
    dialog.m_ofn.nFilterIndex = CMSProject::kProjectXmlFilter;
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    {
        // Opening the target for writing shows early whether it is locked or not writable, before
        // the project program is involved. The empty probe file is closed and deleted again, so
        // the export starts with nothing at that path.
        CFile test;
        if (!test.Open(path, CFile::modeCreate | CFile::modeWrite)) {
            CString message;
            message.Format(Document().LoadResourceString(IDS_FILE_IN_USE), path.GetString());
            GetDocumentApp().ShowMessage(message, MB_ICONERROR);
            return;
        }
        test.Close();
        DeleteFile(path);
    }
    char folder[MAX_PATH] = {};
    GetTempPath(MAX_PATH, folder);
    CString xmlPath(folder);
    // A separator is added only when the folder lacks one: "/tmp" becomes "/tmp/" and then
    // "/tmp/nd~tmp.xml". An empty folder stays empty, which leaves a relative name.
    if (!xmlPath.IsEmpty() && xmlPath.Right(1) != "/")
        xmlPath += "/";
    xmlPath += "nd~tmp.xml";
    CMSProject project;
    try {
        // Three results are told apart: success, a failure that Export has already shown to the
        // user, and a silent one that still needs a message here.
        if (project.Export(Document(), path, xmlPath, XmlFilterFolder(false) + "Project XML.xsl"))
            GetDocumentApp().ShowMessage(
                Document().LoadResourceString(IDS_MSPROJECT_EXPORT_COMPLETE), MB_ICONINFORMATION);
        else if (!project.HasReportedFailure())
            GetDocumentApp().ShowMessage(Document().LoadResourceString(IDS_MSPROJECT_NOT_OPENED),
                                         MB_ICONERROR);
    } catch (const _com_error&) {
        GetDocumentApp().ShowMessage(Document().LoadResourceString(IDS_MSPROJECT_NOT_OPENED),
                                     MB_ICONERROR);
    }
}

void CMapCommands::OnUpdateOutlookExport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(COutlook::IsOutlookAvailable());
}

void CMapCommands::OnOutlookExport()
{
    // The container marks a map that has been exported before. In this box IDCANCEL means
    // synchronising with that export; any other answer goes on to a fresh one.
    if (Document().HasContainer("COutlookExportContainer")) {
        EDialog ask(IDD_OUTLOOK_EXPORTED, AfxGetMainWnd(), IDC_OUTLOOK_HELP, 84);
        if (ask.DoModal() == IDCANCEL) {
            OnOutlookSynchronize();
            return;
        }
    }
    CString file;
    {
        COutlookExport exporter(&Document());
        if (!exporter.Connect())
            return;
        CComPtr<Outlook::MAPIFolder> pFolder = exporter.PickTaskFolder();
        // Activation comes before the test, so the program returns to the front whether or not a
        // folder was picked.
        MapCommandsActivateMain();
        if (!pFolder)
            return;
        COutlookExportDlg dialog(AfxGetMainWnd());
        if (dialog.DoModal() != IDOK)
            return;
        exporter.m_bIncludeWithoutDates = dialog.m_bIncludeWithoutDates != FALSE;
        exporter.ExportAll(pFolder);
        // The folder's file has to be read while the connection is open; only the text outlives
        // the block.
        file = COutlook::GetFolderFile(pFolder);
    } // the task list is written as the connection goes, before the user is told it is complete
    GetDocumentApp().ShowMessage(COutlookExport::CompleteText(file), MB_ICONINFORMATION);
    // The undo step is recorded once the export has finished, so the early returns above leave no
    // entry.
    if (Document().IsUndoEnabled())
        Document().SaveState(Document().GetAppString(IDS_OUTLOOK_EXPORT_SETTINGS));
    MapCommandsActivateMain();
}

void CMapCommands::OnUpdateOutlookSynchronize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(COutlook::IsOutlookAvailable()
                   && Document().HasContainer("COutlookExportContainer"));
}

void CMapCommands::OnOutlookSynchronize()
{
    // Without an export container there is nothing to match the tasks against, so the command ends
    // quietly.
    COutlookExportContainer* pContainer = COutlookExport::GetExportContainer(&Document());
    if (!pContainer)
        return;
    COutlookSyncDlg dialog(pContainer, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    {
        COutlookSynchronize synchronizer(&Document());
        if (!synchronizer.Connect())
            return;
        // The folder of the last export is looked up by its stored path first. The user is asked
        // only if it can't be found, for example after being renamed.
        CComPtr<Outlook::MAPIFolder> pFolder =
            synchronizer.FindFolderByPath(pContainer->m_exportFolder);
        if (!pFolder)
            pFolder = synchronizer.PickTaskFolder();
        if (!pFolder)
            return;
        synchronizer.Synchronize(pFolder);
    } // the task list is written as the connection goes, before the user is told it is done
    Document().UpdateDirtyObjects();
    // A null sender makes MFC notify all views of the map, leaving none out.
    Document().UpdateAllViews(nullptr);
    MapCommandsActivateMain();
    if (Document().IsUndoEnabled())
        Document().SaveState(Document().GetAppString(IDS_OUTLOOK_SYNCHRONIZE));
    GetDocumentApp().ShowMessage(Document().LoadResourceString(IDS_OUTLOOK_SYNC_COMPLETE),
                                 MB_ICONINFORMATION);
}

int CMapCommands::ImportMSProject(CMindMapDoc& document, CString path)
{
    // Nothing is caught here, so a COM failure in Import travels on to the caller.
    CMSProject project;
    return project.Import(document, path);
}

bool CMapCommands::ImportOutlook(CMindMapDoc& document)
{
    COutlookImport importer(&document);
    if (!importer.Connect())
        return false;
    CComPtr<Outlook::MAPIFolder> pFolder = importer.PickTaskFolder();
    if (!pFolder)
        return false;
    bool bImported = false;
    {
        // The views draw the map once it is whole, when the job is gone.
        COutlookImportJob job(&document, importer, pFolder);
        job.SetProgressDescription(document.LoadResourceString(IDS_OUTLOOK_IMPORTING));
        CProgressDialog progress(&job);
        // The modal loop runs until the job ends, and only a result of 0 counts as a complete
        // import. Job and progress dialog are gone before the code below touches the map.
        progress.DoModal();
        bImported = progress.GetResult() == 0;
    }
    // Undo is set from the user's option, on by default, and this happens even when the import was
    // cancelled.
    document.EnableUndo(GetDocumentApp().GetProfileInt("Options", "UndoEnabled", 1) != 0);
    // The zoom is posted, not sent, so it runs from the message loop after this method has
    // returned.
    if (CView* pView = document.GetMapView())
        pView->PostMessage(WM_COMMAND, ID_ZOOM_FIT, 0);
    MapCommandsActivateMain();
    if (bImported) {
        document.SetModifiedFlag(TRUE);
        document.RefreshTitle(); // named after its first main topic, "Tasks"
    }
    return bImported;
}
