/*
 * Lists template categories and templates from the folders' translations.ini and maps between
 * thumbnails, template files and display names. A section name in that file doubles as a folder
 * name at the category level and as a file name stem at the template level, so paths are built
 * from sections while the text shown comes from the section's name key. No state is kept between
 * calls.
 */
#include "TemplateCatalog.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace nodara::internal {

namespace {

// Lengths of the buffers the names are read into: longer names are cut there.
constexpr DWORD kCatalogSectionNamesLength = 16000;
// The API counts the terminator in this length, so a display name keeps at most 254 characters.
constexpr DWORD kCatalogNameLength = 255;

bool CatalogFileExists(const CString& path)
{
    const DWORD nAttributes = ::GetFileAttributesA(path);
    return nAttributes != INVALID_FILE_ATTRIBUTES && !(nAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<CString> CatalogSections(const CString& iniPath)
{
    // The two spare zero bytes lie beyond the length given to the API, so the list is terminated
    // even when it fills the buffer.
    std::vector<char> names(kCatalogSectionNamesLength + 2, '\0');
    const DWORD nLength =
        ::GetPrivateProfileSectionNamesA(names.data(), kCatalogSectionNamesLength, iniPath);
    std::vector<CString> sections;
    // The names lie end to end, each closed by a zero: for A and BC the bytes are A 0 B C 0 0, and
    // nAt goes 0, 2, 5, where the walk ends.
    for (DWORD nAt = 0; nAt < nLength && names[nAt];) {
        const CString section(&names[nAt]);
        sections.push_back(section);
        nAt += static_cast<DWORD>(section.GetLength()) + 1;
    }
    return sections;
}

CString CatalogDisplayName(const CString& iniPath, const CString& section, const CString& language)
{
    // The key is "Name" followed by the language; a section without that key shows under its own
    // name.
    char name[kCatalogNameLength + 1] = {};
    ::GetPrivateProfileStringA(section, "Name" + language, section, name, kCatalogNameLength,
                               iniPath);
    return name;
}

bool CatalogExcluded(const CString& iniPath, const CString& section, int nMode)
{
    // A missing key reads as 0, so a section is offered unless it is marked. Mode 3 has a key of
    // its own; the other modes share one.
    const char* pszKey = nMode == 3 ? "ExcludePravex" : "ExcludeHTML";
    return ::GetPrivateProfileIntA(section, pszKey, 0, iniPath) != 0;
}

CString CatalogWithSeparator(CString folder)
{
    // An empty folder stays empty; a separator would turn it into the root folder.
    if (!folder.IsEmpty() && folder.Right(1) != "/" && folder.Right(1) != "\\")
        folder += "/";
    return folder;
}

} // namespace

std::vector<TemplateCatalogEntry> ListTemplateCategories(const CString& rootFolder,
                                                         const CString& language, int nMode)
{
    const CString root = CatalogWithSeparator(rootFolder);
    const CString iniPath = root + "translations.ini";
    std::vector<TemplateCatalogEntry> categories;
    if (!CatalogFileExists(iniPath))
        return categories;
    for (const CString& section : CatalogSections(iniPath)) {
        // Only presentations exclude whole categories.
        if (nMode == 3 && CatalogExcluded(iniPath, section, 3))
            continue;
        categories.push_back(
            {CatalogDisplayName(iniPath, section, language), root + section + "/"});
    }
    return categories;
}

std::vector<TemplateCatalogEntry> ListTemplates(const CString& folder, const CString& language,
                                                int nMode)
{
    const CString base = CatalogWithSeparator(folder);
    const CString iniPath = base + "translations.ini";
    std::vector<TemplateCatalogEntry> templates;
    // Once the ini file exists it alone decides, even when it excludes everything, and the
    // thumbnails it implies are not looked up on disk. The scan further down serves folders
    // without one; nMode has no effect there.
    if (CatalogFileExists(iniPath)) {
        for (const CString& section : CatalogSections(iniPath))
            if (!CatalogExcluded(iniPath, section, nMode))
                templates.push_back(
                    {CatalogDisplayName(iniPath, section, language), base + section + "_tn.jpg"});
        return templates;
    }
    WIN32_FIND_DATAA found{};
    HANDLE hFind = ::FindFirstFileA(base + "*_tn.jpg", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return templates;
    do {
        const CString fileName(found.cFileName);
        // The search pattern matches the previous export's thumbnail too, so it is sorted out by
        // name.
        if (fileName.CompareNoCase(kPrevExportThumbnail) == 0
            || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        templates.push_back({fileName.Left(fileName.Find("_tn.jpg")), base + fileName});
    } while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
    return templates;
}

CString TemplateOfThumbnail(const CString& thumbnail)
{
    if (thumbnail.IsEmpty())
        return {};
    // This test must come before the general rule: the name ends in "_tn.jpg" as well and would
    // otherwise give prev_export.tdf.
    if (thumbnail.Find(kPrevExportThumbnail) >= 0)
        return kPrevUsedTemplate;
    const int nAt = thumbnail.Find("_tn.jpg");
    if (nAt <= 0)
        return {};
    return thumbnail.Left(nAt) + ".tdf";
}

CString TemplateFolderOf(const CString& path)
{
    const int nSeparator = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return nSeparator >= 0 ? path.Left(nSeparator + 1) : CString();
}

CString TemplateDisplayName(const CString& templatePath, const CString& language)
{
    const CString folder = TemplateFolderOf(templatePath);
    CString fileName = templatePath.Mid(folder.GetLength());
    const CString iniPath = folder + "translations.ini";
    if (CatalogFileExists(iniPath)) {
        // Both sides are lowered for the comparison, so section Blue matches BLUE.TDF; the section
        // itself keeps its case for the lookup.
        CString lowerFile = fileName;
        lowerFile.MakeLower();
        for (const CString& section : CatalogSections(iniPath)) {
            CString lowerSection = section + ".tdf";
            lowerSection.MakeLower();
            if (lowerSection == lowerFile)
                return CatalogDisplayName(iniPath, section, language);
        }
    }
    // Reached without an ini file or without a matching section: my.blue.tdf gives my.blue.
    const int nDot = fileName.ReverseFind('.');
    return nDot >= 0 ? fileName.Left(nDot) : fileName;
}

} // namespace nodara::internal
