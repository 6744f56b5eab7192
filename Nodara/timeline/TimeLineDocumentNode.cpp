/*
 * Builds and draws a map as a time line: dated topics are collected, their times scaled to pixels
 * along an axis, and their boxes stacked above it. Update runs BuildTimeLine, whose steps build on
 * one another; commands, property changes and document notifications lead back to it. Drawing, hit
 * testing and bounds read the topics from m_timeLineNodes, so a node that leaves the map has to
 * leave that list too. Times become positions through GetXPosFromTime, which takes width, range
 * and cut-out time into account. The title node stands apart from the children, in an object table
 * of its own.
 */
#include "timeline/TimeLineDocumentNode.h"

#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "editing/TextViewSpellT.h"
#include "res/DocumentRes.h"
#include "timeline/TimeLineStacking.h"
#include "timeline/TimelineSubNode.h"
#include "timeline/internal/Prefetch.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/ColorList.h>
#include <NdBase/DisplayableObjectList.h>
#include <NdBase/DrawFlags.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/GDIRect.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/ImageView.h>
#include <NdBase/Layout.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>
#include <Tools/FontInfo.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

const Gdiplus::Point kTLOrigin(0, 0);
// The height of the band with the scale. Duration bars start this far below the top of the axis.
const int kTLBandHeight = 45;
// Kept free at both ends of the axis: UpdateSize adds it twice to the node's width and
// GetTimeLineRect takes it off again, so an axis of 1000 pixels sits in a node 1084 wide.
const int kTLMargin = 42;
const int kTLDurationRowHeight = 30;
/// Ticks a single pass lists at most, so that a degenerate scale cannot run away.
const int kTLMaxTicks = 100000;

/// How many topics ahead a walk in time order asks for a topic's memory.
const size_t kTLPrefetchAhead = 8;

/// Set while any time line updates: an update caused by an update returns at once.
bool g_bTimeLineUpdating = false;

// Cuts toward zero, not downwards: 12.9 gives 12 and -3.7 gives -3.
int TLTrunc(double value)
{
    return static_cast<int>(value);
}

/// The node with its sub-branch, plus its own rectangle when it is hidden.
Gdiplus::Rect TLBranchRect(CBaseNode* pNode)
{
    Gdiplus::Rect rect;
    pNode->GetFilteredBoundingRect(rect, 0x105E);
    if (!pNode->IsVisible())
        CBaseNode::AddBoundingRect(rect, pNode->GetBoundingRect().GetRect());
    return rect;
}

/// Moves the node and its branch as CNode::MoveRecursive does, except the branches below it
/// whose top is in `later`: the pass places those itself, wherever the move would have taken
/// them, and each carries what lies below it then. A plan's summary topic would otherwise drag
/// every task below it along, only for each task to be moved again to its own place.
void TLMoveBranchLeaving(CBaseNode* pNode, Gdiplus::Point offset, bool bNotify,
                         const std::unordered_set<CBaseNode*>& later)
{
    // Only a topic carries its branch along; anything else keeps its own way of moving.
    if (!dynamic_cast<CNode*>(pNode)) {
        pNode->MoveRecursive(offset, bNotify);
        return;
    }
    // Only the top of the branch is moved with the caller's bNotify; the nodes below it are moved
    // without notification.
    pNode->Move(offset, bNotify);
    for (CBaseNode* pSub : pNode->GetSubNodes())
        if (!later.contains(pSub))
            TLMoveBranchLeaving(pSub, offset, false, later);
}

/// Asks for the memory of the node at n and of its time info, when there is one at n.
void TLPrefetchEntry(const CTimeLineDocumentNode::TimeLineNodes& nodes, size_t n)
{
    if (n >= nodes.size())
        return;
    const CTimeLineDocumentNode::NodeEntry& entry = nodes[n].second;
    nodara::internal::PrefetchHead(entry.pNode);
    nodara::internal::PrefetchHead(entry.pInfo);
}

/// Puts ticks listed in any order in order of x. Of ticks at one x the last listed stays, at the
/// x listed first, as assigning them into a map by x would leave them.
void TLSortTicks(CTimeLineDocumentNode::TickLabels& ticks)
{
    // Sorts where each tick stands rather than the ticks: moving the labels about costs more.
    std::vector<std::pair<float, uint32_t>> order(ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i)
        order[i] = {ticks[i].first, static_cast<uint32_t>(i)};
    // Has to be stable: ticks at one x then keep the order in which they were listed, and the end
    // of each run is the tick listed last. Ticks (20, a), (10, b), (20, c) come out as (10, b),
    // (20, c).
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    CTimeLineDocumentNode::TickLabels sorted;
    sorted.reserve(ticks.size());
    for (size_t i = 0; i < order.size();) {
        size_t last = i;
        // In sorted order "not less than the next" can only mean the same x, so this walks to the
        // end of a run of equal positions.
        while (last + 1 < order.size() && !(order[i].first < order[last + 1].first))
            ++last;
        // The label is moved out of the old list, which is given up by the swap below.
        sorted.emplace_back(order[i].first, std::move(ticks[order[last].second].second));
        i = last + 1;
    }
    ticks.swap(sorted);
}

} // namespace

CTimeLineDocumentNode::CTimeLineDocumentNode()
{
    // The axis lies under the branches and nodes.
    SetDrawingLayer(1);
}

CTimeLineDocumentNode::~CTimeLineDocumentNode()
{
    // The title is not among the children, so it is deleted explicitly. The engine must also drop
    // this observer, or it would notify a node that no longer exists.
    DeleteTitleNode();
    if (auto* pSubject = dynamic_cast<CObserverSubject*>(GetGraphicEngine()))
        pSubject->RemoveObserver(this);
}

void CTimeLineDocumentNode::GetBranchTemplates(CBaseNode* pNode, CStringArray& templates)
{
    templates.RemoveAll();
    if (pNode)
        GetBranchTemplatesFromLevel(pNode->GetLevel(), templates);
}

// The level plays no part: a topic at whatever depth gets the same kind of branch, because in flat
// display topics of different levels stand side by side on the axis.
void CTimeLineDocumentNode::GetBranchTemplatesFromLevel(int, CStringArray& templates)
{
    templates.RemoveAll();
    templates.Add("CTimeLineBranch");
}

CString CTimeLineDocumentNode::GetNodeViewTemplateFromLevel(int nLevel)
{
    return nLevel < 0 ? CString() : CString("CTimeLineSubNode");
}

void CTimeLineDocumentNode::GetBoundaryTemplates(CBaseNode*, CStringArray& templates)
{
    templates.RemoveAll();
}

// A time line has no boundaries. The path the caller passes in is deleted and its pointer set to
// null, so it must have been allocated with new or be null.
void CTimeLineDocumentNode::GetBoundaryPath(CBaseNode*, Gdiplus::GraphicsPath** ppPath)
{
    if (!ppPath)
        return;
    delete *ppPath;
    *ppPath = nullptr;
}

// Returns true even when no layout object could be created; the node then keeps the layout it had.
bool CTimeLineDocumentNode::InitializeLayout(CBaseNode* pNode, int)
{
    CPOM* pPOM = GetPOM();
    auto* pLayout =
        pPOM && pNode
            ? dynamic_cast<CLayout*>(pPOM->CreateObject("CLayoutTimeLine", ID_NULL_OBJECT))
            : nullptr;
    if (!pLayout)
        return true;
    pNode->SetLayout(pLayout);
    if (CGraphicEngine* pEngine = pNode->GetGraphicEngine())
        pEngine->MakeDirty(pNode, DIRTY_NODE_GEOMETRY);
    return true;
}

void CTimeLineDocumentNode::GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                                               CBaseNode* pNode)
{
    // Below a topic the new node starts under the parent's lower edge, indented by the horizontal
    // gap. The result is the centre of the node: with the parent's left at 100 and bottom at 50, a
    // gap of 20 and a node of 60 by 30, it is (150, 65).
    if (pParent && pNode && pParent->GetLevel() >= 1) {
        const CGDIRect parent = pParent->GetBoundingRect();
        const unsigned int width = static_cast<unsigned int>(pNode->GetWidth());
        const unsigned int height = static_cast<unsigned int>(pNode->GetHeight());
        position = Gdiplus::Point(TLTrunc(parent.left) + static_cast<int>(GetHorizontalGap())
                                      + static_cast<int>(width / 2),
                                  TLTrunc(parent.bottom) + static_cast<int>(height / 2));
        return;
    }
    // A rough starting place is enough for a main topic, since PlaceNodes moves it to its time
    // once it is dated.
    if (!GetSubNodes().empty())
        position = Gdiplus::Point(std::rand() % 1000, std::rand() % 1000);
    else
        position = Gdiplus::Point(1000, 1000);
}

ICollapsedView* CTimeLineDocumentNode::CreateCollapsedView(CNode* pNode, int nLevel)
{
    // The base class has the first say; the triangle marker is made only when it supplies no view.
    if (ICollapsedView* pView = CDocumentNode::CreateCollapsedView(pNode, nLevel))
        return pView;
    CPOM* pPOM = GetPOM();
    auto* pView =
        pPOM && pNode
            ? dynamic_cast<CCollapsedView*>(pPOM->CreateObject("CTLCollapsedView", ID_NULL_OBJECT))
            : nullptr;
    if (!pView)
        return nullptr;
    const Gdiplus::Point f = pNode->GetFixedPosition(kTLOrigin);
    std::list<CNodeView::ViewInfo*> infos;
    pView->Create(Gdiplus::Point(f.X + GetWidth() / 2, f.Y), infos, pNode);
    return pView;
}

bool CTimeLineDocumentNode::ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel,
                                                bool bForce)
{
    // The fonts below are a fallback for when the base class changes nothing. Size 13 goes to
    // level 1, 11 to level 2 and 9 to the remaining levels.
    if (CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce))
        return true;
    auto* pText = pNode ? dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView")) : nullptr;
    if (!pText)
        return false;
    const char* pszFont = nNewLevel == 1   ? "Arial\t13\t1"
                          : nNewLevel == 2 ? "Arial\t11\t1"
                                           : "Arial\t9\t0";
    CFontInfo font{CString(pszFont)};
    pText->SetFontInfo(&font);
    return true;
}

bool CTimeLineDocumentNode::IsObjectVisible(CDisplayableObject* pObject)
{
    if (!pObject)
        return false;
    // For a topic, being visible means being on the line: it is looked up in the list of the last
    // build, so one without time information is not visible here. Objects of other types answer
    // for themselves.
    if (auto* pNode = dynamic_cast<CNode*>(pObject)) {
        if (pNode == m_pTitleNode)
            return IsTitleShown();
        for (const auto& entry : m_timeLineNodes)
            if (entry.second.pNode == pNode)
                return true;
        return false;
    }
    return pObject->IsVisible();
}

void CTimeLineDocumentNode::InitColors(CColorList* pList)
{
    SetColorList(pList);
    if (!pList)
        return;
    pList->CreateColor(Gdiplus::Color(0xFFFF0000), "!");
    pList->CreateColor(Gdiplus::Color(0xFF3F445A), PROP_BRANCH_COLOR);
    pList->CreateColor(Gdiplus::Color(0xFF000000), "!");
    pList->CreateColor(Gdiplus::Color(0xFFC2C5CA), "!");
    pList->CreateColor(Gdiplus::Color(0xFFFFFFFF), PROP_BRANCH_BG_COLOR);
    pList->CreateColor(Gdiplus::Color(0xFF000000), PROP_TEXT_COLOR);
}

void CTimeLineDocumentNode::SetGraphicEngine(CGraphicEngine* pEngine)
{
    // The old engine has to lose this observer before the base call, because GetGraphicEngine
    // returns the new engine afterwards.
    if (auto* pOld = dynamic_cast<CObserverSubject*>(GetGraphicEngine()))
        if (GetGraphicEngine() != pEngine)
            pOld->RemoveObserver(this);
    CDocumentNode::SetGraphicEngine(pEngine);
    if (auto* pSubject = dynamic_cast<CObserverSubject*>(pEngine))
        pSubject->AddObserver(this);
}

void CTimeLineDocumentNode::MoveRecursive(Gdiplus::Point offset, bool bNotify)
{
    // The previous value is put back instead of false, so that a move made during OnNotify does
    // not end the updating state early.
    const bool bWas = m_bUpdating;
    m_bUpdating = true;
    // The title is no child of the line, yet stands above it: it goes where the line goes.
    // First, since the line's own move lays it out again and puts the title in its place.
    if (m_pTitleNode)
        m_pTitleNode->MoveRecursive(offset, bNotify);
    CDocumentNode::MoveRecursive(offset, bNotify);
    m_bUpdating = bWas;
}

// Null without a document or without a time scale. The steps for range, breaks and ticks then
// return early, and no topic is placed.
CTimeType* CTimeLineDocumentNode::GetDocumentTimeType() const
{
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    return pDocument ? pDocument->GetTimeType() : nullptr;
}

CTimeInfo* CTimeLineDocumentNode::TimedInfo(CBaseNode* pNode)
{
    return pNode ? pNode->GetTimeInfo() : nullptr;
}

void CTimeLineDocumentNode::Update(DirtyType type)
{
    CGraphicEngine* pEngine = GetGraphicEngine();
    // A map being torn down may already have lost its draw node: no line to build then.
    const CPOM* pPOM = GetPOM();
    // A line is built only by the engine's own document node and only while the object table is
    // not being cleared. In other cases this is a plain node update.
    if (!pEngine || pEngine->GetDocumentNode() != this || (pPOM && pPOM->IsClearing())) {
        CBaseNode::Update(type);
        return;
    }
    if (g_bTimeLineUpdating)
        return;
    // Building moves topics and changes the title, which can lead back into Update; the flag ends
    // such a nested call at once. It is shared by all time lines, not kept per node.
    g_bTimeLineUpdating = true;
    auto* pFilter = dynamic_cast<CBaseNode*>(pEngine->GetDrawNode());
    BuildTimeLine(pFilter ? pFilter : this);
    // Set after the build, because PlaceNodes has only then counted the rows. Three rows of bars
    // give 3 * 30 + 45 = 135.
    SetHeight(static_cast<unsigned int>(GetDurationAreaHeight() + kTLBandHeight));
    CGDIRect bounds = GetBoundingRect();
    Gdiplus::Rect region = bounds.GetRect();
    region.Inflate(2, 2);
    Gdiplus::Region area(region);
    SetLocalRegion(&area);
    CBaseNode::Update(type);
    g_bTimeLineUpdating = false;
}

void CTimeLineDocumentNode::UpdateSize()
{
    const Gdiplus::Point fixed = GetFixedPosition(kTLOrigin);
    // A position of (0, 0) stands for "not placed yet". The parent's layout is asked first, then
    // the middle of the document is taken, and (1000, 1000) remains when neither is available.
    if (fixed.X == 0 && fixed.Y == 0) {
        Gdiplus::Point point(1000, 1000);
        CBaseNode* pParent = GetParentNode();
        if (pParent && pParent->GetLayout()) {
            point = pParent->GetLayout()->GetNextInsertionPoint(this);
        } else if (auto* pDrawing = dynamic_cast<CDrawingEngine*>(GetGraphicEngine())) {
            const Gdiplus::Size size = pDrawing->GetDocSize();
            point = Gdiplus::Point(size.Width / 2, size.Height / 2);
        }
        SetFixedPosition(point);
    }
    // Brings the width into its limits before the node's size is derived from it. The document is
    // marked as changed only when the stored width had to be corrected.
    if (m_nTimeLineWidth < m_nMinTimeLineWidth) {
        SetDirty();
        m_nTimeLineWidth = m_nMinTimeLineWidth;
    } else if (m_nTimeLineWidth > GetMaxTimeLineWidth()) {
        SetDirty();
        m_nTimeLineWidth = GetMaxTimeLineWidth();
    }
    SetWidth(static_cast<unsigned int>(m_nTimeLineWidth + 2 * kTLMargin));
    SetHeight(kTLBandHeight);
    // Answers the request that BuildTimeLine checks before it scales the range.
    m_bNeedsResize = false;
}

int CTimeLineDocumentNode::GetDurationAreaHeight()
{
    // With bars switched off the area takes no height, even if a row count from an earlier build
    // is still there.
    return m_bShowTimeSpan ? m_nDurationRows * kTLDurationRowHeight : 0;
}

// Gives the axis without its side margins and without the rows of bars below it. Bounds of 1084 by
// 135 with three rows give 1000 by 45, starting 42 to the right.
bool CTimeLineDocumentNode::GetTimeLineRect(Gdiplus::RectF& rect)
{
    const CGDIRect bounds = GetBoundingRect();
    rect = Gdiplus::RectF(bounds.left, bounds.top, bounds.right - bounds.left,
                          bounds.bottom - bounds.top);
    rect.Height -= static_cast<float>(GetDurationAreaHeight());
    // The row count can be ahead of the node's height: PlaceNodes may have counted three rows
    // while the bounds are still 45 high, which would leave 45 - 90 = -45.
    if (rect.Height < kTLBandHeight)
        rect.Height = kTLBandHeight;
    rect.X += kTLMargin;
    rect.Width -= 2 * kTLMargin;
    return true;
}

int CTimeLineDocumentNode::GetMaxTimeLineWidth()
{
    // While the narrowing for breaks is still to come, the pixels already noted for breaks are
    // allowed on top: a limit of 5000 with 300 noted becomes 5300.
    if (m_bShrinkTimelineWhenBreaks && m_nTimeBreakWidth != 0)
        return m_nMaxTimeLineWidth + m_nTimeBreakWidth;
    return m_nMaxTimeLineWidth;
}

// A step of 0 takes the line's own step. The resize flag makes BuildTimeLine carry the new width
// into the node's size before the times are scaled; without it the positions would still follow
// the old width.
void CTimeLineDocumentNode::Expand(int step)
{
    if (m_nTimeLineWidth >= m_nMaxTimeLineWidth)
        return;
    SetDirty();
    m_nTimeLineWidth += step != 0 ? step : m_nExpandStep;
    if (m_nTimeLineWidth > GetMaxTimeLineWidth())
        m_nTimeLineWidth = GetMaxTimeLineWidth();
    m_bNeedsResize = true;
    Update(DIRTY_APPEARANCE);
}

// The counterpart of Expand: the result stops at the minimum width, and at that minimum a further
// call changes nothing, not even the dirty state.
void CTimeLineDocumentNode::Compress(int step)
{
    if (m_nTimeLineWidth <= m_nMinTimeLineWidth)
        return;
    SetDirty();
    m_nTimeLineWidth -= step != 0 ? step : m_nExpandStep;
    if (m_nTimeLineWidth < m_nMinTimeLineWidth)
        m_nTimeLineWidth = m_nMinTimeLineWidth;
    m_bNeedsResize = true;
    Update(DIRTY_APPEARANCE);
}

void CTimeLineDocumentNode::SetBreakTimeline(bool bOn)
{
    if (bOn == m_bBreakTimeline)
        return;
    SetDirty();
    m_bBreakTimeline = bOn;
    // Asks CalculateTimeBreaks to narrow the axis once, when the first breaks have been found.
    m_bShrinkTimelineWhenBreaks = bOn;
    // Switching breaks off gives the axis back the pixels that were taken from it.
    if (!bOn)
        m_nTimeLineWidth += m_nTimeBreakWidth;
    m_nTimeBreakWidth = 0;
    m_bNeedsResize = true;
    Update(DIRTY_APPEARANCE);
}

void CTimeLineDocumentNode::SetShowFlatStructure(bool bOn)
{
    if (bOn == m_bShowFlatStructure)
        return;
    SetDirty();
    m_bShowFlatStructure = bOn;
    // The topics need the update as well as the line, because their markers copy the display mode
    // in their own late update.
    UpdateRecursive();
}

// Takes the pixels saved by breaks off the axis and remembers them, so that they can be given back
// later. An earlier amount is returned first. With no earlier amount, a width of 1000 and 300 to
// remove, the axis becomes 700; if the minimum is 800 it stops there and only 200 are remembered.
void CTimeLineDocumentNode::SetTimeBreakWidth(int width)
{
    const int before = m_nTimeLineWidth;
    if (m_nTimeBreakWidth != 0)
        m_nTimeLineWidth += m_nTimeBreakWidth;
    m_nTimeBreakWidth = width;
    if (width != 0) {
        m_nTimeLineWidth -= width;
        if (m_nTimeLineWidth < m_nMinTimeLineWidth) {
            m_nTimeBreakWidth = std::abs(m_nMinTimeLineWidth - before);
            m_nTimeLineWidth = m_nMinTimeLineWidth;
        }
    }
    // Changes that cancel out leave the node's size alone.
    if (m_nTimeLineWidth != before)
        UpdateSize();
}

void CTimeLineDocumentNode::SetMinBigTickPxWidth(int width)
{
    // Compared before the base class stores the value, so setting the same width again does not
    // mark the document as changed.
    if (width != GetMinBigTickPxWidth())
        SetDirty();
    CTimeData::SetMinBigTickPxWidth(width);
}

void CTimeLineDocumentNode::SetMinSmallTickPxWidth(int width)
{
    if (width != GetMinSmallTickPxWidth())
        SetDirty();
    CTimeData::SetMinSmallTickPxWidth(width);
}

double CTimeLineDocumentNode::GetTimeSpan()
{
    return m_dMaxTime - m_dMinTime;
}

// Pixels per unit of time, worked out anew at each call because width, range and removed time all
// change during a build. A range from 0 to 100 with 20 cut out, on an axis of 800 pixels, gives
// 800 / 80 = 10.
float CTimeLineDocumentNode::GetResolution()
{
    // An empty axis or range has no resolution: 0 keeps the positions finite.
    const double span =
        m_dRemovedTime == 0 ? GetTimeSpan() : m_dMaxTime - (m_dMinTime + m_dRemovedTime);
    // Written as "not greater", so that a NaN ends here as well.
    if (!(span > 0) || !(GetTimeLineWidthPx() > 0)) {
        m_fResolution = 0;
        return 0;
    }
    m_fResolution = static_cast<float>(GetTimeLineWidthPx() / span);
    return m_fResolution;
}

// Time cut out before the given moment is taken off first, which closes the line up behind a
// break. At 10 pixels per unit, with the range starting at 0, 20 units cut before time 50 and x0
// at 42, the result is (50 - 20) * 10 + 42 = 342.
float CTimeLineDocumentNode::GetXPosFromTime(double time, float x0)
{
    if (m_dRemovedTime != 0)
        time -= GetRemovedTimeBefore(time);
    return static_cast<float>(GetResolution() * (time - m_dMinTime) + x0);
}

float CTimeLineDocumentNode::GetTimeFromXPos(float x, float x0)
{
    const float resolution = GetResolution();
    // Without a resolution there is nothing to divide by, and the start of the range is returned.
    if (resolution == 0)
        return static_cast<float>(m_dMinTime);
    return static_cast<float>((x - x0) / resolution + m_dMinTime);
}

// The breaks are keyed by their start and carry a running total, so the last one starting before
// the time has the whole answer. With totals of 5 at key 10 and 12 at key 40, time 30 gives 5,
// time 40 still gives 5 and time 41 gives 12.
double CTimeLineDocumentNode::GetRemovedTimeBefore(double time) const
{
    if (m_timeBreaks.empty())
        return 0;
    auto it = m_timeBreaks.lower_bound(time); // first key not less than time
    if (it == m_timeBreaks.begin())
        return 0;
    --it;
    return it->second.removedSoFar;
}

// Tells whether a tick may be shown: strictly inside the range and not in a break. The hidden
// stretch goes on for half a minimum small tick after the break: with 8 pixels at 2 per unit that
// is 2 units, so a break from 10 to 30 hides 10 to 32.
bool CTimeLineDocumentNode::IsTimeVisible(double time)
{
    if (time <= m_dMinTime || time >= m_dMaxTime)
        return false;
    if (m_timeBreaks.empty())
        return true;
    // The start itself counts as inside, so unlike GetRemovedTimeBefore this looks for the last
    // break starting at or before the time.
    auto it = m_timeBreaks.upper_bound(time); // first key greater than time
    if (it == m_timeBreaks.begin())
        return true;
    --it;
    const float resolution = GetResolution();
    const double half = resolution > 0 ? GetMinSmallTickPxWidth() / resolution / 2 : 0;
    return !(it->first - half <= time && time <= it->second.end + half);
}

void CTimeLineDocumentNode::PurgeDeletedNodes()
{
    CPOM* pPOM = GetPOM();
    // Looks the nodes up by id and does not touch the stored pointers, which may belong to nodes
    // already deleted. Without an object table the whole list goes.
    std::erase_if(m_timeLineNodes, [pPOM](const TimeLineNodes::value_type& entry) {
        return !pPOM || !pPOM->GetObjectA(entry.second.id);
    });
}

// Rebuilds the line from nothing for the given branch, or for the whole map when there is none.
// Results of the previous build are dropped first, since GetResolution and GetXPosFromTime would
// otherwise work with breaks that no longer apply.
void CTimeLineDocumentNode::BuildTimeLine(CBaseNode* pFilter)
{
    m_timeLineNodes.clear();
    m_timeBreaks.clear();
    m_tickLabels.clear();
    m_dRemovedTime = 0;
    if (!pFilter)
        pFilter = this;
    m_bListedBranches = false;
    auto add = [this](CBaseNode* pNode) {
        // Topics without time information do not get onto the line.
        CTimeInfo* pInfo = TimedInfo(pNode);
        if (!pInfo)
            return;
        m_timeLineNodes.emplace_back(pInfo->GetStartTime(), NodeEntry{pNode->GetObjectId(), pNode,
                                                                      pInfo->GetEndTime(), pInfo});
        // Notes whether some listed topic has topics below it; PlaceNodes needs to keep track of
        // the nodes still to come only in that case.
        m_bListedBranches = m_bListedBranches || !pNode->GetSubNodes().empty();
    };
    if (m_bShowFlatStructure) {
        // The base answers for the draw node: the filter branch or the whole map.
        std::list<CDisplayableObject*> objects;
        CDocumentNode::GetDisplayableObjects(objects, true);
        for (CDisplayableObject* pObject : objects) {
            auto* pNode = dynamic_cast<CBaseNode*>(pObject);
            // Main topics too: a dated topic a person adds to the line's root must show on it.
            if (pNode && pNode != pFilter && pNode != this)
                add(pNode);
        }
    } else {
        // Level display lists the direct children alone; what lies below them is hinted at by the
        // marker.
        for (CBaseNode* pChild : pFilter->GetSubNodes())
            add(pChild);
    }
    // The later passes rely on order by start time. Being stable, the sort keeps topics with the
    // same start in the order they were collected, so their stacking does not change from one
    // build to the next.
    std::stable_sort(m_timeLineNodes.begin(), m_timeLineNodes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Must come before the range, which is scaled to the width of the axis.
    if (m_bNeedsResize)
        UpdateSize();
    // The order matters: breaks are measured at the scale of the range, placement needs both and
    // puts the title above the boxes, and the ticks leave out what the breaks have hidden.
    CalculateTimeRange();
    CalculateTimeBreaks();
    UpdateTitleNode();
    PlaceNodes();
    CalculateTicks();
}

void CTimeLineDocumentNode::CalculateTimeRange()
{
    double minTime = 0;
    double maxTime = 0;
    bool bAny = false;
    for (const auto& entry : m_timeLineNodes) {
        const double start = entry.first;
        const double end = entry.second.end;
        // The first topic sets both ends, because starting from 0 would pull 0 into the range.
        if (!bAny) {
            minTime = start;
            maxTime = end;
            bAny = true;
        } else {
            minTime = std::min(minTime, start);
            maxTime = std::max(maxTime, end);
        }
    }
    // A single topic that ends before it starts would turn the range round; it becomes a single
    // moment instead.
    if (maxTime < minTime)
        maxTime = minTime;
    CTimeType* pType = GetDocumentTimeType();
    Gdiplus::RectF rect;
    if (!pType || !GetTimeLineRect(rect))
        return;
    if (maxTime - minTime <= 0) {
        // Without dated topics the range lies around the initial time of the scale. A single
        // moment is widened by the same gaps: at 100, with gaps of 5 before and 10 after, it
        // becomes 95 to 110.
        if (minTime == 0 && maxTime == 0 && !bAny) {
            const double t0 = pType->GetInitTime();
            minTime = t0 - pType->GetStartGap();
            maxTime = t0 + pType->GetEndGap();
        } else {
            maxTime += pType->GetEndGap();
            minTime -= pType->GetStartGap();
        }
        // The gaps may reach beyond what the scale can express, so both ends are brought back into
        // its limits.
        maxTime = std::min(maxTime, pType->GetMax());
        minTime = std::max(minTime, pType->GetMin());
        // A type without gaps would leave an axis of no length.
        if (!(maxTime > minTime))
            maxTime = minTime + 1;
    }
    InitializeTimeData(rect, minTime, maxTime);
    pType->InitializeTicks(this);
    // Adds 60 pixels' worth of time at both ends, so that the outermost topics do not stand on the
    // ends of the axis. At 1000 pixels for 0 to 100 this is 6 units, giving -6 to 106. The ticks
    // were chosen before that, for the range without this margin.
    const double margin = GetTimeSpanFromPixelWidth(60);
    // An infinite or undefined margin is left out, which keeps both ends of the range finite.
    if (std::isfinite(margin)) {
        m_dMaxTime += margin;
        m_dMinTime -= margin;
    }
}

// Walks the topics by start time and cuts long empty stretches out of the axis. `covered` is the
// latest end so far. With topics 0 to 10 and 100 to 110, a minimum gap of 20, 5 to keep and a big
// tick of 10, the break runs from 15 to 95 and removes 80.
void CTimeLineDocumentNode::CalculateTimeBreaks()
{
    m_timeBreaks.clear();
    CTimeType* pType = GetDocumentTimeType();
    // Without a resolution the pixel limits below could not be turned into time.
    if (!m_bBreakTimeline || !pType || GetResolution() == 0)
        return;
    const double minGap = GetTimeSpanFromPixelWidth(m_nMinBreakGap);
    const double keep = GetTimeSpanFromPixelWidth(m_nBreakMargin);
    double covered = 0;
    bool bFirst = true;
    for (const auto& entry : m_timeLineNodes) {
        const double start = entry.first;
        const double end = entry.second.end;
        if (bFirst) {
            covered = end;
            bFirst = false;
            continue;
        }
        // A topic that overlaps the covered stretch and ends later only extends it; there is no
        // gap to look at.
        if (start < covered && end > covered) {
            covered = end;
            continue;
        }
        if (start - covered > minGap) {
            // Some empty axis stays on either side of the cut, so the break does not touch the
            // boxes' times.
            covered += keep;
            const double cut = start - keep - covered;
            // A cut no longer than one big tick is not worth a break, and the time stays on the
            // axis.
            if (cut > GetBigTick()) {
                m_dRemovedTime += cut;
                // Each break stores the total removed up to and including itself, which is what
                // GetRemovedTimeBefore reads.
                m_timeBreaks[covered] = TimeBreak{start - keep, m_dRemovedTime};
            }
            covered = end;
        }
        if (end > covered)
            covered = end;
    }
    if (m_dRemovedTime == 0)
        return;
    // The first time breaks are found after switching them on, the axis also gets narrower by the
    // pixels they save; range and breaks are then calculated again for the new width. The flag is
    // cleared beforehand, so this second round cannot start a third.
    if (m_bShrinkTimelineWhenBreaks) {
        m_bShrinkTimelineWhenBreaks = false;
        const double removed = m_dRemovedTime;
        // With no removed time set, GetResolution gives the scale of the axis before the cuts.
        m_dRemovedTime = 0;
        const int width = TLTrunc(GetPixelWidthFromTimeSpan(removed));
        if (width != 0) {
            SetTimeBreakWidth(width);
            m_dRemovedTime = 0;
            CalculateTimeRange();
            CalculateTimeBreaks();
        }
        return;
    }
    // Removing time has raised the resolution, so the ticks are chosen again to suit it.
    pType->InitializeTicks(this);
}

// Puts the topics above the axis, in order of time, then places the title above them and lays out
// the duration bars below the band. It runs after the range and the breaks, whose results decide
// each x.
void CTimeLineDocumentNode::PlaceNodes()
{
    if (m_timeLineNodes.empty()) {
        m_nDurationRows = 0;
        return;
    }
    Gdiplus::RectF R;
    if (!GetDocumentTimeType() || !GetTimeLineRect(R))
        return;
    int gap = static_cast<int>(GetVerticalGap());
    // The gap is the step in which a box rises, and a step of 0 would never get it clear of
    // another.
    if (gap <= 0)
        gap = 1;
    // Created at the first use and then kept; Reset empties it for the new pass.
    if (!m_pStacking)
        m_pStacking = std::make_unique<CTLStacking>();
    CTLStacking& placed = *m_pStacking;
    placed.Reset();
    // The nodes this pass has yet to place; only a line of branches needs to know them.
    std::unordered_set<CBaseNode*> later;
    if (m_bListedBranches) {
        later.reserve(m_timeLineNodes.size());
        for (const auto& entry : m_timeLineNodes) {
            // The same test as in the loop below: a node that is skipped there must not be listed
            // here, or its parent's move would leave it behind.
            if (!(GetXPosFromTime(entry.first, R.X) < 0))
                later.insert(entry.second.pNode);
        }
    }
    for (size_t n = 0; n < m_timeLineNodes.size(); ++n) {
        TLPrefetchEntry(m_timeLineNodes, n + kTLPrefetchAhead);
        const auto& entry = m_timeLineNodes[n];
        CBaseNode* pNode = entry.second.pNode;
        CTimeInfo* pInfo = TimedInfo(pNode);
        if (!pInfo)
            continue;
        Gdiplus::Rect B = TLBranchRect(pNode);
        const float x = GetXPosFromTime(entry.first, R.X);
        if (x < 0)
            continue;
        later.erase(pNode);
        // Brings the left edge of the branch to the topic's x: with x at 300 and the rectangle
        // starting at 120, dx is 180.
        const int dx = TLTrunc(x) + B.Width / 2 - (B.X + B.Width / 2);
        // The centre for the lowest place, two gaps above the axis. With the axis at 500, a height
        // of 40 and a gap of 10 it is 460, so the box ends at 480.
        const int targetY = TLTrunc(R.Y) - B.Height / 2 - 2 * gap;
        int dy = targetY - (B.Y + B.Height / 2);
        B.Offset(dx, dy);
        // Rises a gap at a time until free, giving up after 3000 steps and one more.
        dy -= placed.StepsToClear(B, gap, 3000) * gap;
        if (dx != 0 || dy != 0)
            TLMoveBranchLeaving(pNode, Gdiplus::Point(dx, dy), true, later);
        // Measured again after the move, because later topics have to keep clear of where the
        // branch stands now, together with what it carried along.
        placed.Add(TLBranchRect(pNode));
    }
    if (IsTitleShown()) {
        // The title goes above the highest stack: measure the line without it.
        m_bShowTitle = false;
        // Brings the boxes just moved up to date before their bounds are read.
        if (CGraphicEngine* pEngine = GetGraphicEngine())
            pEngine->UpdateDirtyObjects();
        // Only the band and what stands on it: a filtered map would answer with the filter
        // branch, which the line does not show and which may still lie where it was before.
        Gdiplus::Rect shown = GetBoundingRect().GetRect();
        for (const auto& entry : m_timeLineNodes) {
            CBaseNode* pNode = entry.second.pNode;
            pNode->GetFilteredBoundingRect(shown, 0x1C);
            if (!pNode->IsVisible())
                AddBoundingRect(shown, pNode->GetBoundingRect().GetRect());
        }
        m_bShowTitle = true;
        // Centred over the axis: with the highest box starting at 200 and a title 40 high, y is
        // 200 - 40 - 20 = 140.
        m_pTitleNode->SetFixedPosition(
            Gdiplus::Point(TLTrunc(R.X + R.Width / 2),
                           shown.Y - static_cast<int>(m_pTitleNode->GetHeight()) - 20));
    }
    if (m_bShowTimeSpan)
        m_nDurationRows = 0;
    CTLDurationRows rows;
    // Colours and bars in one walk: in time order the topics lie all over memory, and a line of
    // thousands no longer fits the cache by the time a second walk comes back to the first.
    int i = 0;
    for (size_t n = 0; n < m_timeLineNodes.size(); ++n) {
        TLPrefetchEntry(m_timeLineNodes, n + kTLPrefetchAhead);
        const auto& entry = m_timeLineNodes[n];
        CBaseNode* pNode = entry.second.pNode;
        CTimeInfo* pInfo = TimedInfo(pNode);
        if (!pInfo)
            continue;
        auto* pTopic = dynamic_cast<CNode*>(pNode);
        if (auto* pView =
                pTopic ? dynamic_cast<CTimelineSubNode*>(pTopic->GetBaseView()) : nullptr) {
            // Three colours take turns along the line. The view and the time information get the
            // same one, so that box and bar can be matched; the fifth dated topic, with i at 4,
            // gets the second colour.
            pView->SetIdentifyColor(m_identifyColors[i % 3]);
            pInfo->SetIdentifyColor(m_identifyColors[i % 3]);
        }
        ++i;
        if (!m_bShowTimeSpan)
            continue;
        const double span = pInfo->GetTimeSpan();
        // A moment without duration gets an empty rectangle, which also removes a bar left from an
        // earlier build.
        if (span == 0) {
            pInfo->SetBoundingRect(Gdiplus::Rect(0, 0, 0, 0));
            continue;
        }
        // Starts at the left edge of the box, so the topic must have its final place by now. The
        // rows are searched with the bar still at the height of the first row.
        Gdiplus::Rect bar(TLTrunc(pNode->GetBoundingRect().left), TLTrunc(R.Y) + kTLBandHeight,
                          TLTrunc(GetPixelWidthFromTimeSpan(span)), kTLDurationRowHeight);
        const size_t row = rows.RowFor(bar);
        rows.Add(row, bar);
        m_nDurationRows = static_cast<int>(rows.GetCount());
        // Moved down to its row only now: with the axis at 500, the first row starts at 545 and
        // the third, index 2, at 605.
        bar.Offset(0, static_cast<int>(row) * kTLDurationRowHeight);
        pInfo->SetBoundingRect(bar);
    }
}

// Lists the marks of the scale as positions with labels, for DrawTimeScale to use at each drawing.
// Big ticks carry a label and small ones do not; marks inside a break are left out.
void CTimeLineDocumentNode::CalculateTicks()
{
    m_tickLabels.clear();
    Gdiplus::RectF R;
    CTimeType* pType = GetDocumentTimeType();
    if (!GetTimeLineRect(R) || GetBigTick() == 0 || !pType)
        return;
    double t = GetBigTickStartTime();
    bool bFirst = true;
    bool bBackDone = false;
    double prev = 0;
    const int n = GetSmallTickCount();
    int count = 0;
    // Goes one big tick past the end, so that small ticks leading up to it are still listed. The
    // counter bounds the loop if a scale yields tiny steps.
    while (t <= GetMaxTime() + GetBigTick() && count++ < kTLMaxTicks) {
        const float x = static_cast<float>(TLTrunc(GetXPosFromTime(t, R.X)));
        if (IsTimeVisible(t)) {
            // The first label is complete; the following ones are shortened against the last label
            // shown. Since `prev` changes only at visible ticks, the label after a break is
            // compared with the one before it.
            const CString label =
                bFirst ? pType->GetTimeText(t, CString()) : pType->GetTruncatedTimeText(t, prev);
            bFirst = false;
            m_tickLabels.emplace_back(x, TickLabel{label, true});
            prev = t;
        }
        if (n > 0) {
            double u = t;
            for (int k = 0; k < n; ++k) {
                // The step is requested again from each tick, as the time type may give a
                // different length depending on where the tick stands.
                const double step = pType->GetValidatedSmallTick(u, GetSmallTick());
                if (!(step > 0))
                    break;
                u += step;
                if (IsTimeVisible(u))
                    m_tickLabels.emplace_back(GetXPosFromTime(u, R.X), TickLabel{CString(), false});
            }
        }
        // Once, at the first big tick, small ticks are also set backwards, to fill the stretch
        // between the start of the range and that tick. The walk ends at the first one that is not
        // visible.
        if (n != 0 && !bBackDone) {
            bBackDone = true;
            double back = t - GetSmallTick();
            while (IsTimeVisible(back) && count++ < kTLMaxTicks) {
                m_tickLabels.emplace_back(GetXPosFromTime(back, R.X), TickLabel{CString(), false});
                const double step = pType->GetValidatedSmallTick(back, GetSmallTick());
                if (!(step > 0))
                    break;
                back -= step;
            }
        }
        const double step = pType->GetValidatedBigTick(t, GetBigTick());
        // A step that does not advance would repeat the same tick.
        if (!(step > 0))
            break;
        t += step;
    }
    // The backward ticks were listed after later ones, so the list is out of order. Where a small
    // tick falls on the x of the next big one, the big one was listed last and stays.
    TLSortTicks(m_tickLabels);
}

void CTimeLineDocumentNode::ReleaseStoredTitleNode()
{
    if (!m_pStoredTitleNode)
        return;
    CNode* pTitle = m_pStoredTitleNode;
    // Cleared before the deletion, so that nothing called meanwhile can reach the node through
    // this member.
    m_pStoredTitleNode = nullptr;
    pTitle->GetResourceList().clear();
    pTitle->Delete();
}

void CTimeLineDocumentNode::DeleteTitleNode()
{
    if (!m_pTitleNode)
        return;
    CNode* pTitle = m_pTitleNode;
    m_pTitleNode = nullptr;
    pTitle->GetResourceList().clear();
    // UpdateTitleNode made this line the title's owner; the tie is undone before the title goes.
    pTitle->ClearOwner();
    pTitle->Delete();
}

// Takes the filter branch's content off the title but normally keeps the node itself for the next
// build. It is deleted only when the private table no longer knows its id. The stored title goes
// in either case.
void CTimeLineDocumentNode::ReleaseTitleNode()
{
    ReleaseStoredTitleNode();
    if (!m_pTitleNode)
        return;
    if (!m_titleTable.GetObjectA(m_pTitleNode->GetObjectId())) {
        m_pTitleNode->GetResourceList().clear();
        DeleteTitleNode();
        return;
    }
    if (auto* pText =
            dynamic_cast<CTextViewSpellT<CTextView>*>(m_pTitleNode->GetObjectA("CTextView")))
        pText->SetShowSpellingMarks(false);
    // The note is the title's own copy from the previous build, and a new one is made if the
    // branch still has a note.
    m_pTitleNode->SetTextNote(nullptr);
    if (!m_pTitleNode->GetResourceList().empty()) {
        // Borrowed from the filter branch: only the list lets go of them.
        m_pTitleNode->GetResourceList().clear();
        m_pTitleNode->RemoveResourceObject(nullptr);
    }
}

namespace {

void TLTitleRemovePicture(CDocumentNode* pRoot, CNode* pTitle)
{
    auto* pImage = dynamic_cast<CBaseView*>(pTitle->GetObjectA("CImageView"));
    if (!pImage)
        return;
    pTitle->RemoveObject(pImage);
    pImage->Delete();
    // The container's content is evaluated again because the picture is gone from it.
    pRoot->EvaluateContainerContent(pTitle, -1);
}

} // namespace

// Creates the title at the first need and then fills it from the draw node or the document. Its
// height depends on the text, so this runs before PlaceNodes, which sets the final position.
void CTimeLineDocumentNode::UpdateTitleNode()
{
    // Done even when the title is switched off, so that a hidden title does not hold on to the
    // branch's objects.
    ReleaseTitleNode();
    if (!m_bShowTitle)
        return;
    if (!m_pTitleNode) {
        m_titleCreator.SetGraphicEngine(GetGraphicEngine());
        // Creating the title changes nothing in the map a user would want to save, so the dirty
        // state is restored afterwards.
        const bool bWasDirty = IsDirty();
        CPOM* pMapTable = GetPOM();
        const GUID id = GetObjectId();
        // Everything the creation touches reports to the private table, not to the map's.
        SetPOM(&m_titleTable, id);
        auto* pTitle = dynamic_cast<CNode*>(CreateNode(this));
        if (pTitle) {
            // CreateNode has put the title among the children, where it would count as a main
            // topic. It is taken out again and only keeps this line as its owner.
            if (RemoveNode(pTitle))
                pTitle->SetOwner(this);
            ChangeNodeShape(pTitle, "CTimelineTitleNode");
        }
        // The map's table must be back before anything else is created, or those objects would end
        // up in the title's table.
        SetPOM(pMapTable, id);
        if (pTitle && !pTitle->GetObjectA("CTextView")) {
            // The map's content rules make texts in the map's table: the title makes its own.
            if (auto* pText = m_titleTable.CreateTypedObject<CTextView>("CTextView")) {
                CFontInfo font(CString("Arial"), 10, 0);
                pText->Create(CString(), pTitle->GetBoundingRect().GetCenter(), &font, 6, 0);
                pTitle->AddObject(pText, 2, 0x1202, 1);
            }
        }
        if (pTitle)
            EvaluateContainerContent(pTitle, -1);
        if (!bWasDirty)
            ClearDirty();
        if (!pTitle)
            return;
        m_pTitleNode = pTitle;
    }
    CNode* pTitle = m_pTitleNode;
    CString text;
    CGraphicEngine* pEngine = GetGraphicEngine();
    // With a filter branch the title shows its picture, name, resource objects, note and times.
    // Otherwise it shows the document's title without a picture.
    if (auto* pBranch = dynamic_cast<CNode*>(pEngine ? pEngine->GetDrawNode() : nullptr)) {
        if (auto* pImage = dynamic_cast<CImageView*>(pBranch->GetObjectA("CImageView")))
            pTitle->UpdateProperty(PROP_PICTURE_PATH, pImage->GetPath());
        else
            TLTitleRemovePicture(this, pTitle);
        text = pBranch->GetName();
        if (!pBranch->GetResourceList().empty()) {
            // The pointers are shared, not copied: the objects still belong to the branch, which
            // is why the list is emptied before the title is deleted.
            for (CObjectRes* pObject : pBranch->GetResourceList())
                pTitle->GetResourceList().push_back(pObject);
            if (!pTitle->GetObjectDot()) {
                // Only adding an object through the node brings its dot.
                auto* pButton =
                    m_titleTable.CreateTypedObject<CObjectRes>("CButtonObjectRes", ID_NULL_OBJECT);
                if (pButton) {
                    pTitle->AddResourceObject(pButton);
                    pTitle->RemoveResourceObject(pButton);
                    // The helper has done its work once the dot exists; it is detached from the
                    // title and then deleted.
                    pButton->ClearOwner();
                    pButton->Delete();
                }
            }
        } else if (pTitle->GetObjectDot()) {
            pTitle->GetResourceList().clear();
            pTitle->RemoveResourceObject(nullptr);
        }
        if (CTextNote* pNote = pBranch->GetTextNote()) {
            // Unlike the resource objects the note is cloned, into the private table, so the title
            // may own it and drop it freely.
            if (auto* pCopy = dynamic_cast<CTextNote*>(pNote->CloneObject(&m_titleTable))) {
                pCopy->SetOwner(pTitle);
                pTitle->SetTextNote(pCopy);
            }
        }
        if (CTimeInfo* pInfo = TimedInfo(pBranch)) {
            // Adds a second line with the start, and " - " with the end when there is one.
            text += "\n" + pInfo->GetFormattedStartTime();
            const CString end = pInfo->GetFormattedEndTime();
            if (!end.IsEmpty())
                text += " - " + end;
        }
    } else {
        if (auto* pDocument = dynamic_cast<CMindMapDoc*>(pEngine)) {
            text = pDocument->CSummaryInfo::GetTitle();
            // Without a summary title the window's document title serves, less the change mark and
            // the extension: "Plan.ndp*" becomes "Plan".
            if (text.IsEmpty()) {
                text = pDocument->CDocument::GetTitle();
                text.Replace("*", "");
                text.Replace(".ndp", "");
                text.Replace(".ndt", "");
            }
        }
        TLTitleRemovePicture(this, pTitle);
    }
    pTitle->UpdateProperty(PROP_NAME, text);
    pTitle->UpdateProperty(PROP_FONT_SIZE, "32");
    pTitle->UpdateProperty(PROP_SHOW_TASK_INFO_NODE, "0");
    if (auto* pText = dynamic_cast<CTextView*>(pTitle->GetObjectA("CTextView")))
        pText->DoWordWrap(false);
    // This place holds when the line has no dated topics, since PlaceNodes then returns early.
    // With the axis at 500 and a title 40 high, y is 440.
    Gdiplus::RectF R;
    if (GetTimeLineRect(R))
        pTitle->SetFixedPosition(
            Gdiplus::Point(TLTrunc(R.X) + TLTrunc(R.Width) / 2,
                           TLTrunc(R.Y) - static_cast<int>(pTitle->GetHeight()) - 20));
}

// The line's extent is its own rectangle, the listed topics and the title. The base class is told
// to leave out the sub-nodes, because undated children may lie anywhere and are not shown.
void CTimeLineDocumentNode::GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long nFilter)
{
    CDocumentNode::GetFilteredBoundingRect(total, nFilter | BOUNDS_NO_SUBNODES);
    auto add = [&total](CBaseNode* pNode, unsigned long filter) {
        pNode->GetFilteredBoundingRect(total, filter);
        if (!pNode->IsVisible())
            AddBoundingRect(total, pNode->GetBoundingRect().GetRect());
    };
    for (const auto& entry : m_timeLineNodes)
        add(entry.second.pNode, nFilter);
    if (IsTitleShown())
        add(m_pTitleNode, nFilter | 0x3003);
}

void CTimeLineDocumentNode::GetDisplayableObjects(std::list<CDisplayableObject*>& objects,
                                                  bool bRecursive)
{
    // Asked without recursion: in flat display the topics below are in the list themselves and
    // would be reported twice. The title contributes its note and dot but not its own box.
    for (const auto& entry : m_timeLineNodes)
        entry.second.pNode->GetDisplayableObjects(objects, false);
    for (CDisplayableObject* pObject : GetExternalObjectList())
        pObject->GetDisplayableObjects(objects, bRecursive);
    if (IsTitleShown()) {
        if (CTextNote* pNote = m_pTitleNode->GetTextNote())
            pNote->GetDisplayableObjects(objects, bRecursive);
        if (CObjectDot* pDot = m_pTitleNode->GetObjectDot())
            pDot->GetDisplayableObjects(objects, bRecursive);
    }
}

void CTimeLineDocumentNode::HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list,
                                      bool bRecursive)
{
    for (const auto& entry : m_timeLineNodes)
        entry.second.pNode->HitTestEx(point, list, false);
    for (CDisplayableObject* pObject : GetExternalObjectList())
        pObject->HitTestEx(point, list, bRecursive);
    if (IsTitleShown()) {
        if (CTextNote* pNote = m_pTitleNode->GetTextNote())
            pNote->HitTestEx(point, list, bRecursive);
        if (CObjectDot* pDot = m_pTitleNode->GetObjectDot())
            pDot->HitTestEx(point, list, bRecursive);
    }
}

// The first hit wins: topics in order of time, then external objects, then the title's note and
// finally its dot. The other hit tests go through the same sources in the same order but collect
// what they find.
CDisplayableObject* CTimeLineDocumentNode::HitTest(Gdiplus::Point point, bool bRecursive)
{
    for (const auto& entry : m_timeLineNodes) {
        if (CDisplayableObject* pHit = entry.second.pNode->HitTest(point, false))
            return pHit;
    }
    for (CDisplayableObject* pObject : GetExternalObjectList()) {
        if (CDisplayableObject* pHit = pObject->HitTest(point, bRecursive))
            return pHit;
    }
    if (IsTitleShown()) {
        if (CTextNote* pNote = m_pTitleNode->GetTextNote())
            if (CDisplayableObject* pHit = pNote->HitTest(point, bRecursive))
                return pHit;
        if (CObjectDot* pDot = m_pTitleNode->GetObjectDot())
            return pDot->HitTest(point, bRecursive);
    }
    return nullptr;
}

void CTimeLineDocumentNode::HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects,
                                    bool bRecursive)
{
    for (const auto& entry : m_timeLineNodes)
        entry.second.pNode->HitTest(rect, objects, false);
    for (CDisplayableObject* pObject : GetExternalObjectList())
        pObject->HitTest(rect, objects, bRecursive);
    if (IsTitleShown()) {
        if (CTextNote* pNote = m_pTitleNode->GetTextNote())
            pNote->HitTest(rect, objects, bRecursive);
        if (CObjectDot* pDot = m_pTitleNode->GetObjectDot())
            pDot->HitTest(rect, objects, bRecursive);
    }
}

void CTimeLineDocumentNode::AddToDrawList(CDrawObjectHolder* pHolder, bool)
{
    if (!pHolder)
        return;
    // Each node alone: in flat display a node's sub-branches are on the line themselves.
    if (IsTitleShown())
        m_pTitleNode->AddToDrawList(pHolder, false);
    for (const auto& entry : m_timeLineNodes)
        entry.second.pNode->AddToDrawList(pHolder, false);
    // The line adds itself through CBaseNode without recursion, so its children reach the list
    // only by way of the loop above.
    CBaseNode::AddToDrawList(pHolder, false);
}

bool CTimeLineDocumentNode::GetProperties(CString& properties)
{
    // UpdateProperty recognises these two flags by the same ids, so they have to be changed
    // together.
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, "563", m_bShowTimeSpan);
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, "539", m_bShowTitle);
    Gdiplus::Color* pBG = GetBGColor();
    const DWORD bg = pBG ? pBG->GetValue() : 0xFFFFFFFF;
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_PAGE_COLOR, bg, bg, false);
    if (CColorList* pList = GetColorList())
        for (const CString& name : {PROP_TEXT_COLOR, PROP_BRANCH_BG_COLOR})
            if (Gdiplus::Color* pColor = pList->GetColor(name))
                properties += ConvertToColorTag(PROP_TAB_GENERAL, name, pColor->GetValue(),
                                                pColor->GetValue(), true);
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_WORD_WRAP, WordWrapText());
    if (CNdBaseDocument* pDocument = GetNdBaseDocument())
        pDocument->GetProperties(properties);
    return true;
}

bool CTimeLineDocumentNode::UpdateProperty(const CString& id, const CString& value)
{
    bool* pFlag = id == "539" ? &m_bShowTitle : id == "563" ? &m_bShowTimeSpan : nullptr;
    const bool bOn = std::atoi(value) != 0;
    // Unknown ids and values that change nothing go to the base class. Only a real change marks
    // the document and rebuilds the line.
    if (!pFlag || *pFlag == bOn)
        return CDocumentNode::UpdateProperty(id, value);
    SetDirty();
    *pFlag = bOn;
    Update(DIRTY_APPEARANCE);
    return true;
}

// The title, the observer and the list are let go before the children are destroyed: a
// notification in between would otherwise rebuild the line, and the list would point to deleted
// nodes.
void CTimeLineDocumentNode::DeleteAllChildren()
{
    ReleaseTitleNode();
    DeleteTitleNode();
    if (auto* pSubject = dynamic_cast<CObserverSubject*>(GetGraphicEngine()))
        pSubject->RemoveObserver(this);
    m_timeLineNodes.clear();
    CDocumentNode::DeleteAllChildren();
}

bool CTimeLineDocumentNode::RemoveChild(CChild* pChild)
{
    // The title only borrows the filter branch's objects: they must not go with it.
    if (m_pTitleNode)
        m_pTitleNode->GetResourceList().clear();
    if (pChild && pChild == m_pTitleNode)
        m_pTitleNode = nullptr;
    if (pChild && pChild == m_pStoredTitleNode) {
        m_pStoredTitleNode->GetResourceList().clear();
        m_pStoredTitleNode = nullptr;
    }
    // Drops the entry before the base class removes the child, since drawing and hit testing use
    // these pointers unchecked.
    std::erase_if(m_timeLineNodes, [pChild](const TimeLineNodes::value_type& entry) {
        return entry.second.pNode == pChild;
    });
    return CDocumentNode::RemoveChild(pChild);
}

bool CTimeLineDocumentNode::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    // The names are the file format: Load reads the same ones, and renaming one would lose the
    // setting in existing maps.
    pStorage->Save("ShowTimeSpan", m_bShowTimeSpan);
    pStorage->Save("TimeLineWidth", static_cast<LONG>(m_nTimeLineWidth));
    pStorage->Save("MinTimeLineWidth", static_cast<LONG>(m_nMinTimeLineWidth));
    pStorage->Save("UnitWidth", static_cast<LONG>(m_nUnitWidth));
    pStorage->Save("BreakTimeline", m_bBreakTimeline);
    pStorage->Save("ShowFlatStructure", m_bShowFlatStructure);
    pStorage->Save("ShrinkTimelineWhenBreaks", m_bShrinkTimelineWhenBreaks);
    pStorage->Save("TimeBreakWidth", static_cast<LONG>(m_nTimeBreakWidth));
    pStorage->Save("ShowTitle", m_bShowTitle);
    // Only a title that came from storage is written back; the live title is built again with each
    // line.
    if (m_pStoredTitleNode)
        pStorage->SaveObjectRef("TitleNode", m_pStoredTitleNode, bDeep);
    return CDocumentNode::Save(pStorage, bDeep);
}

bool CTimeLineDocumentNode::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    auto loadInt = [pStorage](const char* pszName, int& field) {
        // A setting missing from the storage leaves the field at its default.
        LONG value = 0;
        if (pStorage->Load(pszName, value))
            field = static_cast<int>(value);
    };
    pStorage->Load("ShowTimeSpan", m_bShowTimeSpan);
    loadInt("TimeLineWidth", m_nTimeLineWidth);
    loadInt("MinTimeLineWidth", m_nMinTimeLineWidth);
    loadInt("UnitWidth", m_nUnitWidth);
    pStorage->Load("BreakTimeline", m_bBreakTimeline);
    pStorage->Load("ShowFlatStructure", m_bShowFlatStructure);
    pStorage->Load("ShrinkTimelineWhenBreaks", m_bShrinkTimelineWhenBreaks);
    loadInt("TimeBreakWidth", m_nTimeBreakWidth);
    pStorage->Load("ShowTitle", m_bShowTitle);
    if (pStorage->HasProperty("TitleNode")) {
        m_pStoredTitleNode = dynamic_cast<CNode*>(pStorage->LoadObjectRef("TitleNode"));
        if (m_pStoredTitleNode)
            m_pStoredTitleNode->GetResourceList().clear();
    }
    // Stored widths are not trusted: the axis must stay wide enough to divide by.
    if (m_nMinTimeLineWidth < 1)
        m_nMinTimeLineWidth = 1;
    // Depends on the minimum having been corrected just before.
    if (m_nTimeLineWidth < m_nMinTimeLineWidth)
        m_nTimeLineWidth = m_nMinTimeLineWidth;
    if (m_nTimeBreakWidth < 0)
        m_nTimeBreakWidth = 0;
    return CDocumentNode::Load(pStorage);
}

void CTimeLineDocumentNode::OnNotify(unsigned int code)
{
    auto* pDocument = dynamic_cast<CMindMapDoc*>(GetGraphicEngine());
    if (!pDocument)
        return;
    // For a line that is not the document's own node, or while no view exists, nothing is rebuilt.
    // Three codes still purge entries of deleted nodes; 9, 12 and 16 pass through without a view.
    if (pDocument->GetDocumentNode() != this
        || (!pDocument->GetMapView() && code != 9 && code != 12 && code != 16)) {
        if (code == 0 || code == 3 || code == 5)
            PurgeDeletedNodes();
        return;
    }
    m_bUpdating = true;
    auto focusSingleMain = [this, pDocument] {
        // With one main topic that topic becomes the draw node, which CStateFilterTimeLine counts
        // as unfiltered. The list is emptied first, as it was built for the former draw node.
        if (pDocument->GetDrawNode() == this && GetSubNodes().size() == 1) {
            m_bFocusSingleMainPending = false;
            m_timeLineNodes.clear();
            pDocument->SetDrawNode(GetSubNodes().front());
        }
    };
    switch (code) {
    // Codes 7 and 9 only leave requests for the next build: recalculate the size, and report again
    // if no topic is dated. Code 9 also asks for the single main topic to be shown.
    case 7:
        m_bNeedsResize = true;
        m_bWarnNoTimedBranches = true;
        break;
    case 9:
        m_bFocusSingleMainPending = true;
        m_bNeedsResize = true;
        m_bWarnNoTimedBranches = true;
        break;
    case 12:
    case 0:
    case 3:
    case 5:
        // Code 12 tries this each time; 0, 3 and 5 do so only while the request from code 9 is
        // open.
        if (code == 12 || m_bFocusSingleMainPending)
            focusSingleMain();
        Update(DIRTY_APPEARANCE);
        // Checked after the build, when the list is current. The flag keeps the notice from coming
        // up again until code 7 or 9 sets it anew.
        if (m_bWarnNoTimedBranches && !m_bShowFlatStructure && m_timeLineNodes.empty()
            && pDocument->GetMapView()) {
            m_bWarnNoTimedBranches = false;
            m_strNotice = LoadDocumentString(IDS_TL_NO_TIMED_BRANCHES);
        }
        break;
    case 16:
        if (!pDocument->GetMapView())
            Update(DIRTY_APPEARANCE);
        break;
    default:
        break;
    }
    m_bUpdating = false;
}

// Hands the notice over once: it is emptied here, so a second call returns an empty string.
CString CTimeLineDocumentNode::TakeNotice()
{
    CString notice = m_strNotice;
    m_strNotice.Empty();
    return notice;
}

void CTimeLineDocumentNode::Draw(const DrawInfo& info)
{
    if (info.bSelection) {
        // A drawing of the whole line at once (a picture of the map): through a draw list of
        // its own, in layer order; the title is on that list. Layer by layer callers get it
        // once, with the band's layer.
        if (info.nLayer != 0 && info.nLayer != GetDrawingLayer())
            return;
        CDrawObjectHolder holder;
        holder.UpdateList(this, true);
        DrawInfo all = info;
        holder.Draw(all);
        return;
    }
    if (info.nLayer != 0 && info.nLayer != GetDrawingLayer())
        return;
    // Only the map document draws a band; without an engine (a picture of the line) too.
    if (GetGraphicEngine() && !dynamic_cast<CMindMapDoc*>(GetGraphicEngine()))
        return;
    if (!info.pGraphics)
        return;
    Gdiplus::Graphics& g = *info.pGraphics;
    const CGDIRect bounds = GetBoundingRect();
    Gdiplus::RectF A(bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top);
    // The whole area is filled grey first and the band then painted white over its top, which
    // leaves the grey behind the bars.
    Gdiplus::SolidBrush background{Gdiplus::Color(0xFFF4F5F7)};
    g.FillRectangle(&background, A);
    A.Height = kTLBandHeight;
    Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
    g.FillRectangle(&white, A);
    if (info.nRenderMode != RENDER_OUTLINE && !(info.nFlags & DRAW_NO_GRADIENTS)) {
        const float m = A.X + A.Width * 0.5f;
        const Gdiplus::Color shade(0xFFC2C5CA);
        const Gdiplus::Color light(0xFFFFFFFF);
        const float positions[] = {0.0f, 0.5f, 1.0f};
        // The gradient spans 14 pixels and the strip painted with it 13, so the colours do not
        // start over inside the strip. The same holds at the bottom.
        Gdiplus::LinearGradientBrush top(Gdiplus::PointF(m, A.Y + 16), Gdiplus::PointF(m, A.Y + 2),
                                         light, shade);
        const float topFactors[] = {0.0f, 0.2f, 1.0f};
        top.SetBlend(topFactors, positions, 3);
        g.FillRectangle(&top, Gdiplus::RectF(A.X, A.Y + 2, A.Width, 13));
        Gdiplus::LinearGradientBrush bottom(Gdiplus::PointF(m, A.Y + 45),
                                            Gdiplus::PointF(m, A.Y + 31), shade, light);
        const float bottomFactors[] = {0.0f, 0.8f, 1.0f};
        bottom.SetBlend(bottomFactors, positions, 3);
        g.FillRectangle(&bottom, Gdiplus::RectF(A.X, A.Y + 32, A.Width, 13));
    }
    CTimeType* pType = GetDocumentTimeType();
    DrawTimeScale(info, pType);
    Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
    g.DrawLine(&black, TLTrunc(A.X), TLTrunc(A.Y) + 2, TLTrunc(A.X + A.Width), TLTrunc(A.Y) + 2);
    g.DrawRectangle(&black, A);
    // Drawn after the frame, because the glyphs cut through the lines of the band.
    DrawTimeBreaks(info, pType);
    const int h = GetDurationAreaHeight();
    if (h > 0 && m_nDurationRows != 0)
        g.DrawRectangle(&black, TLTrunc(A.X), TLTrunc(A.Y + kTLBandHeight), TLTrunc(A.Width), h);
}

void CTimeLineDocumentNode::DrawTimeScale(const DrawInfo& info, CTimeType* pTimeType)
{
    Gdiplus::RectF R;
    if (!info.pGraphics || !pTimeType || !GetTimeLineRect(R) || GetBigTick() == 0)
        return;
    Gdiplus::Graphics& g = *info.pGraphics;
    // Starts at the inner line that Draw puts 2 pixels below the top of the band.
    R.Y += 2;
    R.Height -= 2;
    const int top = TLTrunc(R.Y);
    const int bottom = TLTrunc(R.Y + R.Height);
    const int h = GetDurationAreaHeight();
    const bool bGrid = m_bShowTimeSpan && m_nDurationRows != 0;
    // Leaves 5 pixels free on both sides, so that the labels of neighbouring big ticks do not
    // touch.
    const float labelWidth = GetPixelWidthFromTimeSpan(GetBigTick()) - 10;
    Gdiplus::Pen majorHalo(Gdiplus::Color(0xFFF3F3F5), 4.0f);
    Gdiplus::Pen majorCore(Gdiplus::Color(0xFF000000), 1.7f);
    Gdiplus::Pen minorHalo(Gdiplus::Color(0xFFF3F3F5), 3.0f);
    Gdiplus::Pen minorCore(Gdiplus::Color(0xFF000000), 1.0f);
    Gdiplus::Pen majorGrid(Gdiplus::Color(0xFFD3D3D3), 2.0f);
    Gdiplus::Pen minorGrid(Gdiplus::Color(0xFFD3D3D3), 1.0f);
    Gdiplus::Font font(u"Arial", 11.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    Gdiplus::SolidBrush text{Gdiplus::Color(0xFF000000)};
    int firstX = 0;
    int lastX = 0;
    bool bFirst = true;
    for (const auto& tick : m_tickLabels) {
        const int x = TLTrunc(tick.first);
        if (bFirst)
            firstX = x;
        bFirst = false;
        lastX = x;
        const int length = tick.second.bMajor ? 11 : 7;
        Gdiplus::Pen& halo = tick.second.bMajor ? majorHalo : minorHalo;
        Gdiplus::Pen& core = tick.second.bMajor ? majorCore : minorCore;
        // The wide light line goes first and the thin dark one on top, which sets the tick off
        // from the shading.
        for (Gdiplus::Pen* pPen : {&halo, &core}) {
            g.DrawLine(pPen, x, top, x, top + length);
            g.DrawLine(pPen, x, bottom - length, x, bottom);
        }
        if (tick.second.bMajor && info.nRenderMode != RENDER_OUTLINE) {
            Gdiplus::RectF L(x - labelWidth / 2, R.Y, labelWidth, R.Height);
            // A label never runs over a break glyph.
            for (const auto& cut : m_timeBreaks) {
                const float b = GetXPosFromTime(cut.second.end, R.X);
                if (b <= L.X || b >= L.X + L.Width)
                    continue;
                // With a tick at 100 and a label from 60 to 140, a break at 120 narrows the label
                // to 78 to 118, keeping it about centred. A break at 80 moves its left edge to 82
                // and leaves the right one at 140.
                if (x < b) {
                    L.Width = 2 * (b - x);
                    L.X = x - (b - x) - 2;
                } else {
                    const float right = L.X + L.Width;
                    L.X = b + 2;
                    L.Width = right - L.X;
                }
            }
            const CStringW label(tick.second.label.GetString());
            g.DrawString(label.GetString(), label.GetLength(), &font, L, &format, &text);
        }
        if (bGrid)
            g.DrawLine(tick.second.bMajor ? &majorGrid : &minorGrid, x, bottom, x, bottom + h);
    }
    // Lines between the rows, from the first tick to the last: three rows need two of them.
    if (m_bShowTimeSpan && m_nDurationRows > 1)
        for (int k = 1; k < m_nDurationRows; ++k)
            g.DrawLine(&minorGrid, firstX, bottom + kTLDurationRowHeight * k, lastX,
                       bottom + kTLDurationRowHeight * k);
    // The bars come after the grid, so that its lines do not run across them.
    for (const auto& entry : m_timeLineNodes)
        if (CTimeInfo* pInfo = TimedInfo(entry.second.pNode))
            pInfo->Draw(info);
    g.SetSmoothingMode(info.eSmoothingMode);
}

void CTimeLineDocumentNode::DrawTimeBreaks(const DrawInfo& info, CTimeType*)
{
    Gdiplus::RectF R;
    if (!info.pGraphics || m_timeBreaks.empty() || info.nRenderMode == RENDER_OUTLINE
        || !GetTimeLineRect(R))
        return;
    Gdiplus::Graphics& g = *info.pGraphics;
    // The two torn edges of a glyph, in a box 22 wide. One runs downwards and the other upwards,
    // so that joined end to end they form a closed outline.
    static const Gdiplus::PointF E1[] = {{20, 0}, {11, 14}, {16, 18}, {9, 28}, {13, 33}, {6, 43}};
    static const Gdiplus::PointF E2[] = {{5, 43}, {9, 35}, {2, 28}, {8, 19}, {4, 15}, {7, 0}};
    const float l = static_cast<float>(GetDurationAreaHeight()) + 2.5f;
    const bool bRows = m_nDurationRows != 0;
    std::vector<Gdiplus::PointF> right;
    std::vector<Gdiplus::PointF> left;
    // Without rows the edges end at the bottom of the band, at 45. With rows they are drawn on
    // through the bars: two rows give l = 62.5 and an end at 105.5, just past the 105 of band and
    // rows.
    if (!bRows) {
        right.assign(E1, E1 + 5);
        right.emplace_back(5.0f, 45.0f);
        left.emplace_back(5.0f, 45.0f);
        left.insert(left.end(), E2 + 1, E2 + 6);
    } else {
        right.assign(E1, E1 + 6);
        right.emplace_back(6.0f, 43 + l);
        left.emplace_back(5.0f, 43 + l);
        left.insert(left.end(), E2, E2 + 6);
    }
    auto shifted = [](const std::vector<Gdiplus::PointF>& edge, float dx) {
        std::vector<Gdiplus::PointF> out(edge);
        for (Gdiplus::PointF& p : out)
            p.X += dx;
        return out;
    };
    Gdiplus::SolidBrush black{Gdiplus::Color(0xFF000000)};
    Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFF), 1.2f);
    Gdiplus::Pen grey(Gdiplus::Color(0xFFB7B7B7), 1.0f);
    for (const auto& cut : m_timeBreaks) {
        // Clipping and translation belong to one glyph; they are undone before the next break is
        // drawn.
        const Gdiplus::GraphicsState state = g.Save();
        // Start and end of a cut fall on the same x, as the removed time lies between them. Taking
        // off 11 centres the 22 pixel box on it.
        const float b = GetXPosFromTime(cut.second.end, R.X - 11);
        g.SetClip(Gdiplus::RectF(b, R.Y - 0.5f, 22, bRows ? l + 45 : 45));
        g.TranslateTransform(b, R.Y - 1);
        Gdiplus::GraphicsPath glyph;
        glyph.AddLines(right.data(), static_cast<INT>(right.size()));
        glyph.AddLines(left.data(), static_cast<INT>(left.size()));
        glyph.CloseFigure();
        g.FillPath(&black, &glyph);
        // Both edges get a white line half a pixel outside the black shape and a grey one a full
        // pixel outside.
        for (int side = 0; side < 2; ++side) {
            const std::vector<Gdiplus::PointF>& edge = side == 0 ? right : left;
            const float outward = side == 0 ? 1.0f : -1.0f;
            const std::vector<Gdiplus::PointF> inner = shifted(edge, 0.5f * outward);
            const std::vector<Gdiplus::PointF> outer = shifted(edge, 1.0f * outward);
            g.DrawLines(&white, inner.data(), static_cast<INT>(inner.size()));
            g.DrawLines(&grey, outer.data(), static_cast<INT>(outer.size()));
        }
        g.Restore(state);
    }
}

// Null for a missing document and for one whose document node is not a time line.
CTimeLineDocumentNode* GetTimeLineDocumentNode(CNdBaseDocument* pDocument)
{
    return pDocument ? dynamic_cast<CTimeLineDocumentNode*>(pDocument->GetDocumentNode()) : nullptr;
}
