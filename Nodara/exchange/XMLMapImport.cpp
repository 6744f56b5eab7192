#include "exchange/XMLMapImport.h"

#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "exchange/XMLImport.h"
#include "res/resource.h"

#include <comdef.h>

#include <cstdio>
#include <vector>

int CXMLMapImport::Import(CMindMapDoc& document, CString path, CString xsl)
{
    document.EnableUndo(false);
    document.RemoveMainTopics();
    bool bImported = false;
    std::vector<CString> skipped;
    CString failure;
    try {
        CXMLImport importer(&document);
        bImported = importer.ImportDocument(path, xsl);
        skipped = importer.GetSkipped();
        failure = importer.GetFailure();
    } catch (const _com_error&) {
        bImported = false;
    }
    if (!failure.IsEmpty())
        GetDocumentApp().ShowMessage(failure, MB_ICONERROR);
    if (bImported) {
        document.UpdateDirtyObjects();
        document.UpdateDocumentSize(false);
    }
    document.EnableUndo(GetDocumentApp().GetProfileInt("Options", "UndoEnabled", 1) != 0);
    if (!bImported)
        return 0;
    document.SetModifiedFlag(TRUE);
    // A map made from a template is named after its first main topic, which is now imported.
    document.RefreshTitle();
    if (!skipped.empty()) {
        CString message = document.LoadResourceString(IDS_XML_IMPORT_INCOMPLETE);
        for (const CString& line : skipped)
            message += "\n" + line;
        // The log keeps the report of a run without a window, where no one sees the dialog.
        std::fprintf(stderr, "%s: %s\n", path.GetString(), message.GetString());
        document.AppMessageBox(message, MB_ICONWARNING, 0);
    }
    return 1;
}
