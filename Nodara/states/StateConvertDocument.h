#pragma once

#include "document/IDocumentView.h"
#include "states/State.h"

#include <optional>

class CBaseNode;
class CCmdUI;
class CMindMapBaseDoc;
class CView;

/// The View Map as commands: converts the map between the mind-map, top-down and left-right
/// styles, shows which style and view the map is in and brings an outline or Gantt window back
/// to the map.
class CStateConvertDocument : public CState
{
public:
    CStateConvertDocument() = default;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    /// The root class a View Map as command asks for; null for the view switches.
    static const char* TargetOf(UINT nID);
    /// Whether the map can be shown in the style of that root class.
    static bool IsStyleAvailable(CMindMapBaseDoc* pDocument, const char* pszClassName);
    /// Whether the map can be shown as a Gantt chart: it plans tasks.
    static bool IsGanttAvailable(CMindMapBaseDoc* pDocument);
    /// The enable and check state of a View Map as command; `nView` is the kind of the window
    /// asking, none for a window that is no view of the map (nothing is checked then).
    static void UpdateCommand(CMindMapBaseDoc* pDocument,
                              std::optional<IDocumentView::ViewKind> nView, CCmdUI* pCmdUI);
    /// Puts the whole map under a root of the class `pszClassName`, from any window of it, as
    /// one undo step when `bRecordUndo`; false when the map cannot take that style.
    static bool ConvertTo(CMindMapBaseDoc* pDocument, const char* pszClassName,
                          bool bRecordUndo = true);
    /// The View Map as commands in an outline or Gantt window, until that window has states of
    /// its own; TRUE when handled.
    static BOOL RouteViewCommand(CView* pView, IDocumentView::ViewKind nView, UINT nID, int nCode,
                                 void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    /// Puts the main topics one below the other, centred on one line, when there are several.
    static void ArrangeMainNodes(CBaseNode* pDocumentNode);
};
