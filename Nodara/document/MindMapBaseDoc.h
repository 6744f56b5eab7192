#pragma once

#include "document/AutoSaveFile.h"
#include "document/IDocumentView.h"
#include "document/LockFile.h"
#include "document/SelectSet.h"
#include "document/SelectionProperties.h"
#include "document/SummaryInfo.h"

#include <NdBase/NdBaseDocument.h>
#include <Tools/ObserverSubject.h>
#include <Vault/VaultList.h>

#include <afxwin.h>

class CDocumentNode;
class CExportModule;
class CMindMapCreator;

/// The framework document of a map: at once the map's object table and drawing engine, its
/// summary, and the document object stored in the map under a fixed id, so that reading a map
/// fills the live document. Maps are written as a container with one section "NodaraData";
/// plain XML and binary object streams are read as well.
class CMindMapBaseDoc : public CDocument,
                        public CNdBaseDocument,
                        public CSummaryInfo,
                        public CObserverSubject,
                        public CSelectSet
{
public:
    /// Codes the document sends its observers.
    enum Notice {
        NOTICE_BEFORE_STEP = 0, ///< an undo step is about to be recorded
        NOTICE_MODIFIED = 1,
        NOTICE_BEFORE_UNDO = 2,
        NOTICE_AFTER_UNDO = 3,
        NOTICE_BEFORE_REDO = 4,
        NOTICE_AFTER_REDO = 5,
        NOTICE_BEFORE_DRAW_NODE = 6,
        NOTICE_AFTER_DRAW_NODE = 7,
        NOTICE_BEFORE_DOCUMENT_NODE = 8,
        NOTICE_AFTER_DOCUMENT_NODE = 9,
        NOTICE_CLOSING = 10,
        NOTICE_SAVING = 11,
        NOTICE_OPENED = 12,
        NOTICE_ACTIVATED = 13, ///< the map became the main frame's current one
        NOTICE_BEFORE_TIME_TYPE = 14,
        NOTICE_AFTER_TIME_TYPE = 15,
        NOTICE_BEFORE_VIEW_SWITCH = 16,
        NOTICE_AFTER_VIEW_SWITCH = 17,
    };

    CMindMapBaseDoc();
    ~CMindMapBaseDoc() override;

    /// Reading, a file that yields no map leaves the reason in GetLoadFailure and shows
    /// nothing; OnOpenDocument tells the person.
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    /// Asks to save a modified map first; a cancelled or failed save keeps it open.
    void OnCloseDocument() override;
    /// Ignored once after the map was opened as a copy.
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    /// The question is asked by OnCloseDocument.
    BOOL SaveModified() override { return TRUE; }
    void UpdateFrameCounts() override;
    void OnChangedViewList() override;

    // The document's title is CDocument::GetTitle, the summary's CSummaryInfo::GetTitle.
    using CDocument::SetTitle;
    using CSummaryInfo::SetTitle;

    /// Switch the map's window to the outline, map or Gantt view kind, one undo step each
    /// unless the switch only follows an undo or redo.
    void ShowAsOutline();
    void ShowAsMap();
    void ShowAsGantt();
    /// Off makes the next switch of the view kind record no undo step.
    void SetViewSwitchRecordsUndo(bool bRecord) { m_bViewSwitchRecordsUndo = bRecord; }
    bool GetViewSwitchRecordsUndo() const { return m_bViewSwitchRecordsUndo; }
    /// True while a switch that records its undo step makes its windows: the step's
    /// NOTICE_MODIFIED follows, and the windows fill their rows from it, once.
    bool IsMakingSwitchedViews() const { return m_bMakingSwitchedViews; }

    /// The Save and Save As commands: true when the map was written.
    bool SaveCommand(bool bSaveAs);

    // Post-open steps, in the order they run.
    virtual void AfterLoad();
    virtual void InitStockTemplate() {}
    virtual void PrepareUntitledCopy();
    /// Stores the view kind (0 map, 1 outline, 2 Gantt) and, when the map has a window,
    /// replaces it with a window of that kind.
    virtual void SetCurrentView(IDocumentView::ViewKind nView);
    virtual void SetDocumentSize(SIZE size) { m_sizeDocument = size; }
    /// The spare root node of the style class, made bare when there is none.
    virtual CDocumentNode* GetStyleDocumentNode(const CString& className);
    /// A root node of the style class to put the map under: the spare one, without the topics
    /// its template came with; null when the class cannot be made.
    virtual CDocumentNode* CreateDocumentNode(const CString& className);
    virtual IDocumentView::ViewKind GetCurrentView() { return m_nCurrentView; }

    /// One spare root node per map style, from the style's clean template where there is one.
    void EnsureStyleDocumentNodes();
    /// The root node of the style's clean template, read into this map; null without one.
    CDocumentNode* LoadStyleTemplateNode(const CString& className);
    /// The map's export settings of that class, made when `bCreate` and there are none.
    CExportModule* GetExportModule(const CString& className, bool bCreate);
    /// Attached files and folders resolve their relative paths against `folder`.
    void RelocateFileHandles(const CString& folder);
    /// Writes the files the map carries into the folder and points their handles there; the
    /// number written.
    int ExtractIntegratedFiles(CString folder);
    CString GetErrorDescription(unsigned long code) override;
    /// Asks the user: the link becomes finish-to-start or start-to-start, or goes.
    void ResolveInvalidPredecessorLinkToSummary(CTaskRelation* pLink) override;

    GUID CreateObjectId() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    CString GetAppString(unsigned int nID) override;
    int AppMessageBox(LPCTSTR pszText, UINT nType, UINT nHelpContext) override;
    HWND GetMainWindowHandle() override;

    /// Keeps the document node selected when nothing else is, refreshes the merged
    /// properties, and tells the main window and the media catalogue too.
    void NotifyWindows(int nCode) override;

    /// WM_APP+412, posted to the properties panel when the merged properties are ready.
    static constexpr UINT WM_PROPERTIES_READY = 0x8000 + 412;
    /// Merges the selected objects' properties and hands them to the properties panel with
    /// `nCode`.
    void UpdateSelectionProperties(int nCode);
    /// Hands the merged properties as they are to the properties panel, to rebuild with `nCode`.
    void ShowSelectionProperties(int nCode);
    /// The merged "Value" of the property id (decimal text); false when there is none.
    bool GetSelectionProperty(const CString& name, CString* pValue = nullptr) const;
    CSelectionProperties& GetSelectionProperties() { return m_selectionProperties; }
    /// The media catalogue's filter for the map as it is shown now: "MindMap", "Outline", ...
    CString GetCatalogueFilter();

    /// The title with "*" exactly while the map is modified.
    virtual void RefreshTitle();

    /// Why the last read yielded no map; empty when it did, or when it was cancelled.
    const CString& GetLoadFailure() const { return m_strLoadFailure; }
    const CString& GetPassword() const { return m_strPassword; }
    void SetPassword(const CString& password) { m_strPassword = password; }
    bool IsUntitledCopy() const { return m_bUntitledCopy; }
    bool IsStockTemplate() const { return m_bStockTemplate; }
    bool IsFilesIntegrated() const { return m_bFilesIntegrated; }
    int GetDocVersion() const { return m_nDocVersion; }
    int GetDocCompatible() const { return m_nDocCompatible; }
    /// The paper, in document units.
    Gdiplus::Size GetDocSize() override
    {
        return Gdiplus::Size(m_sizeDocument.cx, m_sizeDocument.cy);
    }
    CMindMapCreator* GetCreator() const { return m_pCreator; }
    CAutoSaveFile& GetAutoSaveFile() { return m_autoSaveFile; }
    CLockFile& GetLockFile() { return m_lockFile; }
    CVaultList<CDocumentNode*>& GetDocumentNodes() { return m_lstDocumentNodes; }
    CVaultList<CExportModule*>& GetExportModules() { return m_lstExportModules; }

protected:
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnShowAsOutline();
    afx_msg void OnShowAsMap();
    afx_msg void OnShowAsGantt();
    /// Offers to write the files a packed map carries into a folder the user picks.
    afx_msg void OnExtractIntegratedFiles();
    DECLARE_MESSAGE_MAP()

    /// The view of this map that has the focus of the frames, else its first view.
    CView* GetActiveMapView();
    /// Asks before the map becomes a project plan for the Gantt view; true to go on.
    virtual bool ConfirmGanttConversion();
    /// Tells the observers around the switch and records it as one undo step.
    void SwitchView(IDocumentView::ViewKind nView, const CString& description);

    /// The map's name for a title: the first main topic's text, or empty.
    CString GetFirstMainNodeText();
    void ShowVersionNotes(const CString& path);
    /// A bare root node of the style with a colour list of its own, kept as a spare one.
    CDocumentNode* CreateSpareNode(const CString& className);
    void AddSpareNode(CDocumentNode* pNode);
    /// Parses the bytes as an XML object document, else as a binary object stream.
    void ParseObjects(const void* pData, LONG nLength);

    CMindMapCreator* m_pCreator = nullptr;
    CVaultList<CDocumentNode*> m_lstDocumentNodes;
    CVaultList<CExportModule*> m_lstExportModules;
    bool m_bFilesIntegrated = false;
    bool m_bUntitledCopy = false;
    IDocumentView::ViewKind m_nCurrentView = IDocumentView::VIEW_MAP;
    CSelectionProperties m_selectionProperties;
    CAutoSaveFile m_autoSaveFile;
    CLockFile m_lockFile;
    int m_nDocVersion = 1;
    int m_nDocCompatible = 0;
    CString m_strEdition;
    bool m_bLoadingStyleTemplate = false;
    SIZE m_sizeDocument{2000, 2000};
    bool m_bSkipPathName = false;
    CString m_strPassword;
    CString m_strLoadFailure;
    bool m_bStockTemplate = false;
    /// Set by a map read from a template or a recovery copy.
    bool m_bOpenedFromTemplate = false;
    /// Set by a map read from a recovery copy, which is no template.
    bool m_bRecoveryCopy = false;
    bool m_bViewSwitchRecordsUndo = true;
    bool m_bMakingSwitchedViews = false;
};
