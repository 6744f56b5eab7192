#pragma once

#include <afxwin.h>

class CMindMapDoc;

/// The web export through the export wizard, as the main window's command starts it: the
/// wizard's own pages and the web export's objects, placement and destination pages.
class CHtmlExportWizard
{
public:
    /// The wizard mode for the document: 2 with an outline view open, else 1 for a time-line
    /// map, else 0.
    static int ModeFor(CMindMapDoc* pDoc);
    /// Runs the wizard; a finished export keeps its template as the next one's "Last Used
    /// Template", with an undo state.
    static void Run(CWnd* pFrame, CMindMapDoc* pDoc);
};
