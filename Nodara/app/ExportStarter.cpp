/*
 * Starts a map's picture, HTML, Word, PowerPoint and RTF exports. The picture export goes straight
 * to its own dialog; the others first get the node to export from PrepareExport and stop quietly
 * without one. Word, PowerPoint and RTF then give the node to an IExportEngine, run its job behind
 * a progress dialog in RunJob and report the outcome. The engine has to be set up before RunJob,
 * as the job starts from there. The remaining helpers propose file names and folders or open the
 * finished file.
 */
#include "app/ExportStarter.h"

#include "app/MainNodeSelectDlg.h"
#include "app/ProgressDialog.h"
#include "document/IDocumentView.h"
#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "gantt/GanttOutlineGridCtrl.h"
#include "gantt/GanttOutlineView.h"
#include "res/ShellRes.h"
#include "res/WebRes.h"
#include "web/DialogImageExport.h"
#include "web/HtmlExport.h"
#include "web/HtmlQuickExportDlg.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <Tools/ProgressHandler.h>
#include <Vault/XMLStorageManager.h>

#include <afxdlgs.h>
#include <shellapi.h>
#include <shellexec.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>

namespace {

CString ExportStarterText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

// Returns null without a document or when no node results, and the callers must then stop. The
// selection and hover object are cleared even if the export is given up afterwards.
CNode* CExportStarter::PrepareExport(CWnd* pFrame, CMindMapDoc* pDoc)
{
    if (!pDoc)
        return nullptr;
    pDoc->CSelectSet::Clear(true);
    pDoc->SetHoverObject(nullptr);
    return CMainNodeSelectDlg::ChooseExportNode(pFrame,
                                                dynamic_cast<CBaseNode*>(pDoc->GetDocumentNode()));
}

CString CExportStarter::PictureFileTitle(const CString& pathName, const CString& title)
{
    // The path wins over the title, which serves only a map that has no file yet.
    CString name = pathName;
    if (name.IsEmpty()) {
        name = title;
        name.Remove('*');
    }
    // The larger index is the last separator of either kind; with none it is -1 and the whole name
    // stays. "C:\maps/plan.v2.ndp" gives "plan.v2".
    const int nSeparator = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    name = name.Mid(nSeparator + 1);
    const int nDot = name.ReverseFind('.');
    // A dot in first place does not count as an extension, so ".ndp" stays whole instead of
    // becoming empty.
    return nDot > 0 ? name.Left(nDot) : name;
}

CDialogImageExport::GanttSource CExportStarter::GanttPictureSource(CMindMapDoc* pDoc)
{
    auto* pChart = pDoc ? dynamic_cast<CGantView*>(pDoc->GetGanttView()) : nullptr;
    CGanttOutlineGridCtrl* pGrid = nullptr;
    // GetNextView moves the position on and makes it null after the last view. The walk ends at
    // the first outline view that yields a grid.
    for (POSITION position = pDoc && pChart ? pDoc->GetFirstViewPosition() : nullptr;
         position && !pGrid;) {
        CView* pView = pDoc->GetNextView(position);
        if (IDocumentView::IsKind(pView, IDocumentView::VIEW_GANTT_OUTLINE))
            if (auto* pList = dynamic_cast<CGanttOutlineView*>(pView))
                pGrid = pList->GetGanttGrid();
    }
    // The picture needs both halves, the grid and the chart. If either is missing, an empty source
    // is returned.
    if (!pChart || !pGrid || !pGrid->GetSafeHwnd())
        return {};
    CDialogImageExport::GanttSource source;
    // Both functions keep plain pointers to the chart and the grid, so the source must not be used
    // after those windows are gone.
    source.size = [pChart, pGrid] {
        // The grid prints its cells a pixel apart.
        const CSize grid = pGrid->GetTotalExtent();
        // A grid of 300 by 100 with 4 columns and 10 rows beside a chart 500 wide gives 300 + 4 +
        // 500 = 804 by 110.
        return CSize(grid.cx + pGrid->GetColumnCount() + pChart->GetChartWidth(),
                     grid.cy + pGrid->GetRowCount());
    };
    source.draw = [pChart, pGrid](CDC& dc) {
        CSize grid;
        pGrid->PrintAll(&dc, &grid);
        const CPoint origin = dc.GetViewportOrg();
        // Moves the origin right by the width PrintAll reported, so the chart starts where the
        // grid ends. The old origin is put back for the caller.
        dc.SetViewportOrg(origin.x + grid.cx, origin.y);
        CSize chart;
        pChart->DrawChartTo(&dc, &chart, 1.0f);
        dc.SetViewportOrg(origin);
    };
    return source;
}

void CExportStarter::PictureExport(CMindMapDoc* pDoc)
{
    if (!pDoc)
        return;
    pDoc->CSelectSet::Clear(true);
    pDoc->SetHoverObject(nullptr);
    CImageExport exporter;
    // Set before the dialog opens. Without a Gantt chart and grid the source passed is empty.
    exporter.GetDialog().SetGanttSource(GanttPictureSource(pDoc));
    exporter.ExportWithDialog(pDoc->GetDocumentNode(),
                              PictureFileTitle(pDoc->GetPathName(), pDoc->CDocument::GetTitle()));
}

void CExportStarter::QuickHtmlExport(CWnd* pFrame, CMindMapDoc* pDoc)
{
    CHtmlExport* pExport = CHtmlQuickExportDlg::GetHtmlExport(pDoc, "CHtmlExport");
    if (!pExport)
        return;
    // A map that shows its outline has no site map: the outline is the site's overview.
    pExport->m_bSiteMapAllowed = pDoc->GetOutlineView() == nullptr;
    CNode* pNode = PrepareExport(pFrame, pDoc);
    if (!pNode)
        return;
    // The dialog works on a separate storage, so a cancelled dialog leaves the export's present
    // template in place and this one is freed.
    auto pNewTemplate = std::make_unique<CXMLStorageManager>(&pExport->GetDisplayTable());
    int nTemplateSaved = 0;
    CHtmlQuickExportDlg dialog(pFrame, pDoc, pNode, pExport->GetTemplateStorage(),
                               pNewTemplate.get(), &nTemplateSaved);
    // OK alone is not enough: the dialog must also have reported a saved template through
    // nTemplateSaved.
    if (dialog.DoModal() != IDOK || nTemplateSaved != 1)
        return;
    // Ownership leaves the unique_ptr here. The new template is in place before the state is saved
    // below.
    pExport->SetTemplateStorage(pNewTemplate.release());
    pExport->SetDirty();
    pDoc->SaveState(ExportStarterText(IDS_WEB_SETTINGS_SAVED));
}

CString CExportStarter::RtfFileName(const CString& title)
{
    CString name = title;
    name.Remove('*');
    CString lower = name;
    lower.MakeLower();
    // The search runs on the lower-case copy and the cut on the original, so the spelling is kept:
    // "*Plan.NDP" becomes "Plan.rtf". Whatever follows the extension is dropped too.
    for (const char* pszExtension : {".ndp", ".ndt"}) {
        const int nAt = lower.Find(pszExtension);
        if (nAt >= 0) {
            name = name.Left(nAt);
            break;
        }
    }
    return name + ".rtf";
}

bool CExportStarter::RunJob(IExportEngine& engine)
{
    CProgressHandler& job = engine.GetJob();
    job.SetProgressDescription("");
    CProgressDialog progress(&job);
    progress.DoModal();
    // The job's result decides, not the value DoModal returns: a negative result is a failure, and
    // 0 counts as success.
    return progress.GetResult() >= 0;
}

void CExportStarter::QuickWordExport(CWnd* pFrame, CMindMapDoc* pDoc, IExportEngine& engine)
{
    CNode* pNode = PrepareExport(pFrame, pDoc);
    if (!pNode)
        return;
    engine.SetExportNode(pNode);
    // If the engine's template file does not exist, the one below the resource folder replaces it.
    // The parts are joined without a separator, so the stored folder has to end with one.
    if (::GetFileAttributesA(engine.GetTemplateFile()) == INVALID_FILE_ATTRIBUTES)
        engine.SetTemplateFile(AfxGetApp()->GetProfileString("Options", "ResourcePath", "")
                               + "Word/Template 1_word.dot");
    const CString target = engine.AskTarget(pFrame);
    // An empty target ends the export without a message.
    if (target.IsEmpty())
        return;
    engine.SetTarget(target);
    if (!RunJob(engine))
        AfxMessageBox(ExportStarterText(IDS_WORD_EXPORT_FAILED));
    else
        AfxMessageBox(ExportStarterText(IDS_WORD_EXPORT_COMPLETE), MB_ICONINFORMATION);
}

void CExportStarter::QuickPowerPointExport(CWnd* pFrame, CMindMapDoc* pDoc, IExportEngine& engine)
{
    CNode* pNode = PrepareExport(pFrame, pDoc);
    if (!pNode)
        return;
    // Unlike the Word and RTF exports, this one neither asks for a target nor sets one.
    engine.SetExportNode(pNode);
    if (!RunJob(engine))
        AfxMessageBox(ExportStarterText(IDS_POWERPOINT_EXPORT_FAILED));
    else
        AfxMessageBox(ExportStarterText(IDS_POWERPOINT_EXPORT_COMPLETE), MB_ICONINFORMATION);
}

CString CExportStarter::RtfStartFolder(IExportEngine& engine)
{
    // The engine's own folder comes first, then the user's documents folder, and the configured
    // temporary folder only if that lookup fails.
    CString folder = engine.GetTargetFolder();
    if (!folder.IsEmpty())
        return folder;
    char path[MAX_PATH] = {};
    if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, path)))
        folder = CString(path) + "\\";
    else
        folder = AfxGetApp()->GetProfileString("options", "TempDirectory", "c:/windows/temp/");
    char longPath[MAX_PATH] = {};
    // The call returns 0 for a path that does not exist, and the folder then stays as it was.
    if (::GetLongPathNameA(folder, longPath, MAX_PATH) > 0)
        folder = longPath;
    return folder;
}

void CExportStarter::QuickRtfExport(CWnd* pFrame, CMindMapDoc* pDoc, IExportEngine& engine)
{
    CNode* pNode = PrepareExport(pFrame, pDoc);
    if (!pNode)
        return;
    engine.SetExportNode(pNode);
    CString target;
    // Repeats until the chosen file is new or can be opened for writing; cancelling the dialog
    // leaves the whole export.
    for (;;) {
        const CString folder = RtfStartFolder(engine);
        CFileDialog dialog(FALSE, "rtf", RtfFileName(pDoc->CDocument::GetTitle()),
                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           ExportStarterText(IDS_RTF_FILTER), pFrame);
        // The structure only points at the text, so the folder must live until DoModal returns.
        dialog.m_ofn.lpstrInitialDir = folder;
        if (dialog.DoModal() != IDOK)
            return;
        target = dialog.GetPathName();
        // A file that does not exist yet cannot be in use and needs no trial opening.
        if (::GetFileAttributesA(target) == INVALID_FILE_ATTRIBUTES)
            break;
        // A word processor holding the file keeps it from being written; ask again.
        HANDLE hFile = ::CreateFileA(target, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        // Share mode 0 makes the opening fail while another program has the file open, and
        // OPEN_EXISTING keeps its content. The handle is closed at once so that the engine can
        // open the file itself.
        if (hFile != INVALID_HANDLE_VALUE) {
            ::CloseHandle(hFile);
            break;
        }
        CString message;
        message.Format(ExportStarterText(IDS_FILE_IN_USE), target.GetString());
        AfxMessageBox(message);
    }
    engine.SetTarget(target);
    if (!RunJob(engine)) {
        AfxMessageBox(ExportStarterText(IDS_RTF_EXPORT_FAILED));
        return;
    }
    if (AfxMessageBox(ExportStarterText(IDS_RTF_EXPORT_OPEN_QUESTION),
                      MB_ICONINFORMATION | MB_YESNO)
        == IDYES)
        OpenWrittenFile(pFrame, target);
}

// Tries three ways in turn: without an associated program it opens the file's folder, with a
// program found on disk it starts that with the file, and otherwise it leaves the choice to the
// shell.
void CExportStarter::OpenWrittenFile(CWnd* pFrame, const CString& path)
{
    HWND hOwner = pFrame ? pFrame->GetSafeHwnd() : nullptr;
    // The quotes keep a path with spaces together as one argument for the program.
    const CString quoted = "\"" + path + "\"";
    char program[MAX_PATH] = {};
    // FindExecutable reports success with a value above 32; an empty program name is treated as a
    // failure too.
    if (reinterpret_cast<INT_PTR>(::FindExecutableA(path, nullptr, program)) <= 32
        || program[0] == 0) {
        CString folder = path;
        // Cuts the file name off, so "C:\out\plan.rtf" opens "C:\out".
        const int nSlash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
        if (nSlash >= 0)
            folder = folder.Left(nSlash);
        ::ShellExecuteA(hOwner, "open", "explorer.exe", folder, nullptr, SW_SHOWNORMAL);
    } else if (::GetFileAttributesA(program) != INVALID_FILE_ATTRIBUTES) {
        ::ShellExecuteA(hOwner, "open", program, quoted, nullptr, SW_SHOWNORMAL);
    } else {
        // The program registered for the extension opens it.
        ::ShellExecuteA(hOwner, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
    }
}
