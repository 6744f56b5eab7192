#include "exchange/XMLMapImport.h"

#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "exchange/XMLImport.h"
#include "res/resource.h"

#include <Tools/ProgressHandler.h>

#include <comdef.h>

#include <cstdio>
#include <vector>

int CXMLMapImport::Import(CMindMapDoc& document, CString path, CString xsl,
                          CProgressHandler* pProgress)
{
    document.EnableUndo(false);
    document.RemoveMainTopics();
    const auto undoAsSet = [&document] {
        document.EnableUndo(GetDocumentApp().GetProfileInt("Options", "UndoEnabled", 1) != 0);
    };
    bool bImported = false;
    std::vector<CString> skipped;
    CString failure;
    try {
        CXMLImport importer(&document);
        importer.SetProgress(pProgress);
        bImported = importer.ImportDocument(path, xsl);
        importer.SetProgress(nullptr);
        skipped = importer.GetSkipped();
        failure = importer.GetFailure();
    } catch (const _com_error&) {
        bImported = false;
    } catch (const CProgressHandler::XCancel&) {
        undoAsSet();
        throw;
    }
    if (!failure.IsEmpty())
        GetDocumentApp().ShowMessage(failure, MB_ICONERROR);
    // Fitting the paper moves the map, and what moved is measured right only once laid out
    // again: left stale, the view's refresh found a map wider than it is and fitted the paper a
    // second time, with undo on, to the wrong size.
    if (bImported) {
        document.UpdateDirtyObjects();
        if (document.UpdateDocumentSize(false))
            document.UpdateDirtyObjects();
    }
    undoAsSet();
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
