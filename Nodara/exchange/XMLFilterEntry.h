#pragma once

#include <afx.h>

#include <vector>

/// One filter of an installation's "filters.ini": the label and pattern of the file dialog,
/// the style sheet (its folder put in front, or "*"), the converter command (placeholders
/// replaced) and the document element that its sheet reads.
struct CXMLFilterEntry
{
    CString text;
    CString filter;
    CString xsl;
    CString converter;
    CString rootElement;
};

/// The program's folder with a trailing separator.
CString XmlProgramFolder();
/// The folder of the import or export filters, with a trailing separator.
CString XmlFilterFolder(bool bImport);
/// Loads the filters of one kind unless the list already holds that kind.
void LoadXmlFilters(bool bImport);
/// The loaded filters, in file order.
const std::vector<CXMLFilterEntry>& GetXmlFilters();
/// The file dialog's filter list: label and pattern of each filter, NUL-separated.
CString XmlFilterDialogText();
/// Whether an import filter's pattern, without its leading "*", is this extension (".mmap").
bool IsXmlImportFilterExtension(const CString& extension);
/// The style sheet of the first import filter whose "RootElement" is exactly this name.
CString GetXslForRootElement(const CString& name);
/// The converter of the first import filter whose pattern is "*" and the path's extension.
CString GetConverterForFile(const CString& path);
/// The import filter whose style sheet has this file name; null when none has.
const CXMLFilterEntry* FindXmlFilterForXsl(const CString& xsl);
/// Runs the converter on the file with its output into the temporary "nd~tmp.xml"; that file's
/// path, or empty when it failed (its error text shown when it ran and gave a non-zero code).
CString RunXmlConverter(const CString& converter, const CString& input);
/// The converter's own text for its exit code, or the text of an unknown code.
CString GetConverterErrorText(const CString& converter, int nExitCode);
