#pragma once

#include <afxstr.h>

class CBCGPToolBar;
class CFindReplaceDlg;
class CMindMapDoc;
class CView;
class CWnd;

/// Messages between the frame and the windows around it.
#define WM_NODARA_REDO_STEPS (WM_APP + 403)
#define WM_NODARA_UNDO_STEPS (WM_APP + 404)
#define WM_NODARA_ZOOM (WM_APP + 406)
#define WM_NODARA_PROPERTY_CHANGE (WM_APP + 409)
#define WM_NODARA_CHILD_MOVED (WM_APP + 490)
#define WM_NODARA_CHILD_ACTIVATED (WM_APP + 627)
#define WM_NODARA_SHOW_TAB_PANELS (WM_APP + 652)
#define WM_NODARA_SHOW_PANEL (WM_APP + 653)
/// A notice of the find and replace dialog, relayed to the active map's view.
#define WM_NODARA_FIND_REPLACE (WM_APP + 649)
/// The spelling options changed: the view checks its texts again.
#define WM_NODARA_SPELLING_CHANGED (WM_APP + 617)

/// What the map's views, states and panels ask of the program's main frame, so that they
/// reach its panels and boxes without knowing the frame's class. The frame installs itself
/// while it exists.
class IMapFrame
{
public:
    /// Standard, Display, Object, Formatting, Timeline, Filter and Gantt.
    enum ToolBar { kStandard, kDisplay, kObject, kFormatting, kTimeline, kFilter, kGantt };
    /// The panels: those of the advanced layout's holders first, then the two that are docking
    /// bars themselves.
    enum Panel {
        kTimelineOutline,
        kProperties,
        kObjectList,
        kTaskInfo,
        kMultimedia,
        kIcons,
        kHolderCount,
        kOverview = kHolderCount,
        kTextNote,
        kPanelCount
    };

    virtual CMindMapDoc* GetActiveMindMapDoc() = 0;
    virtual void SetActiveMapView(CView* pView) = 0;
    virtual CView* GetActiveMapView() const = 0;
    /// The view whose selection the properties panel shows and changes.
    virtual void SetPropertyTarget(CView* pView) = 0;
    virtual CView* GetPropertyTarget() const = 0;
    /// Empties the properties panel, whose view is going.
    virtual void ClearPropertiesPanel() = 0;
    /// The modeless find and replace dialog, made on first use when bCreate is set; null
    /// when there is none. The dialog deletes itself when it closes.
    virtual CFindReplaceDlg* GetFindReplaceDlg(BOOL bCreate) = 0;
    virtual void SetZoomComboText(LPCTSTR text) = 0;
    /// Shows the face in the font box unless it is dropped down; an empty face empties it.
    virtual void SetFontComboText(LPCTSTR face) = 0;
    /// Shows the text in the font-size box unless it is dropped down.
    virtual void SetFontSizeComboText(LPCTSTR text) = 0;
    /// The faces of the Formatting toolbar's font box, in its order.
    virtual int GetFontNameCount() const = 0;
    virtual CString GetFontName(int nIndex) const = 0;
    virtual CBCGPToolBar& GetToolBar(ToolBar bar) = 0;
    /// The panel's window once it is made, else null.
    virtual CWnd* GetPanelWindow(int nPanel) = 0;
    virtual BOOL IsDockedPanelVisible(CWnd* pPanel) = 0;
    virtual void ShowPanel(CWnd* pPanel, BOOL show) = 0;

    /// The frame that installed itself, or null.
    static IMapFrame* Current() { return s_pCurrent; }
    /// The frame installs itself while it exists; uninstalling another frame does nothing.
    static void Install(IMapFrame* pFrame) { s_pCurrent = pFrame; }
    static void Uninstall(IMapFrame* pFrame);
    /// The window as the program's frame, or null when it is none.
    static IMapFrame* Of(CWnd* pWnd);

protected:
    ~IMapFrame() = default;

private:
    static inline IMapFrame* s_pCurrent = nullptr;
};
