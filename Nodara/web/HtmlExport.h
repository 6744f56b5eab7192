#pragma once

#include "web/ImageOptimizer.h"

#include <NdBase/ExportModule.h>
#include <Tools/ProgressHandler.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <afxgeom.h>
#include <afxstr.h>
#include <gdiplus.h>
#include <guiddef.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CBaseNode;
class CDisplayableObject;
class CFolderHandle;
class CHtmlExportPageContainer;
class CPageItemGroupDef;
class CPageDefinitionGenerator;
class CXMLStorageManager;

/// The web export of one map: its settings, stored with the map, the template it exports with,
/// and the pages and files of a run with their names.
class CHtmlExport : public CExportModule, public CProgressHandler
{
public:
    /// Subfolders of the export folder that files are copied into.
    enum FileKind { kExportRoot = 1, kFileFolder = 2, kPictureFolder = 3 };

    CHtmlExport();
    ~CHtmlExport() override;
    CHtmlExport(const CHtmlExport&) = delete;
    CHtmlExport& operator=(const CHtmlExport&) = delete;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    // The template.
    /// Uses `pRoot` for the export; its page's Home and site-map flags become IncludeHOME and
    /// IncludeSITEMAP.
    void SetPageDefinitionGenerator(CPageDefinitionGenerator* pRoot);
    CPageDefinitionGenerator* GetPageDefinitionGenerator() const { return m_pPageRoot; }
    void DeletePageDefinitionGenerator();
    /// Takes `pStorage` (the map's stored template), deleting the one held before.
    void SetTemplateStorage(CXMLStorageManager* pStorage);
    virtual bool HasTemplateStorage() const { return m_pTemplateStorage != nullptr; }
    CXMLStorageManager* GetTemplateStorage() const { return m_pTemplateStorage.get(); }
    CPOM& GetExportTable() { return m_exportTable; }
    CPOM& GetDisplayTable() { return m_displayTable; }
    CFactory& GetExportFactory() { return m_exportFactory; }
    CFactory& GetDisplayFactory() { return m_displayFactory; }

    // Settings.
    CString GetExportFolder() const { return m_htmlExportPath; }
    void SetExportFolder(const CString& folder) { m_htmlExportPath = folder; }
    /// The default button picture's full path; an empty DefaultButton is first taken from the
    /// profile's "DefTemplateGeneratorBtnFile".
    CString GetDefaultButtonPath();
    /// Whether the kind of an attached object or view is exported; unknown kinds are.
    bool IsObjectKindIncluded(CPersistentObject* pObject) const;
    bool IsObjectKindIncluded(const CString& typeName) const;
    void SetPlaceBranchOnText(bool bOnText);
    void SetPlaceSoundOnText(bool bOnText);
    void SetPlaceTextDocOnText(bool bOnText);
    void SetIncludeTVLogo(bool bInclude);
    void SetIncludeHOME(bool bInclude);
    void SetIncludeSITEMAP(bool bInclude);
    void SetIncludeWhereAmILocator(bool bInclude);
    bool GetIncludeWhereAmILocator() const { return m_bIncludeWhereAmILocator; }
    void SetIncludeTextNotes(bool bInclude);
    void SetIncludeBranchPictures(bool bInclude);
    void SetIncludeFloatingPictures(bool bInclude);
    void SetIncludeFloatingComments(bool bInclude);
    void SetIncludeComments(bool bInclude);
    void SetIncludeBranchRelations(bool bInclude);
    void SetIncludeTextDocuments(bool bInclude);
    void SetIncludeButtons(bool bInclude);
    void SetIncludeHypertext(bool bInclude);
    void SetIncludeFlashFiles(bool bInclude);
    void SetIncludePictures(bool bInclude);

    // The run.
    /// Exports from the root set with SetRootNode into the export folder; 0 when every page
    /// was written, -1 on a failure or when the person cancelled.
    int Execute() override;
    int DoExport(CString folder, CBaseNode* pRoot, bool bPreview);
    /// The HTML of the page of `pNode`; empty without a node or template.
    CString BuildPageHtml(CBaseNode* pNode, bool bSiteMap);
    /// One link per exported sub-node of `pNode` into `pGroup`.
    void AddChildNodeLinks(CBaseNode* pNode, CPageItemGroupDef* pGroup);
    /// The start page of the last run.
    CString GetStartPagePath() const { return m_startPage; }
    CString GetCookieName() const { return m_cookieName; }

    // The site map and the time-line index.
    /// The map picture with an image map whose areas lead to the node pages ("_sitemap.htm").
    void WriteSiteMapImagePage(const CString& path);
    /// The start page of a time-line map: its picture, an area per item and a popup outline
    /// per item with sub-nodes while the line shows one level at a time. Nothing for a map that
    /// is no time line.
    void WriteTimelineIndexPage(const CString& path);
    /// Draws the branch of `pRoot` with a 50-pixel margin into a JPEG and records its size;
    /// the offset from map to picture coordinates. Cancel is seen while it draws.
    CPoint RenderMapImage(CBaseNode* pRoot, const CString& path);
    /// Draws one object with a 10-pixel margin into a JPEG; the offset as above.
    CPoint RenderObjectImage(CDisplayableObject* pObject, const CString& path);
    /// Picture pixels per map unit of the last picture drawn by the two above: 1, or less when
    /// the map was larger than a JPEG may be (65,500 pixels on a side) and was drawn smaller.
    double GetPictureScale() const { return m_pictureScale; }
    /// A hidden division at the place given, holding the outline of `pNode`'s branch.
    CString BuildTimelinePopup(int nLeft, int nTop, const CString& id, CBaseNode* pNode);
    CSize GetSiteMapImageSize() const { return m_siteMapSize; }
    bool IsTimelineMode() const { return m_bTimelineMode; }

    // Page names.
    /// One page name per included node below `pNode` (only `pNode` with `bOnlyThis`), depth
    /// first; the root is "index.htm" unless `bTimeline` reserves that name for the index.
    void BuildPageNames(CBaseNode* pNode, bool bOnlyThis, bool bIsRoot, bool bTimeline = false);
    void BuildTimelinePageNames(CBaseNode* pNode, bool bOnlyThis, bool bIsRoot)
    {
        BuildPageNames(pNode, bOnlyThis, bIsRoot, true);
    }
    struct GuidLess
    {
        bool operator()(const GUID& a, const GUID& b) const
        {
            return std::memcmp(&a, &b, sizeof(GUID)) < 0;
        }
    };
    using PageNames = std::map<GUID, CString, GuidLess>;
    const PageNames& GetPageNames() const { return m_pageNames; }
    /// What a link to the page of `id` writes as its target: in a preview an alert that says
    /// links do not work there, else the page's name in URL form (empty without a page).
    CString GetPageHref(const GUID& id) const;
    /// Forgets the page and file names of a run.
    void ResetNames();

    // Export files and file names.
    /// Registers a file that a page refers to and gives the path (or URL) the page writes.
    CString AddExportFile(int nKind, CString source, bool bOptimize, int nWidth, int nHeight,
                          bool bRandom, bool bUrl, bool bFlatten);
    bool IsExportFile(const CString& source) const
    {
        return m_exportFiles.find(source) != m_exportFiles.end();
    }
    const std::map<CString, CString>& GetExportFiles() const { return m_exportFiles; }
    /// A file name not given out before in this run, at most `nMaxLength` characters for a
    /// long base; "btn_" and four random characters with `bRandom`.
    CString MakeUniqueFileName(const CString& name, bool bRandom, int nMaxLength);
    static CString GetExportSubfolder(int nKind, bool bUrl);
    /// Empties `folder`, keeping files whose extension is in `kept` (";"-separated, no dots)
    /// and the folders that hold them.
    static void CleanExportFolder(const CString& folder, CString kept);
    static CString GetRandomCharacter();
    static bool SavePngFile(const CString& path, Gdiplus::Image& picture);
    void SetFlatteningColor(Gdiplus::ARGB color) { m_flatteningColor = color; }
    /// The root of the run and its map's additional folders, whose files are copied with
    /// their folder.
    void SetRootNode(CBaseNode* pRoot, std::vector<CFolderHandle*> additionalFolders = {})
    {
        m_pRootNode = pRoot;
        m_additionalFolders = std::move(additionalFolders);
    }
    CBaseNode* GetRootNode() const { return m_pRootNode; }
    /// The layout of the node whose page is being written; not owned.
    void SetPageContainer(CHtmlExportPageContainer* pContainer) { m_pPageContainer = pContainer; }
    CHtmlExportPageContainer* GetPageContainer() const { return m_pPageContainer; }
    /// A preview exports the root page alone, and its links only say so.
    bool IsPreview() const { return m_bPreview; }
    void SetPreview(bool bPreview) { m_bPreview = bPreview; }
    /// Collects the copied pictures that pages show, to rewrite them after the copy.
    CImageOptimizer& GetImageOptimizer() { return m_imageOptimizer; }
    /// The folder converted pictures are written to before they are copied.
    static CString GetWorkFolder();

    // The stored settings (keys as named).
    int m_nPageWidth = 800;
    int m_nExportRoot = 0;
    LONG m_hyperlinkColor = static_cast<LONG>(0xFF0000FF);
    LONG m_activeHyperlinkColor = static_cast<LONG>(0xFF800080);
    LONG m_hoverColor = static_cast<LONG>(0xFF000000);
    DWORD m_hyperlinkState = 4;
    DWORD m_activeHyperlinkState = 4;
    DWORD m_hoverState = 4;
    int m_nHyperlinkFontSize = 12;
    CString m_hyperlinkFontFace = "Arial";
    CString m_defaultButton;
    bool m_bPlaceBranchOnText = true;
    bool m_bPlaceSoundOnText = true;
    bool m_bPlaceTextDocOnText = true;
    bool m_bUseImageOptimizer = true;
    int m_nDefaultPlacement = 1;
    bool m_bOnlyShowUpdatedPages = true;
    CString m_htmlExportPath;
    bool m_bCopyLocalObjects = true;
    bool m_bIncludeHome = true;
    bool m_bIncludeSiteMap = true;
    bool m_bIncludeTVLogo = true;
    bool m_bIncludeTextNotes = true;
    bool m_bIncludeBranchPictures = true;
    bool m_bIncludeFloatingPictures = true;
    bool m_bIncludeFloatingComments = true;
    bool m_bIncludeComments = true;
    bool m_bIncludeBranchRelations = true;
    bool m_bIncludeTextDocuments = true;
    bool m_bIncludeButtons = true;
    bool m_bIncludeHypertext = true;
    bool m_bIncludeFlashFiles = true;
    bool m_bIncludePictures = true;
    bool m_bIncludeVideos = true;
    bool m_bIncludeSounds = true;
    /// Not stored: the site map is written only while the map shows no outline.
    bool m_bSiteMapAllowed = true;
    /// Not stored: the options' choice of the "You are here" row, handed to the template.
    bool m_bIncludeWhereAmILocator = true;

private:
    void RegisterDisplayClasses();
    /// Writes a page as a text file created anew, each line feed as CR LF; throws when the file
    /// cannot be written, which ends the run.
    static void WritePageFile(const CString& path, const CString& html);

    CFactory m_exportFactory;
    CPOM m_exportTable;
    CFactory m_displayFactory;
    CPOM m_displayTable;
    CPageDefinitionGenerator* m_pPageRoot = nullptr;
    std::unique_ptr<CXMLStorageManager> m_pTemplateStorage;
    PageNames m_pageNames;
    std::map<CString, CString> m_exportFiles; // source path to target below the export folder
    std::set<CString> m_usedFileNames;
    // Per wanted name, the last name its counting gave: every name before it on the count is
    // still taken, so the next request starts there instead of counting through them again.
    std::map<CString, CString> m_countedNames;
    CBaseNode* m_pRootNode = nullptr;
    bool m_bPreview = false;
    CHtmlExportPageContainer* m_pPageContainer = nullptr;
    CString m_startPage;
    CString m_cookieName;
    GUID m_siteMapId{}; // null while no site map is written
    CSize m_siteMapSize{0, 0};
    double m_pictureScale = 1.0;
    bool m_bTimelineMode = false;
    std::vector<CFolderHandle*> m_additionalFolders;
    Gdiplus::ARGB m_flatteningColor = 0xFFFFFFFF;
    CImageOptimizer m_imageOptimizer;
};
