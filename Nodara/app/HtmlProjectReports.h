#pragma once

#include <afxwin.h>

class CMindMapDoc;

/// HTML project reports: the map's XML export once per report of the installed catalogue, each
/// with its style sheet, and an index page that lists them, in "GanttHtmlExport" below a folder
/// the user picks. The catalogue ("Reports.ini", "index.html" and the style sheets) is
/// installation data, so reports come and go without changing the program.
class CHtmlProjectReports
{
public:
    explicit CHtmlProjectReports(CMindMapDoc* pDocument);
    virtual ~CHtmlProjectReports() = default;

    /// "XML/Report/" below the running program's folder.
    static CString GetInstalledCatalogue();
    void SetCatalogue(const CString& folder) { m_catalogue = folder; }
    /// The folder the reports go to for the chosen one: "GanttHtmlExport" directly below it.
    static CString GetOutputFolder(const CString& chosen);

    /// Asks for the folder, writes the reports and opens the index page in the browser.
    void Run();
    /// Writes the reports below the chosen folder; the index page's path, or empty when the job
    /// stopped (what stopped it was told to the user, or was the user's own choice).
    CString Write(const CString& chosen);

protected:
    /// The map as one XML document in the file; false when that failed.
    virtual bool ExportMap(const CString& path);

private:
    CMindMapDoc* m_pDocument;
    CString m_catalogue;
};
