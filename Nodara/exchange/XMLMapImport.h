#pragma once

#include <afx.h>

class CMindMapDoc;
class CProgressHandler;

/// Fills a new map from a document of the map exchange format: the command above the document
/// that the open, import and Project paths share.
class CXMLMapImport
{
public:
    /// Reads the file into the (new) map with undo off; xsl is a sheet to apply first or empty.
    /// 1 imported, 0 not; what was left out is reported. Given a progress display, the import
    /// shows its progress there and draws the map once at the end; a cancel leaves by the
    /// display's exception, with undo set back.
    static int Import(CMindMapDoc& document, CString path, CString xsl,
                      CProgressHandler* pProgress = nullptr);
};
