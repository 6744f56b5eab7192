/*
 * Loads and saves a working-time calendar as XML, and builds the path of the default calendar from
 * the profile's data folder and language. Both directions go through the XML import and export
 * classes and report success as a bool, with COM errors turned into false so that callers need no
 * handler for them. Reading also shows the importer's own failure text to the user.
 */
#include "tasks/CalendarFile.h"

#include "app/FileHelpers.h"
#include "document/IDocumentApp.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLImport.h"

#include <afxwin.h>
#include <comdef.h>

#include <algorithm>

CString GetDefaultCalendarPath()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return CString();
    return pApp->GetProfileString("", "UserDataPath", "") + "Gantt/Default"
           + pApp->GetProfileString("Options", "Language", "") + ".xml";
}

bool ReadCalendarFile(CCalendar* pCalendar, const CString& path, const CString& xsl)
{
    // A missing default file is the usual case, not one to tell the user about.
    if (!pCalendar || path.IsEmpty() || GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return false;
    try {
        CXMLImport reader(nullptr);
        const bool bRead = reader.ImportProject(pCalendar, path, xsl) != 0;
        if (!reader.GetFailure().IsEmpty())
            GetDocumentApp().ShowMessage(reader.GetFailure(), MB_ICONERROR);
        return bRead;
    } catch (const _com_error&) {
        // The XML library failed: the file is as unreadable as a broken one.
        return false;
    }
}

bool WriteCalendarFile(CCalendar* pCalendar, const CString& path)
{
    if (!pCalendar || path.IsEmpty())
        return false;
    // ReverseFind gives -1 for a missing separator, so the larger index is the last separator of
    // either kind. A bare file name has none and skips the folder step.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    if (slash > 0 && !CreateDirectoryPath(path.Left(slash)))
        return false;
    try {
        CXMLExport writer(nullptr);
        return writer.ExportProject(pCalendar, path, "");
    } catch (const _com_error&) {
        return false;
    }
}
