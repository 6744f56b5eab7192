#pragma once

#include "web/DialogImageExport.h"

#include <afxwin.h>

class CMindMapDoc;
class CNode;
class CProgressHandler;

/// How the frame prepares the Word, PowerPoint and RTF exports, starts them and reports their
/// outcome. The engines do the writing; each offers the frame what it drives of it.
class CExportStarter
{
public:
    /// What the frame drives of an export module.
    class IExportEngine
    {
    public:
        virtual ~IExportEngine() = default;
        virtual void SetExportNode(CNode* pNode) = 0;
        /// The folder of the last target; empty when there was none.
        virtual CString GetTargetFolder() = 0;
        virtual void SetTarget(const CString& path) = 0;
        /// Asks the user for the target file; empty when cancelled.
        virtual CString AskTarget(CWnd* pParent) = 0;
        virtual CString GetTemplateFile() = 0;
        virtual void SetTemplateFile(const CString& path) = 0;
        /// The job the progress dialog runs.
        virtual CProgressHandler& GetJob() = 0;
    };

    /// Clears the selection and the hover, then picks the main node to export: the only one,
    /// or the one chosen when the map has several. Null ends the export.
    static CNode* PrepareExport(CWnd* pFrame, CMindMapDoc* pDoc);

    /// The RTF file proposed for a document title: "Ideas.ndp*" gives "Ideas.rtf".
    static CString RtfFileName(const CString& title);

    static void QuickWordExport(CWnd* pFrame, CMindMapDoc* pDoc, IExportEngine& engine);
    static void QuickPowerPointExport(CWnd* pFrame, CMindMapDoc* pDoc, IExportEngine& engine);
    /// Asks for the file again while the chosen one is held open by another program.
    static void QuickRtfExport(CWnd* pFrame, CMindMapDoc* pDoc, IExportEngine& engine);
    /// The quick web export: the main node picked, then the quick export dialog; a template
    /// used from the last export is kept as the next one's, with an undo state.
    static void QuickHtmlExport(CWnd* pFrame, CMindMapDoc* pDoc);
    /// The picture export of the whole map, named after the map's file.
    static void PictureExport(CMindMapDoc* pDoc);
    /// The map's Gantt grid and chart for the picture export; empty without a Gantt window.
    static CDialogImageExport::GanttSource GanttPictureSource(CMindMapDoc* pDoc);
    /// The map's file name without folder and extension; the title for a map never saved.
    static CString PictureFileTitle(const CString& pathName, const CString& title);
    /// Opens a written document with the program the desktop has for it; without one, its
    /// folder.
    static void OpenWrittenFile(CWnd* pFrame, const CString& path);

private:
    /// Runs the engine's job under the progress dialog; false when it failed or was cancelled.
    static bool RunJob(IExportEngine& engine);
    static CString RtfStartFolder(IExportEngine& engine);
};
