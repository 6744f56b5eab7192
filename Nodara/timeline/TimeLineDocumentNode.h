#pragma once

#include "document/MindMapCreator.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/TimeData.h>
#include <Tools/IObserver.h>
#include <Vault/POM.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CNode;
class CTLStacking;
class CTimeType;

/// The map root of the time-line style: the sub-branches of the filter branch (the whole map
/// when none is set) stand above a horizontal time axis at their start times. The node itself
/// is the axis band and its scale, and it places the shown nodes itself on every update.
class CTimeLineDocumentNode : public CDocumentNode, public CTimeData, public IObserver
{
public:
    struct NodeEntry
    {
        GUID id;
        CBaseNode* pNode;
        /// As the pass that listed the node read it, beside the start time that orders it: the
        /// pass reads both from here rather than visit every node's time again.
        double end;
        /// The node's time info as listed, for a walk to ask for its memory a few topics ahead.
        CTimeInfo* pInfo;
    };
    struct TimeBreak
    {
        double end;
        double removedSoFar; // cut out by this break and every earlier one
    };
    struct TickLabel
    {
        CString label;
        bool bMajor;
    };
    /// By start time; equal start times keep their order of collection. An array, not a tree:
    /// every pass walks it in order, and a tree's nodes lie all over the heap.
    using TimeLineNodes = std::vector<std::pair<double, NodeEntry>>;
    /// By x, one tick at each x. An array for the same reason: a long line lists a hundred
    /// thousand ticks a pass.
    using TickLabels = std::vector<std::pair<float, TickLabel>>;

    CTimeLineDocumentNode();
    ~CTimeLineDocumentNode() override;

    // Document-node operations of the style.
    CString GetStyleFileSuffix() override { return "TL"; }
    void GetBranchTemplates(CBaseNode* pNode, CStringArray& templates) override;
    void GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates) override;
    CString GetNodeViewTemplateFromLevel(int nLevel) override;
    CString GetPictureTemplate(int) override { return "CTimeLineImageNode"; }
    CString GetPictureTemplate(CBaseNode*) override { return "CTimeLineImageNode"; }
    /// Time lines have no boundaries.
    void GetBoundaryTemplates(CBaseNode*, CStringArray& templates) override;
    void GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath) override;
    CString GetInsertNodeViewTemplate() override { return CString(); }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    /// Every node of the map gets the time-line layout, whatever its level.
    bool InitializeLayout(CBaseNode* pNode, int nLevel) override;
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                            CBaseNode* pNode) override;
    ICollapsedView* CreateCollapsedView(CNode* pNode, int nLevel) override;
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override;
    /// A node is visible exactly when the time line shows it.
    bool IsObjectVisible(CDisplayableObject* pObject) override;
    using CDocumentNode::IsObjectVisible;
    void InitColors(CColorList* pList) override;

    void SetGraphicEngine(CGraphicEngine* pEngine) override;
    // What the line shows (its nodes, floating objects and the title's dots) in place of the
    // tree under the draw node.
    void GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long nFilter) override;
    void GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive) override;
    void HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive) override;
    CDisplayableObject* HitTest(Gdiplus::Point point, bool bRecursive) override;
    using CDocumentNode::HitTest;
    void HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects,
                 bool bRecursive) override;
    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override;
    void Update(DirtyType type) override;
    void LateUpdate() override {}
    void MoveRecursive(Gdiplus::Point offset, bool bNotify) override;
    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    // The scale, with the breaks taken into account.
    void SetMinBigTickPxWidth(int width) override;
    void SetMinSmallTickPxWidth(int width) override;
    double GetTimeSpan() override;
    float GetResolution() override;
    float GetXPosFromTime(double time, float x0) override;
    float GetTimeFromXPos(float x, float x0) override;

    void OnNotify(unsigned int code) override;
    /// What the line has to tell the person since the last call, emptied by it: why a level
    /// display shows no branch. The line shows no message itself; the frame shows this one.
    CString TakeNotice();

    /// The band of the axis with its scale and break glyphs; the topics draw themselves.
    void Draw(const DrawInfo& info) override;
    virtual void DrawTimeScale(const DrawInfo& info, CTimeType* pTimeType);
    virtual void DrawTimeBreaks(const DrawInfo& info, CTimeType* pTimeType);

    // The layout pass.
    virtual void PurgeDeletedNodes();
    /// `pFilter` is the branch the map is filtered on, or this node.
    virtual void BuildTimeLine(CBaseNode* pFilter);
    virtual void CalculateTimeRange();
    virtual void PlaceNodes();
    virtual void CalculateTimeBreaks();
    virtual void CalculateTicks();
    /// Fills the title from the filter branch, or the document's title; makes it when needed.
    virtual void UpdateTitleNode();
    virtual int GetDurationAreaHeight();
    /// The band without its margins, at least 45 high; false when there is no band.
    virtual bool GetTimeLineRect(Gdiplus::RectF& rect);
    virtual int GetMaxTimeLineWidth();

    double GetRemovedTimeBefore(double time) const;
    bool IsTimeVisible(double time);

    bool CanExpand() const { return m_nTimeLineWidth < m_nMaxTimeLineWidth; }
    bool CanCompress() const { return m_nMinTimeLineWidth < m_nTimeLineWidth; }
    /// `step` 0 means the default step.
    void Expand(int step = 0);
    void Compress(int step = 0);
    void SetBreakTimeline(bool bOn);
    void SetShowFlatStructure(bool bOn);
    /// Takes `width` pixels off the axis for the stretches the breaks cut out.
    void SetTimeBreakWidth(int width);
    void SetFocusSingleMainPending(bool bOn) { m_bFocusSingleMainPending = bOn; }
    /// Brings the width within its limits and the band to its size.
    void UpdateSize();
    bool IsTitleShown() const { return m_pTitleNode != nullptr && m_bShowTitle; }
    /// Drops a title read from a file and empties the live title of what it borrowed.
    void ReleaseTitleNode();
    CNode* GetTitleNode() const { return m_pTitleNode; }
    CPOM& GetTitleTable() { return m_titleTable; }

    const TimeLineNodes& GetTimeLineNodes() const { return m_timeLineNodes; }
    const std::map<double, TimeBreak>& GetTimeBreaks() const { return m_timeBreaks; }
    const TickLabels& GetTickLabels() const { return m_tickLabels; }
    double GetRemovedTime() const { return m_dRemovedTime; }
    int GetDurationRows() const { return m_nDurationRows; }
    int GetTimeLineWidth() const { return m_nTimeLineWidth; }
    int GetMinTimeLineWidth() const { return m_nMinTimeLineWidth; }
    int GetTimeBreakWidth() const { return m_nTimeBreakWidth; }
    bool IsShowTimeSpan() const { return m_bShowTimeSpan; }
    bool IsBreakTimeline() const { return m_bBreakTimeline; }
    bool IsShowFlatStructure() const { return m_bShowFlatStructure; }
    bool IsShrinkTimelineWhenBreaks() const { return m_bShrinkTimelineWhenBreaks; }
    bool IsShowTitle() const { return m_bShowTitle; }
    Gdiplus::Color GetIdentifyColor(int index) const { return m_identifyColors[index % 3]; }

protected:
    /// The document's time type, or null.
    virtual CTimeType* GetDocumentTimeType() const;
    /// The time of `pNode`, when it has one.
    static CTimeInfo* TimedInfo(CBaseNode* pNode);
    /// Drops a title node read from a stored map: titles are never kept in the file.
    void ReleaseStoredTitleNode();
    /// Deletes the live title, which belongs to the private table.
    void DeleteTitleNode();

    TimeLineNodes m_timeLineNodes;
    // Whether a node had sub-nodes when the pass listed it: only then may a move drag along
    // nodes the pass places itself.
    bool m_bListedBranches = false;
    std::map<double, TimeBreak> m_timeBreaks;
    TickLabels m_tickLabels;
    bool m_bUpdating = false;
    int m_nTimeLineWidth = 800;
    int m_nMinTimeLineWidth = 500;
    int m_nUnitWidth = 100;
    int m_nMinBreakGap = 100;
    int m_nBreakMargin = 50;
    int m_nMaxTimeLineWidth = 8000;
    // Off until stored or changed: a new or converted time line draws no bars.
    bool m_bShowTimeSpan = false;
    bool m_bBreakTimeline = false;
    bool m_bNeedsResize = false;
    bool m_bShowFlatStructure = true;
    bool m_bShowTitle = true;
    bool m_bFocusSingleMainPending = false;
    bool m_bWarnNoTimedBranches = false;
    CString m_strNotice;
    int m_nDurationRows = 0;
    Gdiplus::Color m_identifyColors[3] = {Gdiplus::Color(0xFFB4B7BE), Gdiplus::Color(0xFF9698A4),
                                          Gdiplus::Color(0xFFE9EAEC)};
    double m_dRemovedTime = 0.0;
    int m_nTimeBreakWidth = 0;
    int m_nExpandStep = 500;
    bool m_bShrinkTimelineWhenBreaks = false;
    // The title and all made for it live in a table of their own: never saved, and making
    // them never marks the map changed. The table goes before the creator it uses.
    CMindMapCreator m_titleCreator;
    CPOM m_titleTable{&m_titleCreator};
    CNode* m_pTitleNode = nullptr;       // the live title, not stored
    CNode* m_pStoredTitleNode = nullptr; // read from an older file; only ever released
    // Kept from pass to pass for its memory only: each pass starts it afresh.
    std::unique_ptr<CTLStacking> m_pStacking;
};

/// The map's root as a time-line document node, or null when the map is not a time line.
CTimeLineDocumentNode* GetTimeLineDocumentNode(CNdBaseDocument* pDocument);
