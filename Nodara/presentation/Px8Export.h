#pragma once

#include <NdBase/ExportModule.h>
#include <Tools/ProgressHandler.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <afxstr.h>
#include <guiddef.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

class CAction;
class CBaseNode;
class CContainerProvider;
class CLayoutObject;
class CLayoutObjectList;
class CMindMapBaseDoc;
class CNode;
class CNoteTextView;
class CTextView;
class CObjectLink;
class CPage;
class CPageDefinitionGenerator;
class CPx8DocExportContainer;
class CPx8Document;
class CPx8Factory;
class CPx8ObjectExportContainer;
class CPx8PageExportContainer;
class CSoundObjectRes;
class CStorageManager;
class CTemplateButton;
class CWnd;
class CXMLStorageManager;

/// The Pravex presentation export of a map: its settings, kept with the map, and the run that
/// writes a branch of the map as a presentation (new, or updated in place when the map
/// remembers the presentation it came from), one page per node.
class CPx8Export : public CExportModule, public CProgressHandler
{
public:
    /// Orders ids as their 16 bytes.
    struct GuidLess
    {
        bool operator()(const GUID& a, const GUID& b) const
        {
            return std::memcmp(&a, &b, sizeof(GUID)) < 0;
        }
    };

    CPx8Export();
    ~CPx8Export() override;
    CPx8Export(const CPx8Export&) = delete;
    CPx8Export& operator=(const CPx8Export&) = delete;

    // The steps the page content and the page templates call back.
    virtual bool AddLinkAction(CLayoutObject* pObject, CObjectLink* pLink);
    virtual CLayoutObject* ExportSound(CPage* pPage, CSoundObjectRes* pSound);
    virtual CLayoutObject* CreateButton(CPage* pPage, const CString& name, const CString& text,
                                        const CString& after, CContainerProvider* pProvider,
                                        bool bTemplateLook);
    virtual CLayoutObject* CreateMediaPlayer(CPage* pPage, const CString& name, const CString& file,
                                             const CString& after, CContainerProvider* pProvider);
    virtual CLayoutObject* CreatePicture(CPage* pPage, const CString& name, const CString& file,
                                         const CString& after, CContainerProvider* pProvider);
    /// A text box of plain text in the font and colour (null for the hyperlink face and size,
    /// and black); alignment 0 left, 2 right, else centred; a width or height of 0 measures.
    virtual CLayoutObject* CreatePlainText(CPage* pPage, const CString& name, const CString& text,
                                           const CString& after, int alignment, HFONT hFont,
                                           const COLORREF* pColour, int width, int height,
                                           CContainerProvider* pProvider);
    /// A plain text box of the view's text in its font, colour and alignment.
    virtual CLayoutObject* CreateTextFromView(CPage* pPage, const CString& after, CTextView* pView);
    /// A text box of the RTF text with its paragraphs' alignment and its runs' formats; the
    /// font and colour (null for the hyperlink face and size, and black) are the defaults
    /// the RTF does not override. At most 300 wide; a width or height of 0 measures.
    virtual CLayoutObject* CreateRichText(CPage* pPage, const CString& name, const CString& rtf,
                                          const CString& after, int alignment, HFONT hFont,
                                          const COLORREF* pColour, int width, int height,
                                          CContainerProvider* pProvider);
    virtual CLayoutObject* CreateHyperlinkText(CPage* pPage, const CString& name,
                                               const CString& text, const CString& after,
                                               CContainerProvider* pProvider);
    virtual void SetObjectTag(CLayoutObject* pObject, const CString& tag, const CString& text);
    virtual void PlaceExportedObject(CLayoutObject* pObject, bool bReused);
    virtual CLayoutObject* CreateFlash(CPage* pPage, const CString& name, const CString& file,
                                       const CString& after, CContainerProvider* pProvider);
    virtual CString GetPageNameForNode(const GUID& nodeId);
    virtual CAction* AddPageJump(CLayoutObject* pObject, const CString& pageName,
                                 CContainerProvider* pProvider);
    virtual bool HasTemplateData() { return m_pTemplateStorage != nullptr; }
    /// Asks which pages of an imported presentation take the template; IDOK to go on.
    virtual int SelectTemplatePages(CWnd* pParent);
    /// Takes the source presentation from the map's document container; 0 when the module
    /// belongs to no map document.
    virtual int ChooseSourceDocument(CWnd* pParent);
    /// 0 on success; -1 when no presentation could be made or saved, the root is no map node
    /// or the run broke off; -2 when the source presentation is not the one the map recorded.
    virtual int Run();

    /// The map's export module, made with the defaults when the map has none; null when it
    /// cannot be made.
    static CPx8Export* FindExportModule(CMindMapBaseDoc* pDocument);

    int Execute() override { return Run(); }
    void CleanUp() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    // Setters: each marks the module changed first.
    void SetCopyReferencedFiles(bool bCopy);
    void SetSavePath(const CString& path);
    CString GetSavePath() const { return m_savePath; }
    void SetExportRoot(CBaseNode* pRoot);
    /// The node of the stored id, looked up on first use; null when the map has none.
    CBaseNode* GetExportRoot();
    void SetPageSize(int width, int height);
    /// For every Include flag.
    void SetInclude(bool CPx8Export::*pFlag, bool bValue);
    /// Takes ownership; the earlier storage is deleted. Does not mark the module changed.
    void SetTemplateStorage(CXMLStorageManager* pStorage);
    CXMLStorageManager* GetTemplateStorage() const { return m_pTemplateStorage.get(); }
    /// The table of the stored template, where a new template storage keeps its objects.
    CPOM* GetTemplateTable() { return &m_templateTable; }
    /// The source presentation to update; empty for a new one.
    void SetSourcePath(const CString& path) { m_sourcePath = path; }

    /// The tag at the start of notes ("#tag#text"), lower-cased; empty without one.
    static CString GetObjectTag(const CString& notes);
    /// Where the copied files go: the save path's folder, or its "Px8" sub-folder when there
    /// is one (made when possible).
    static CString MakeExportFolder(const CString& savePath);

    // The page template.
    /// Takes the first generator of the manager, with its page size, site texts, button file
    /// and link style; true when one was taken, or for no manager (the defaults).
    bool LoadTemplateSettings(CStorageManager* pManager);
    /// True when a generator is loaded afterwards; its pictures are found beside the file.
    bool LoadTemplateFile(const CString& path);
    /// Renders the template button's three states into the export folder; false when no
    /// button file loads (buttons then go without pictures).
    bool PrepareButtonImages();
    /// Fills the template's bars for the node and puts the page definition onto the page; the
    /// node's own objects then start beside and below the bars.
    void LayoutTemplatePage(CPage* pPage, CBaseNode* pNode);
    CPageDefinitionGenerator* GetTemplateGenerator() const { return m_pTemplateGenerator; }
    // The template page's Home and Back buttons: false, and nothing set, without a template.
    bool GetShowHomeButton() const;
    bool GetShowBackButton() const;
    void SetShowHomeButton(bool bShow);
    void SetShowBackButton(bool bShow);
    /// A template's picture path: relative ones are found in the template's folder.
    static CString TemplateFilePath(const CString& folder, const CString& path);
    /// A template link's colour under the pointer and while pressed, where it differs from
    /// its text colour.
    void AddTextColourEvents(CLayoutObject* pObject, COLORREF text, COLORREF hovered,
                             COLORREF pressed);

    // Paths of referenced files.
    CString ResolveReferencedFile(const CString& path);
    CString RegisterReferencedFile(const CString& path, const CString& wantedName);
    /// The map's own file behind a path in the export folder, which is only copied there
    /// once the presentation is saved; the path itself for any other.
    CString SourceOfReferencedFile(const CString& path) const;
    void CopyFilesToExportFolder();

    // Placement of new objects on the page.
    void FitObjectToPage(CLayoutObject* pObject, bool bKeepAspect);
    /// The extent of one line of text in the face at the size in points.
    static SIZE MeasureText(const CString& text, const CString& face, int nPoints);

    // Settings, stored with the map.
    SIZE m_pageSize = {800, 600};
    GUID m_exportRootId = GUID{};
    bool m_bCopyReferencedFiles = false;
    CString m_savePath;
    int m_nHyperlinkFontSize = 12;
    CString m_hyperlinkFontFace = "Arial";
    bool m_bIncludeTextNotes = true;
    bool m_bIncludeBranchPictures = true;
    bool m_bIncludeFloatingPictures = true;
    bool m_bIncludeFloatingComments = true;
    bool m_bIncludeComments = true;
    bool m_bIncludeBranchRelations = true;
    bool m_bIncludeBranchRelationAsHyperlink = false;
    bool m_bIncludeTextDocuments = true;
    bool m_bIncludeTextDocumentsAsHyperlink = false;
    bool m_bIncludeButtons = true;
    bool m_bIncludeHypertext = true;
    bool m_bIncludeFlashFiles = true;
    bool m_bIncludePictures = true;
    bool m_bIncludeVideos = true;
    bool m_bIncludeSounds = true;
    bool m_bIncludeSoundsAsHyperlink = false;

    // The link style: not stored, a template sets it.
    int m_bHyperlinkBold = 0;
    bool m_bHyperlinkItalic = false;
    int m_bHyperlinkUnderline = 1;
    COLORREF m_linkColor = 0xFF0000;
    COLORREF m_pressedLinkColor = 0xFF0000;
    COLORREF m_hoverLinkColor = 0xFF0000;
    CString m_siteDescription;
    CString m_siteKeywords;
    // The pictures a template gives buttons; empty without a template.
    CString m_buttonNormalFile;
    CString m_buttonPressedFile;
    CString m_buttonHoverFile;
    /// The template's button file.
    CString m_templateButtonFile;

    // What one run works with.
    CString m_exportFolder;
    CString m_sourcePath;
    /// The pages made, by node id; the back-page key reads "@PrePage".
    std::map<GUID, CString, GuidLess> m_pageNames;
    GUID m_backPageKey = GUID{};
    /// Layout objects made or refreshed on the page being filled.
    std::set<GUID, GuidLess> m_exportedObjects;
    CString m_lastObjectName;
    POINT m_origin = {0, 0};
    int m_nFitDepth = 0;
    /// Target name in the export folder to (source path, lower-case extension).
    std::map<CString, std::pair<CString, CString>> m_referencedFiles;

private:
    int RunSteps();
    int CountIncludedNodes(CBaseNode* pNode);
    CPage* GetOrCreatePage(CBaseNode* pNode, const CString& parentName, const CString& afterName);
    bool CreatePageTree(CBaseNode* pNode, const CString& parentName, const CString& afterName);
    void PruneStalePages(GUID pageId);
    void ExportNodePage(CBaseNode* pNode);
    void RemoveStaleObjects(CPage* pPage);
    void RemoveTemplateObjects(CLayoutObjectList* pList);
    void ExportBranchPicture(CPage* pPage, CNode* pNode);
    void ExportNodeObjects(CPage* pPage, CNode* pNode);
    void ExportFloatingObjects(CPage* pPage, CNode* pNode);
    void ExportComments(CPage* pPage, CNode* pNode);
    /// The layout object an earlier import recorded for the map object, when it is of the
    /// class; else a new one of the type on the page (under the fallback name when the page
    /// refuses the wanted one). Null when neither.
    template <class T>
    T* ReuseOrCreate(CPage* pPage, const char* pszType, const CString& name, UINT nFallbackName,
                     const CString& after, CContainerProvider* pProvider, bool& bReused);
    template <class T> T* FindInDocument(const GUID& id);
    CPx8ObjectExportContainer* RecordOf(CContainerProvider* pProvider);
    void DeleteWorkFile();
    void ForgetTemplate();

    CBaseNode* m_pExportRoot = nullptr;
    // The stored template lives in a table of its own that runs never clear, so that saving
    // the settings and the quick export read live objects.
    CFactory m_templateFactory;
    CPOM m_templateTable;
    std::unique_ptr<CXMLStorageManager> m_pTemplateStorage;
    // The template in use lives in a table whose factory makes the page model's classes for
    // the page definitions' type names.
    CFactory m_modelFactory;
    CPOM m_modelTable;
    CPageDefinitionGenerator* m_pTemplateGenerator = nullptr;
    std::unique_ptr<CTemplateButton> m_pTemplateButton;

    std::unique_ptr<CPx8Factory> m_pFactory;
    /// The document's table: the document deletes it with itself.
    CPOM* m_pDocumentTable = nullptr;
    CPx8Document* m_pDocument = nullptr;
    /// The file the run writes, moved over the save path only once it is saved, so that a
    /// failed run leaves the earlier file and the source presentation as they were.
    CString m_workPath;
};
