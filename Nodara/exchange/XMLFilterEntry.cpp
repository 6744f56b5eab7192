/*
 * Reads the filters.ini of the import or export folder into one process-wide list, answers lookups
 * in it and runs external converters. LoadXmlFilters holds one direction at a time, and the
 * lookups for imports load that direction first, which drops any export entries. References and
 * pointers into the list therefore last only until the other direction is loaded.
 * GetConverterForFile reads the file by itself and leaves the list alone. RunXmlConverter turns a
 * command and an input into a temporary file that the caller then reads.
 */
#include "exchange/XMLFilterEntry.h"

#include <afxwin.h>
#include <processenv.h>
#include <windows.h>
#include <winprofile.h>

#include <platform/CommandLine.h>

#include <algorithm>
#include <string>

namespace {

struct XmlFilterList
{
    std::vector<CXMLFilterEntry> entries;
    // The direction of `entries`; LoadXmlFilters relies on it only while the list is not empty.
    bool bImport = false;
};

XmlFilterList& XmlFilters()
{
    static XmlFilterList list;
    return list;
}

CString XmlFilterProfileString(const char* pszSection, const char* pszKey, const char* pszDefault,
                               int nLength, const CString& file)
{
    // One character more than the length holds the terminator. A longer value is cut: with 39, a
    // label of 50 characters keeps its first 39.
    std::vector<char> buffer(static_cast<size_t>(nLength) + 1, '\0');
    GetPrivateProfileString(pszSection, pszKey, pszDefault, buffer.data(),
                            static_cast<DWORD>(nLength + 1), file);
    return CString(buffer.data());
}

CString XmlFilterLanguage()
{
    return AfxGetApp() ? AfxGetApp()->GetProfileString("Options", "Language", "") : CString();
}

} // namespace

CString XmlProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileName(nullptr, path, MAX_PATH);
    CString folder(path);
    const int slash = folder.ReverseFind('/');
    return slash < 0 ? CString() : folder.Left(slash + 1);
}

CString XmlFilterFolder(bool bImport)
{
    return XmlProgramFolder() + (bImport ? "XML/Import/" : "XML/Export/");
}

void LoadXmlFilters(bool bImport)
{
    XmlFilterList& list = XmlFilters();
    // An empty list counts as not loaded, so a missing or empty filters.ini is looked for again at
    // each call.
    if (!list.entries.empty() && list.bImport == bImport)
        return;
    list.bImport = bImport;
    list.entries.clear();
    const CString folder = XmlFilterFolder(bImport);
    const CString file = folder + "filters.ini";
    char sections[1024] = {};
    GetPrivateProfileSectionNames(sections, sizeof sections, file);
    const CString language = XmlFilterLanguage();
    // The section names lie one after another, each ended by a NUL, and an empty name ends the
    // list.
    for (const char* pszSection = sections; *pszSection; pszSection += strlen(pszSection) + 1) {
        CXMLFilterEntry entry;
        entry.text = XmlFilterProfileString(pszSection, "text", "", 39, file);
        // The plain label is the default for the language's own, so a label without a translation
        // stays as it is.
        entry.text = XmlFilterProfileString(pszSection, "text" + language, entry.text, 39, file);
        entry.filter = XmlFilterProfileString(pszSection, "filter", "", 39, file);
        entry.xsl = XmlFilterProfileString(pszSection, "xsl", "", 259, file);
        // "*" is no file name but the sign to choose a sheet by the document element, so it gets
        // no folder.
        if (!entry.xsl.IsEmpty() && entry.xsl != "*")
            entry.xsl = folder + entry.xsl;
        entry.converter = XmlFilterProfileString(pszSection, "converter", "", 259, file);
        entry.converter.Replace("%appdir%", XmlProgramFolder());
        entry.converter.Replace("%this%", folder);
        entry.rootElement = XmlFilterProfileString(pszSection, "RootElement", "", 259, file);
        list.entries.push_back(entry);
    }
}

const std::vector<CXMLFilterEntry>& GetXmlFilters()
{
    return XmlFilters().entries;
}

CString XmlFilterDialogText()
{
    CString text;
    for (const CXMLFilterEntry& entry : GetXmlFilters())
        text += entry.text + "|" + entry.filter + "|";
    return text;
}

bool IsXmlImportFilterExtension(const CString& extension)
{
    LoadXmlFilters(true);
    for (const CXMLFilterEntry& entry : GetXmlFilters()) {
        CString pattern = entry.filter;
        // "*.mmap" becomes ".mmap" and is compared without regard to case. The extension has to
        // come with its dot, and a pattern that lists several extensions matches none of them.
        if (pattern.Left(1) == "*")
            pattern = pattern.Mid(1);
        if (!pattern.IsEmpty() && pattern.CompareNoCase(extension) == 0)
            return true;
    }
    return false;
}

CString GetXslForRootElement(const CString& name)
{
    LoadXmlFilters(true);
    for (const CXMLFilterEntry& entry : GetXmlFilters()) {
        if (entry.rootElement == name)
            return entry.xsl;
    }
    return CString();
}

// The result points into the shared list: use it before the export filters are loaded. Only file
// names are compared, so the folder in front of `xsl` does not matter.
const CXMLFilterEntry* FindXmlFilterForXsl(const CString& xsl)
{
    LoadXmlFilters(true);
    // Without a slash ReverseFind gives -1, and Mid(0) is the whole text.
    const auto fileName = [](const CString& path) { return path.Mid(path.ReverseFind('/') + 1); };
    for (const CXMLFilterEntry& entry : GetXmlFilters()) {
        if (!entry.xsl.IsEmpty() && fileName(entry.xsl).CompareNoCase(fileName(xsl)) == 0)
            return &entry;
    }
    return nullptr;
}

CString GetConverterForFile(const CString& path)
{
    const int dot = path.ReverseFind('.');
    if (dot < 0)
        return CString();
    const CString extension = path.Mid(dot);
    // Read anew: the filter list may hold the export filters just now.
    const CString folder = XmlFilterFolder(true);
    const CString file = folder + "filters.ini";
    char sections[1024] = {};
    GetPrivateProfileSectionNames(sections, sizeof sections, file);
    for (const char* pszSection = sections; *pszSection; pszSection += strlen(pszSection) + 1) {
        const CString pattern = XmlFilterProfileString(pszSection, "filter", "", 259, file);
        if (pattern.Left(1) != "*" || pattern.Mid(1).CompareNoCase(extension) != 0)
            continue;
        // The first section with this extension decides, even when it names no converter and the
        // result is empty.
        CString converter = XmlFilterProfileString(pszSection, "Converter", "", 259, file);
        converter.Replace("%appdir%", XmlProgramFolder());
        converter.Replace("%this%", folder);
        return converter;
    }
    return CString();
}

CString GetConverterErrorText(const CString& converter, int nExitCode)
{
    // The program is the command's first word; its texts sit beside the import filters.
    const std::vector<std::string> words = platform::SplitCommandLine(converter.GetString());
    CString program = words.empty() ? CString() : CString(words.front().c_str());
    const int slash = std::max(program.ReverseFind('/'), program.ReverseFind('\\'));
    // "tools/conv.exe -x" leads to "conv.ini" in the import folder.
    program = program.Mid(slash + 1);
    const int dot = program.ReverseFind('.');
    if (dot > 0)
        program = program.Left(dot);
    const CString file = XmlFilterFolder(true) + program + ".ini";
    CString key;
    key.Format("%i", nExitCode);
    // The texts are tried from the language's section to the general "Errors" section and then to
    // a fixed sentence, so the result is not empty for any code.
    CString text = XmlFilterProfileString("Errors" + XmlFilterLanguage(), key, "", 254, file);
    if (text.IsEmpty())
        text = XmlFilterProfileString("Errors", key, "", 254, file);
    if (text.IsEmpty())
        text.Format("Error: Unknown exit code %i", nExitCode);
    return text;
}

CString RunXmlConverter(const CString& converter, const CString& input)
{
    char temp[MAX_PATH] = {};
    GetTempPath(MAX_PATH, temp);
    const CString output = CString(temp) + "nd~tmp.xml";
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof security;
    // The converter writes to its standard output. It gets this handle only because the handle is
    // inheritable and CreateProcess is told to pass handles on.
    security.bInheritHandle = TRUE;
    // The name is fixed and CREATE_ALWAYS empties an existing file, so a second conversion
    // overwrites the result of the first.
    HANDLE hOutput = CreateFile(output, GENERIC_WRITE, 0, &security, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hOutput == INVALID_HANDLE_VALUE)
        return CString();
    const CString command = converter + " \"" + input + "\"";
    // CreateProcess may write into the command line, so it gets a copy of its own, terminator
    // included.
    std::vector<char> commandLine(command.GetString(),
                                  command.GetString() + command.GetLength() + 1);
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = hOutput;
    PROCESS_INFORMATION process{};
    if (!CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
        CloseHandle(hOutput);
        DeleteFile(output);
        return CString();
    }
    // There is no time limit: the calling thread stands still until the converter ends.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // The file was opened without sharing, so it can be neither read by the caller nor deleted
    // below until this handle is closed.
    CloseHandle(hOutput);
    if (exitCode == 0)
        return output;
    DeleteFile(output);
    AfxMessageBox(GetConverterErrorText(converter, static_cast<int>(exitCode)), MB_ICONERROR);
    return CString();
}
