#pragma once

// The program's one top-level window: menus, status bar, toolbars, docking panels, tabs for
// the map windows. It follows the active map document, relays its notices, and opens files
// dropped on it or handed over by another start.

#include "app/AdvancedPanelHolder.h"
#include "app/BCGColors.h"
#include "app/CustomMainMenu.h"
#include "app/MapCommands.h"
#include "app/PropertyPageDlg.h"
#include "app/ShelfDlg.h"
#include "app/TabToolbar.h"
#include "document/OverViewPageDialog.h"
#include "editing/IconPageDlg.h"
#include "editing/TextEditControlBar.h"
#include "outline/OutlinePanel.h"
#include "states/IMapFrame.h"
#include "tasks/TimeInfoPanel.h"
#include "web/ObjectsPageDlg.h"

#include <Barkit/UndoView.h>
#include <Tools/IObserver.h>
#include <Tools/ObserverSubject.h>
#include <winext/EOleDropTarget.h>
#include <winext/EOleDropTargetPlug.h>

#include <BCGCBProInc.h>
#include <afxext.h>
#include <afxwin.h>

#include <vector>

class CBCGFullScreenToolbar;
class CFindReplaceDlg;
class CMindMapDoc;
class COptionsDlg;

/// Posted to the frame after a notice of its map: the time line's notice, if any, is shown
/// once every observer has seen the notice.
#define WM_NODARA_TIMELINE_NOTICE (WM_APP + 659)

/// The main frame's window class: a later start finds the running instance's frame by it.
#define NODARA_MAIN_FRAME_CLASS "NodaraMainFrame"

class CMainFrame : public CBCGPMDIFrameWnd,
                   public EOleDropTargetPlug,
                   public CObserverSubject,
                   public IObserver,
                   public IMapFrame
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    CMindMapDoc* GetActiveMindMapDoc() override;
    CMindMapDoc* GetCurrentDocument() const { return m_pCurrentDoc; }
    void SetActiveMapView(CView* pView) override { m_pCurrentMapView = pView; }
    CView* GetActiveMapView() const override { return m_pCurrentMapView; }
    void SetPropertyTarget(CView* pView) override;
    CView* GetPropertyTarget() const override { return m_pPropertyTarget; }
    void ClearPropertiesPanel() override;
    BOOL HasActiveView();
    CView* FindEnabledView(CRuntimeClass* pClass);
    CFindReplaceDlg* GetFindReplaceDlg(BOOL bCreate) override;
    void SetZoomComboText(LPCTSTR text) override;
    void SetFontComboText(LPCTSTR face) override;
    void SetFontSizeComboText(LPCTSTR text) override;
    /// The choices of the properties panel's font rows.
    int GetFontNameCount() const override { return static_cast<int>(m_fontNames.size()); }
    CString GetFontName(int nIndex) const override { return m_fontNames[nIndex]; }
    CBCGPToolBar& GetToolBar(ToolBar bar) override { return m_wndToolBars[bar]; }
    /// The zoom box's leading number: 0 counts as 1, anything above 400 or below 0 as 400.
    int GetZoomComboValue();
    static int ClampZoom(int value);
    COptionsDlg* GetOptions() const { return m_pOptions; }
    bool IsAdvancedDocking() const { return m_bAdvancedDocking; }
    bool IsFullScreen() const { return m_bFullScreen; }
    CBCGFullScreenToolbar* GetFullScreenToolbar() const { return m_pFullScreenToolbar; }
    void SaveBarState();
    void ShowTimelinePanels(UINT code);
    BOOL IsDockedPanelVisible(CWnd* pPanel) override;
    void ShowPanel(CWnd* pPanel, BOOL show) override;
    /// What UpdatePanels refreshes for the active map.
    enum PanelUpdate : UINT {
        kUpdateOverview = 0x2,
        kUpdateProperties = 0x8,
        kUpdateObjects = 0x10,
        kUpdateAllPanels = 0xFFFF,
    };
    /// Refreshes the panels the flags name for the active map: the overview redrawn, the
    /// properties of the selection rebuilt, the objects panel refilled. Nothing without one.
    void UpdatePanels(UINT nFlags);

    // IObserver: notices of the current document.
    void OnNotify(unsigned int code) override;

    // EOleDropTargetPlug: map files dragged onto the frame.
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                           CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                          CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                CPoint point) override;

    /// The engines behind the export and import commands; a command whose engine is missing
    /// stays disabled.
    enum ExportEngine : unsigned {
        kWordEngine = 1u << 0,
        kPowerPointEngine = 1u << 1,
        kRtfEngine = 1u << 2,
        kHtmlEngine = 1u << 3,
        kPictureEngine = 1u << 4,
        kPresentationEngine = 1u << 5,
    };
    /// What the export and import commands' enable rules look at.
    struct ExportCommandState
    {
        bool bViewActive = false;
        bool bTimeLineMap = false;
        bool bMapOrGanttView = false; // an enabled map view or a Gantt view
        int nWordVersion = 0;         // major version of the installed word processor, 0: none
        int nPowerPointVersion = 0;
        unsigned nEngines = 0; // ExportEngine bits
    };
    /// Whether an export or import command is enabled; false for any other command.
    static bool IsExportCommandEnabled(UINT nID, const ExportCommandState& state);
    /// Whether nID is one of the export and import commands.
    static bool IsExportCommand(UINT nID);
    /// Starts the quick export of nID on the active map with the document's module for it.
    void StartExport(UINT nID);
    /// The Word or RTF export through its options dialog, with the map's settings.
    void StartAdvancedExport(UINT nID, CMindMapDoc* pDoc);

    /// Whether the program opens files of the path's extension.
    static bool IsOpenableFile(const CString& path);
    /// The dropped files the program opens, in the order of the drop.
    static std::vector<CString> OpenableFiles(COleDataObject* pDataObject);
    /// Opens a text handed over by WM_COPYDATA: a path and, after a tab, an object to select.
    BOOL OpenHandOverText(const CString& text);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    /// The commands the frame answers itself come first; the rest take the usual route.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    /// The topic menu's icon items show their icons, drawn by the current map view.
    BOOL OnDrawMenuImage(CDC* pDC, const CBCGPToolbarMenuButton* pMenuButton,
                         const CRect& rectImage) override;

    CWnd* GetPanelWindow(int nPanel) override;

    CCustomMainMenu m_wndMenuBar;
    CBCGPStatusBar m_wndStatusBar;
    CBCGPToolBar m_wndToolBars[7];
    /// The advanced layout's holders; one is spare.
    CAdvancedPanelHolder m_wndHolders[7];
    /// The overview and the text note editor, docking bars in both layouts.
    COverViewPageDialog m_wndOverview;
    CTextEditControlBar m_wndTextNote;
    /// The simple layout's groups: the panels at the right, the time-line outline at the left.
    CTabToolbar m_wndPanelGroup;
    CTabToolbar m_wndOutlineGroup;
    /// The panel windows; each module puts its own in its place.
    CWnd m_wndPanels[kHolderCount];
    /// The properties panel, in the place of its placeholder.
    CPropertyPageDlg m_wndProperties;
    /// The Media Shelf, in the place of its placeholder.
    CShelfDlg m_wndShelf;
    /// The objects panel, in the place of its placeholder.
    CObjectsPageDlg m_wndObjects;
    /// The time line's outline, in the place of its placeholder.
    COutlinePanel m_wndOutlinePanel;
    /// The icon library, in the place of its placeholder.
    CIconPageDlg m_wndIcons;
    /// The time info panel, in the place of its placeholder.
    CTimeInfoPanel m_wndTimeInfo;
    /// The contents of the Undo and Redo drop-downs.
    CUndoView m_wndUndoList;
    CUndoView m_wndRedoList;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    /// Closes each map with unsaved changes (each asks about saving); false at the first one
    /// that stays open.
    bool CloseModifiedDocuments();
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pData);
    afx_msg void OnDropFiles(HDROP hDrop);
    afx_msg void OnSaveAsTemplate();
    afx_msg void OnUpdateSaveAsTemplate(CCmdUI* pCmdUI);
    afx_msg void OnPackAndGo();
    afx_msg LRESULT OnZoomRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChildMoved(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChildActivated(WPARAM wParam, LPARAM lParam);
    /// Shows what the current map's time line has to tell, if anything.
    afx_msg LRESULT OnTimeLineNotice(WPARAM wParam, LPARAM lParam);
    afx_msg void OnFullScreen();
    afx_msg void OnHelp();
    afx_msg void OnHelpFinder();
    afx_msg void OnToolsOptions();
    afx_msg void OnXmlImport();
    afx_msg void OnMSProjectImport();
    afx_msg void OnUpdateMSProjectImport(CCmdUI* pCmdUI);
    afx_msg void OnOutlookImport();
    afx_msg void OnUpdateOutlookImport(CCmdUI* pCmdUI);
    afx_msg void OnDefaultCalendar();
    afx_msg void OnProjectCalendar();
    afx_msg void OnUpdateProjectCalendar(CCmdUI* pCmdUI);
    afx_msg void OnProjectInformation();
    afx_msg void OnTaskInformation();
    afx_msg void OnUpdateTaskInformation(CCmdUI* pCmdUI);
    static bool CanEditTaskInformation(CMindMapDoc* pDocument);
    afx_msg void OnSpellingOptions();
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    afx_msg void OnShortcuts();
    afx_msg void OnOnlineSupport();
    afx_msg void OnHomePage();
    afx_msg void OnResetInterface();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    afx_msg LRESULT OnResetToolbar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToolbarMenu(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnToolbarSwitch(UINT nID);
    afx_msg void OnUpdateToolbarSwitch(CCmdUI* pCmdUI);
    afx_msg LRESULT OnThemeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUndoList();
    afx_msg void OnRedoList();
    afx_msg LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    bool CreateToolBars();
    bool CreateAdvancedPanels();
    bool CreateSimplePanels();
    bool CreatePanelWindow(int nPanel, CWnd* pParent);
    CWnd& PanelWnd(int nPanel);
    /// Where the kit keeps the layouts: the workspace's registry base.
    static CString RegistryBase();
    /// The Undo (or Redo) drop-down under its button, listing the active map's steps.
    void ShowUndoList(bool bRedo);
    /// A combo button of the toolbars, or null.
    static CBCGPToolbarComboBoxButton* FindCombo(UINT nID);
    void SwitchFullScreen();
    /// The frame's part of a command or its enable request: true when it took the command;
    /// `bContinue` says whether the view, document and application see it as well.
    bool RouteFrameCommand(UINT nID, int nCode, CCmdUI* pCmdUI, bool& bContinue);
    /// The active child's view, or null.
    CView* GetActiveChildView();
    /// Hands a property change (the property's key and its new value) to the active view,
    /// which applies it to the selection.
    void SendPropertyChange(LPCTSTR key, const CString& value);
    /// Sends the font-size box's size, when it is one from 5 to 99, to the selection.
    void ApplyFontSizeCombo();
    /// A text of the program's string table.
    static CString LoadText(UINT nID);
    /// A text of the kit's own: its language library's, else its built-in English one.
    CString LoadKitText(UINT nID) const;
    bool CreateFullScreenToolbar();
    void DestroyFullScreenToolbar();

    EOleDropTarget m_dropTarget;
    bool m_bAcceptDrop = false;
    bool m_bFullScreen = false;
    CBCGFullScreenToolbar* m_pFullScreenToolbar = nullptr;
    CRect m_rectSaved;
    int m_nSavedShow = 0;
    bool m_bAdvancedDocking = false;
    CMindMapDoc* m_pCurrentDoc = nullptr;
    CView* m_pCurrentMapView = nullptr;
    std::vector<CString> m_fontNames;
    CView* m_pPropertyTarget = nullptr;
    COptionsDlg* m_pOptions = nullptr;
    CString m_strZoomText;
    CBCGColors* m_pColors = nullptr;
    CFindReplaceDlg* m_pFindReplaceDlg = nullptr;
    CMapCommands m_mapCommands{[this] { return GetActiveMindMapDoc(); }};
};

/// The program's main frame, set while one exists.
extern CMainFrame* g_pMainFrame;
