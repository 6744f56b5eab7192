#pragma once

#include "app/ExportStarter.h"
#include "exchange/PowerPoint.h"

#include <NdBase/ExportModule.h>

#include <afxstr.h>
#include <guiddef.h>

#include <map>
#include <vector>

class CBaseNode;
class CNode;
class CObjectLink;

namespace PowerPoint {
struct _Slide;
struct Shape;
struct Shapes;
struct TextRange;
} // namespace PowerPoint

/// The PowerPoint export of one tree of a map: its settings, stored with the map, and the run
/// that builds a presentation with one slide per branch. Slides and shapes are named so that
/// the PowerPoint import can rebuild the tree.
class CPowerPointExport : public CExportModule,
                          public CPowerPoint,
                          public CExportStarter::IExportEngine
{
public:
    /// One object to put on a slide.
    struct ExportItem
    {
        enum Kind {
            kLink = 0,
            kPicture = 1,
            kFloatingComment = 2,
            kVideo = 3,
            kBranchRelation = 6,
            kRichTextNote = 7,
            kButton = 8,
        };
        CString text;
        CString link;
        CString secondText;
        CString file;
        int kind = kLink;
        float left = 0, top = 0, width = 0, height = 0;
        CString tag;
    };

    /// A node's slide: its 1-based index and its title.
    struct SlideEntry
    {
        int index = 0;
        CString title;
    };

    CPowerPointExport();
    ~CPowerPointExport() override;
    CPowerPointExport(const CPowerPointExport&) = delete;
    CPowerPointExport& operator=(const CPowerPointExport&) = delete;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    /// Clears the working lists, then lets the program go.
    void CleanUp() override;
    /// 0 when the presentation was made, -1 otherwise.
    int Execute() override;

    // What the frame drives.
    void SetExportNode(CNode* pNode) override { m_pStartNode = pNode; }
    CString GetTargetFolder() override { return CString(); }
    void SetTarget(const CString&) override {}
    CString AskTarget(CWnd*) override { return CString(); }
    CString GetTemplateFile() override { return m_template; }
    void SetTemplateFile(const CString& path) override { SetTemplate(path); }
    CProgressHandler& GetJob() override { return static_cast<CPowerPoint&>(*this); }

    bool ExportPresentation();

    /// The slide name of a node: its id, and its parent's id when the parent is a branch.
    static CString SlideName(CBaseNode* pNode);
    /// A GUID as the registry writes it: 38 characters with braces, upper-case digits.
    static CString GuidText(const GUID& id);
    /// Whether the node gets a slide under these settings.
    bool HasSlide(CBaseNode* pNode);
    /// The nodes below the node that are exported.
    int CountExportedNodes(CBaseNode* pNode);
    /// Fills both item lists from the node's objects; the number of items.
    int CollectObjects(CBaseNode* pNode);
    /// Sets the item's link from a map link; false without one.
    bool GetLinkTarget(ExportItem& item, CObjectLink* pLink);
    /// The program-wide counter of named shapes.
    static int& ShapeCounter();
    /// Names a placed shape "_ND_<counter>_<tag>" so that the import finds its origin; an
    /// untagged shape keeps its own name.
    static void NameByTag(PowerPoint::Shape* pShape, const CString& tag);

    // Setters of the dialogs and the import: each marks the module dirty first.
    void SetTemplate(const CString& path);
    void SetUseTemplate(bool bUse);
    void SetSetting(bool CPowerPointExport::*pSetting, bool bValue);

    // Settings, in their stored order.
    CString m_template;
    bool m_bUseTemplate = false;
    bool m_bIncludeMap = false;
    bool m_bIncludeTextNotes = true;
    bool m_bIncludeFloatingPictures = true;
    bool m_bIncludeFloatingComments = true;
    bool m_bIncludeComments = true;
    bool m_bIncludeBranchRelations = true;
    bool m_bIncludeBranchPictures = true;
    bool m_bIncludeBranchPicturesAsHyperlink = false;
    bool m_bIncludeTextDocuments = true;
    bool m_bIncludeButtons = true;
    bool m_bIncludeHypertext = true;
    bool m_bIncludeFlashFiles = true;
    bool m_bIncludePictures = true;
    bool m_bIncludePicturesAsHyperlink = false;
    bool m_bIncludeVideos = true;
    bool m_bIncludeVideosAsHyperlink = true;
    bool m_bIncludeSounds = true;
    bool m_bExcludeEmptySubBranched = false;

    // The run.
    CNode* m_pStartNode = nullptr;
    int m_nNextSlide = 1;
    std::map<GUID, SlideEntry, bool (*)(const GUID&, const GUID&)> m_nodeSlides;
    std::vector<ExportItem> m_linkItems;
    std::vector<ExportItem> m_placedItems;

    // The layout cursor of the slide being filled, in points.
    float m_rowX = 0, m_rowY = 0, m_rowStep = 0;
    float m_areaX = 0, m_areaY = 0, m_areaWidth = 0;
    float m_firstX = 0, m_firstY = 0, m_firstWidth = 0;
    float m_textLeft = 0;
    bool m_bHasBullets = false;

    /// Places the collected items on the slide's shapes with the cursor.
    void PlaceObjects(PowerPoint::Shapes* pShapes);
    /// The text box of the link items.
    void AddLinkBox(PowerPoint::Shapes* pShapes, float x, float y, float width);

private:
    PowerPoint::_Slide* AddSlide(long layout);
    void AddMapSlide();
    void CreateSlides(CBaseNode* pNode);
    bool SetSlideTitle(PowerPoint::TextRange* pRange, CBaseNode* pNode);
    void FillSlides(CBaseNode* pNode);
    bool SetBulletText(PowerPoint::TextRange* pRange, CBaseNode* pNode);
    void ApplyBackground();
    SlideEntry& SlideOf(const GUID& id) { return m_nodeSlides[id]; }
};
