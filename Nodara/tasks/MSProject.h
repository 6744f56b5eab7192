#pragma once

#include <afx.h>
#include <atlcomcli.h>
#include <oleauto.h>

#include <vector>

class CMindMapDoc;
class CProgressHandler;

/// The connection to the project-planning application through its automation object, and the
/// exchange of a map with it as a Project XML file. Calls that fail throw _com_error.
class CMSProject
{
public:
    CMSProject();
    virtual ~CMSProject(); // releases the application, which keeps running
    CMSProject(const CMSProject&) = delete;
    CMSProject& operator=(const CMSProject&) = delete;

    /// Attaches to the running application, or starts one (and then quits it on Disconnect).
    /// False when there is none to be had: shows "Could not open Microsoft Project" when no
    /// object or interface came, nothing when the started one would not run.
    virtual bool Connect();
    /// Quits the application when this holder started it.
    virtual void Disconnect();

    /// Whether Connect said why it failed.
    bool HasReportedFailure() const { return m_bReported; }
    bool HasStarted() const { return m_bStarted; }

    /// The installed major version from the class's CurVer key; -1 when it is missing.
    static int GetInstalledVersion();
    static bool IsProjectAvailable() { return GetInstalledVersion() > 9; }

    /// Whether the application has the file open, its name compared without regard to case.
    bool IsProjectOpen(const CString& path);

    /// Has the application open the project file and save it as Project XML, then reads that
    /// into the document, reporting to `pProgress` when given (a cancel leaves by its XCancel).
    /// 1 on success, 0 on failure (the user told why, where that is known).
    int Import(CMindMapDoc& document, const CString& path, CProgressHandler* pProgress = nullptr);
    /// Writes the document as Project XML through the sheet to xmlPath, has the application
    /// open it and save it under path. The application stays open with it. False when the XML
    /// could not be written or there was no application (Connect may have said so).
    bool Export(CMindMapDoc& document, const CString& path, const CString& xmlPath,
                const CString& sheet);

    /// The filter the Project dialogs open on: Project XML, the form of project files that is
    /// read and written here (the filters are "Microsoft Project", "Project XML", "All").
    static constexpr DWORD kProjectXmlFilter = 2;
    /// The file name the export proposes: the map's title as a Project XML file.
    static CString ExportFileName(const CString& mapTitle);

    /// Empty when the file may go to the application; else why it cannot be imported, in
    /// words, naming the file: one that cannot be read, or XML that is damaged or no project.
    static CString CheckImportFile(const CString& path);

    /// The temporary Project XML file of an import of the file: its title plus ".xml", or
    /// another name when that is the file itself.
    static CString ImportXmlPath(const CString& path);

    /// One call by dispatch id; the arguments in the order the member takes them.
    static CComVariant Call(IDispatch* pObject, DISPID id, WORD flags,
                            std::vector<CComVariant> args = {});
    /// An optional argument passed as missing.
    static CComVariant Omitted();

private:
    CComPtr<IDispatch> ProjectPane();

    bool m_bStarted = false;
    CComPtr<IDispatch> m_pApplication;
    BOOL m_bResult = FALSE;
    bool m_bReported = false;
};
