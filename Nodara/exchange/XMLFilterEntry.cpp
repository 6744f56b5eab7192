#include "exchange/XMLFilterEntry.h"

#include <afxwin.h>
#include <windows.h>
#include <winprofile.h>

namespace {

struct XmlFilterList
{
    std::vector<CXMLFilterEntry> entries;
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
    if (!list.entries.empty() && list.bImport == bImport)
        return;
    list.bImport = bImport;
    list.entries.clear();
    const CString folder = XmlFilterFolder(bImport);
    const CString file = folder + "filters.ini";
    char sections[1024] = {};
    GetPrivateProfileSectionNames(sections, sizeof sections, file);
    const CString language = XmlFilterLanguage();
    for (const char* pszSection = sections; *pszSection; pszSection += strlen(pszSection) + 1) {
        CXMLFilterEntry entry;
        entry.text = XmlFilterProfileString(pszSection, "text", "", 39, file);
        entry.text = XmlFilterProfileString(pszSection, "text" + language, entry.text, 39, file);
        entry.filter = XmlFilterProfileString(pszSection, "filter", "", 39, file);
        entry.xsl = XmlFilterProfileString(pszSection, "xsl", "", 259, file);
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
        if (pattern.Left(1) == "*")
            pattern = pattern.Mid(1);
        if (!pattern.IsEmpty() && pattern.CompareNoCase(extension) == 0)
            return true;
    }
    return false;
}
