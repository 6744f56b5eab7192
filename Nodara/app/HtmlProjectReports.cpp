/*
 * Writes a folder of browsable project reports from the current map. Run asks for a place, Write
 * does the work, and the returned index page is opened in the program for web pages. Write exports
 * the map to XML once, then walks the sections of the catalogue's ini file, giving each its own
 * copy of that XML tied to a style sheet. The links gathered on the way fill the index template
 * last, so a run that stops early returns no index path.
 */
#include "app/HtmlProjectReports.h"

#include "app/FileHelpers.h"
#include "document/MindMapDoc.h"
#include "exchange/XMLExport.h"
#include "res/ShellRes.h"

#include <shellapi.h>
#include <shlobj.h>
#include <winprofile.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

bool HtmlReportsIsSeparator(char c)
{
    return c == '/' || c == '\\';
}

CString HtmlReportsString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

HWND HtmlReportsOwner()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : nullptr;
}

// Binary mode keeps the bytes as they are, line ends included. When the file cannot be opened,
// text stays untouched.
bool HtmlReportsRead(const CString& path, std::string& text)
{
    std::ifstream file(path.GetString(), std::ios::binary);
    if (!file)
        return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

void HtmlReportsWrite(const CString& path, const CString& text)
{
    std::ofstream(path.GetString(), std::ios::binary | std::ios::trunc)
        .write(text.GetString(), text.GetLength());
}

// The error_code overload reports failure without throwing, and the code is dropped here: a file
// that cannot be copied does not stop the export.
void HtmlReportsCopy(const CString& from, const CString& to)
{
    std::error_code error;
    std::filesystem::copy_file(from.GetString(), to.GetString(),
                               std::filesystem::copy_options::overwrite_existing, error);
}

// Returns at most nLimit characters, since the extra byte holds the terminator. A missing key or
// file gives an empty string, which Write uses to detect missing entries.
CString HtmlReportsProfile(const CString& ini, const CString& section, const char* pszKey,
                           DWORD nLimit)
{
    std::vector<char> buffer(nLimit + 1, '\0');
    ::GetPrivateProfileString(section, pszKey, "", buffer.data(), nLimit + 1, ini);
    return CString(buffer.data());
}

void HtmlReportsInvalid(const char* pszText)
{
    ::MessageBox(HtmlReportsOwner(), pszText, "Invalid installation", MB_ICONERROR);
}

} // namespace

// Starts with the installed catalogue; SetCatalogue can replace it before Write runs.
CHtmlProjectReports::CHtmlProjectReports(CMindMapDoc* pDocument)
    : m_pDocument(pDocument)
    , m_catalogue(GetInstalledCatalogue())
{}

CString CHtmlProjectReports::GetInstalledCatalogue()
{
    char module[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    const std::filesystem::path folder = std::filesystem::path(module).parent_path();
    // The closing "/" is needed because Write appends file names directly to the catalogue folder.
    // A folder given to SetCatalogue must end in a separator as well.
    return CString((folder / "XML" / "Report").string().c_str()) + "/";
}

CString CHtmlProjectReports::GetOutputFolder(const CString& chosen)
{
    // "C:/Out" and "C:/Out/" both give "C:/Out/GanttHtmlExport".
    CString folder = chosen;
    if (folder.IsEmpty() || !HtmlReportsIsSeparator(folder[folder.GetLength() - 1]))
        folder += "/";
    return folder + "GanttHtmlExport";
}

// Virtual, so a derived class can supply other XML while Write stays the same.
bool CHtmlProjectReports::ExportMap(const CString& path)
{
    if (!m_pDocument)
        return false;
    CXMLExport writer(m_pDocument);
    return writer.ExportDocument(path, CString());
}

void CHtmlProjectReports::Run()
{
    BROWSEINFOA browse{};
    browse.hwndOwner = HtmlReportsOwner();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderA(&browse);
    if (!pidl)
        return;
    char chosen[MAX_PATH] = {};
    // The caller owns the item list the dialog returned, so it is freed before either outcome is
    // examined. Items without a file-system path give FALSE.
    const BOOL bPath = ::SHGetPathFromIDListA(pidl, chosen);
    ::CoTaskMemFree(pidl);
    if (!bPath || !*chosen)
        return;
    const CString index = Write(chosen);
    if (!index.IsEmpty())
        OpenWithHtmlHandler(index);
}

CString CHtmlProjectReports::Write(const CString& chosen)
{
    const CString output = GetOutputFolder(chosen);
    // An earlier export is deleted as a whole, once the user agrees, so that files of reports no
    // longer in the catalogue do not linger. Any answer but yes leaves it as it is.
    if (DirectoryExists(output)) {
        CString question;
        question.Format(HtmlReportsString(IDS_PACK_DELETE_QUESTION), output.GetString());
        if (AfxMessageBox(question, MB_YESNO) != IDYES)
            return CString();
        // SHFileOperation expects a list of paths, each ended by a null, with one more null
        // closing the list; hence the two added characters.
        std::vector<char> from(output.GetString(), output.GetString() + output.GetLength());
        from.push_back('\0');
        from.push_back('\0');
        SHFILEOPSTRUCTA operation{};
        operation.hwnd = ::GetDesktopWindow();
        operation.wFunc = FO_DELETE;
        operation.pFrom = from.data();
        operation.fFlags = FOF_NOCONFIRMATION;
        const int nResult = ::SHFileOperationA(&operation);
        // Tested before the result code, so a user who cancels the deletion is not shown an error
        // message.
        if (operation.fAnyOperationsAborted)
            return CString();
        if (nResult != 0) {
            AfxMessageBox(HtmlReportsString(IDS_PACK_DELETE_FAILED), MB_ICONERROR);
            return CString();
        }
        if (!::CreateDirectoryA(output, nullptr)) {
            AfxMessageBox(HtmlReportsString(IDS_PACK_CREATE_FOLDER_FAILED), MB_ICONERROR);
            return CString();
        }
    }
    // Makes the folder on a first export; after the branch above it already exists and the call
    // returns at once.
    CreateDirectoryPath(output);

    // The XML goes through a temporary file because ExportMap writes to a path. It is read back
    // once and removed, so it does not remain beside the reports.
    const CString temp = output + "/temp.xml";
    if (!ExportMap(temp))
        return CString();
    std::string exported;
    HtmlReportsRead(temp, exported);
    std::error_code error;
    std::filesystem::remove(temp.GetString(), error);

    const CString ini = m_catalogue + "Reports.ini";
    CString language;
    if (CWinApp* pApp = AfxGetApp())
        language = pApp->GetProfileString("Options", "Language", "");
    // The names arrive one after another, each ended by a null, with an empty name closing the
    // list. One that exceeds the buffer is cut but still closed that way, so the loop ends.
    std::vector<char> names(4096, '\0');
    ::GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), ini);
    CString list;
    for (const char* pszSection = names.data(); *pszSection;
         pszSection += std::strlen(pszSection) + 1) {
        const CString section = pszSection;
        const CString sheet = HtmlReportsProfile(ini, section, "xsl", 259);
        // A faulty section stops the whole job. Reports of earlier sections stay in the folder,
        // but no index page is written for them.
        if (sheet.IsEmpty()) {
            HtmlReportsInvalid("Missing 'xsl' entry");
            return CString();
        }
        // The language setting is part of the key: a setting of "xyz" reads "Textxyz", and no
        // setting reads plain "Text".
        const CString title = HtmlReportsProfile(ini, section, "Text" + language, 79);
        if (title.IsEmpty()) {
            HtmlReportsInvalid("Missing 'Text(xxx)' entry");
            return CString();
        }
        // Each report starts from a fresh copy of the export, so it carries only its own style
        // sheet. The instruction is inserted directly before the root element, where XML requires
        // it.
        CString report = exported.c_str();
        report.Replace("<tvnd:Nodara",
                       "<?xml-stylesheet type='text/xsl' href='" + sheet + "'?>\n\r<tvnd:Nodara");
        HtmlReportsWrite(output + "/" + section + ".xml", report);
        list += "<a href='" + section + ".xml'>" + title + "</a>";
        HtmlReportsCopy(m_catalogue + sheet, output + "/" + sheet);
        // The walk ends at the first empty piece, so "a.css;;b.js" copies a.css only.
        const CString extra = HtmlReportsProfile(ini, section, "Extra", 1023);
        for (int nStart = 0; nStart < extra.GetLength();) {
            int nEnd = extra.Find(';', nStart);
            if (nEnd < 0)
                nEnd = extra.GetLength();
            const CString piece = extra.Mid(nStart, nEnd - nStart);
            if (piece.IsEmpty())
                break;
            HtmlReportsCopy(m_catalogue + piece, output + "/" + piece);
            nStart = nEnd + 1;
        }
    }

    std::string page;
    HtmlReportsRead(m_catalogue + "index.html", page);
    CString index = page.c_str();
    index.Replace("%TITLE%", m_pDocument ? m_pDocument->CSummaryInfo::GetTitle() : CString());
    index.Replace("%REPORT_LIST%", list);
    const CString indexPath = output + "/index.html";
    HtmlReportsWrite(indexPath, index);
    return indexPath;
}
