#pragma once

class CMindMapDoc;
class CWnd;

/// The map's commands of the Pravex presentation export; each records the settings it changed
/// as one undo step of the map.
class CPx8ExportStarter
{
public:
    /// Quick Export...: the main node to export (asked for when the map has several), then
    /// the quick export dialog, which runs the export.
    static void QuickExport(CWnd* pFrame, CMindMapDoc* pDocument);
    /// Export Wizard...: the template generator with the objects and destination pages; the
    /// destination page runs the export, and the template it made is kept for the next one.
    static void ExportWizard(CWnd* pFrame, CMindMapDoc* pDocument);
};
