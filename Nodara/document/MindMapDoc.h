#pragma once

#include "document/MindMapBaseDoc.h"

#include <Vault/VaultList.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

class CDisplayableObject;
class CFolderHandle;

/// Orders GUIDs by their bytes, as memcmp would: two 8-byte words read most significant byte
/// first (a call of memcmp per comparison showed when every node of a map asks for a layout).
struct GuidOrder
{
    static std::uint64_t Word(const GUID& id, std::size_t nOffset)
    {
        std::uint64_t nWord = 0;
        std::memcpy(&nWord, reinterpret_cast<const unsigned char*>(&id) + nOffset, sizeof nWord);
        if constexpr (std::endian::native == std::endian::little)
            nWord = __builtin_bswap64(nWord);
        return nWord;
    }
    bool operator()(const GUID& a, const GUID& b) const
    {
        static_assert(sizeof(GUID) == 16);
        const std::uint64_t nHighA = Word(a, 0);
        const std::uint64_t nHighB = Word(b, 0);
        if (nHighA != nHighB)
            return nHighA < nHighB;
        return Word(a, 8) < Word(b, 8);
    }
};

/// The one document class of the program, whichever view shows the map: the map's stored
/// settings, its recovery copies and what the views need of it while it is edited.
class CMindMapDoc : public CMindMapBaseDoc
{
    DECLARE_DYNCREATE(CMindMapDoc)
public:
    CMindMapDoc();
    ~CMindMapDoc() override;

    /// Writes a recovery copy when the map has changes no copy holds yet.
    void AutoSave();
    bool IsAutoSaved() const { return m_bAutoSaved; }
    /// At the end of the session, when nothing may be asked: the changes go into the recovery
    /// copy that the next start or open offers, and the lock file goes. The copy stays on disk
    /// because the process ends without destroying the document.
    void KeepForNextStart();

    /// The first view whose window is enabled, or null.
    virtual CWnd* GetFirstEnabledView();
    /// The document's first view of each kind, or null.
    CView* GetMapView();
    CView* GetOutlineView();
    CView* GetGanttView();
    /// The path up to its last separator, without it; empty for a bare name.
    virtual CString GetDocumentFolder();
    /// Where `path` goes in an export: under the export folder (the map's folder when
    /// empty) + the name of the first additional folder that holds it; else unchanged.
    virtual CString GetAdditionalFolderPath(const CString& path, const CString& exportFolder);
    CString MapToDeliveryFolder(const CString& path, const CString& targetFolder)
    {
        return GetAdditionalFolderPath(path, targetFolder);
    }
    CString GetFileTypeText();

    /// Guards the map while a view's states handle input and while dirty objects are brought
    /// up to date; the owning thread may take it again.
    HANDLE GetMutex() const { return m_hMutex; }

    CDisplayableObject* GetHoverObject() const { return m_pHoverObject; }
    void SetHoverObject(CDisplayableObject* pObject);

    bool IsAutoLayout() const { return m_bAutoLayout; }
    void SetAutoLayout(bool bAutoLayout) { m_bAutoLayout = bAutoLayout; }
    int GetLanguage() const { return m_nLanguage; }
    void SetLanguage(int nLanguage) { m_nLanguage = nLanguage; }
    /// Days, weeks, months and years.
    void GetEndTimeDefinitions(bool flags[4]) const;
    void SetEndTimeDefinitions(const bool flags[4]);
    CVaultList<CFolderHandle*>& GetAdditionalFolders() { return m_additionalFolders; }

    /// The outermost selected nodes stay selected; with `bDropChildObjects` the objects of
    /// selected nodes are deselected as well.
    void ReduceSelection(bool bDropChildObjects);

    /// Fits the paper round the map when the map left it, when asked, or when the paper has
    /// grown far beyond it; true when the paper changed. When it did not, `pBounds` receives
    /// the map's bounds as measured, which stay good until something moves.
    bool UpdateDocumentSize(bool bForce, Gdiplus::Rect* pBounds = nullptr);
    /// A paper 1000 units larger than the rectangle, with the map moved to its middle; the map
    /// view keeps the same area in sight.
    void FitPaperToRect(int x, int y, int w, int h);
    /// The overview panel's frame follows the visible area; nothing while the panel is hidden.
    void UpdateOverviewViewport();
    /// The overview panel renders its picture anew; nothing while the panel is hidden.
    void RefreshOverview();
    /// The title, then the overview's picture.
    void RefreshTitle() override;

    // The undo, drawn-node, document-node and time-type changes tell the observers before
    // and after.
    CString Undo(LONG nCount) override;
    CString Redo(LONG nCount) override;
    bool SetDrawNode(CDisplayableObject* pNode) override;
    void SetDocumentNode(CDisplayableObject* pNode) override;
    void SetTimeType(CTimeType* pTimeType) override;
    /// Opens a file through the shell; without a file, `parameters` is the id of a node of this
    /// map in braces, which becomes the only selection (the whole map is drawn again first when
    /// the drawn branch leaves that node out).
    void ShellExecuteA(CString file, CString parameters) override;
    /// Leaves the selection and the hover first.
    bool DeleteObject(CPersistentObject* pObject) override;
    void DeleteContents() override;

    /// A change or a save clears the recovery-copy mark, so the next change gets a fresh copy.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    void NotifyObservers(unsigned int code) override;
    void SaveState(const char* pszDescription) override;
    void EnableUndo(bool bEnable) override;
    void DisableUndo() override;
    /// Whether changes are recorded for undo now; a passing change (a copy's transfer objects)
    /// switches recording off and back to this.
    bool IsUndoEnabled() const { return m_bUndoRecording; }

    /// Layout requests (DIRTY_NODE_GEOMETRY) of nodes wait here until the next update of dirty
    /// objects.
    void MakeDirty(CDisplayableObject* pObject, DirtyType type) override;
    bool RemoveDirtyObject(CDisplayableObject* pObject) override;
    /// Runs the pending layouts, deepest level first and each parent once after its
    /// children, then the engine's own update.
    void UpdateDirtyObjects() override;

    /// A map read without a time type gets one: dates for a time line, else a project or a
    /// task list as the options say.
    void AfterLoad() override;
    /// A map from a template without time information takes the time type its style and the
    /// options ask for.
    void PrepareUntitledCopy() override;
    /// A new map from one of the program's own templates starts with the defaults of the
    /// options rather than with the template's.
    void InitStockTemplate() override { ApplyNewMapSettings(); }
    /// Spelling language, Gantt display, default style and a plan starting today, from the
    /// options; afterwards the map no longer counts as a stock template.
    virtual void ApplyNewMapSettings();

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    /// Expands the map to `nLevel` levels below the node drawn (all of them for
    /// ID_DOC_ALL_LEVELS); one undo step.
    void ShowDetailLevel(UINT nID);
    /// Turns automatic layout on or off for the whole map; on lays the map out at once.
    void ToggleAutoLayout();
    /// In the Gantt window of a project: whether the bars with no slack, and their links,
    /// take the critical-path colour.
    bool CanToggleCriticalPath();
    /// Shows or hides the critical path; one undo step, kept with the map.
    void ToggleCriticalPath();

    /// Empties a map made from a template for an import: the template's central topic would
    /// stand where the imported main topics go.
    void RemoveMainTopics();

protected:
    afx_msg void OnDetailLevel(UINT nID);
    afx_msg void OnUpdateDetailLevel(CCmdUI* pCmdUI);
    afx_msg void OnAutoLayout();
    afx_msg void OnUpdateAutoLayout(CCmdUI* pCmdUI);
    afx_msg void OnCriticalPath();
    afx_msg void OnUpdateCriticalPath(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void ProcessPendingLayouts();
    /// After opening: updates the topics that nothing has updated since they were read.
    void UpdateReadNodes();
    /// Makes a time type of that stored name the map's; false when none can be made.
    bool InstallTimeType(const char* pszType);
    /// The project, when there is one, starts and finishes now.
    void StartProjectNow();

    HANDLE m_hMutex = nullptr;
    /// GUIDs of the nodes whose layouts wait, by level.
    std::map<int, std::set<GUID, GuidOrder>> m_pendingLayouts;
    bool m_bLayoutsRunning = false;
    bool m_bUndoRecording = false;
    bool m_bAutoSaved = false;
    CDisplayableObject* m_pHoverObject = nullptr;
    bool m_bAutoLayout = true;
    int m_nLanguage = -1;
    CVaultList<CFolderHandle*> m_additionalFolders;
    bool m_endTime[4] = {false, false, false, true};
};
