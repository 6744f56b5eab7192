#include "DrawObjectHolder.h"

#include "BaseNode.h"
#include "DisplayableObject.h"
#include "internal/TypeCast.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// An object's area is where it can be hit; pens, shadows, end caps and selection handles reach
// a little beyond it.
constexpr Gdiplus::REAL kCullMargin = 16;

// Shared by every holder, so that a node's area from one holder's list (a print, a preview)
// is never taken for another's.
std::atomic<unsigned int> s_nLastGeneration{0};
// The generation a holder took last when no area has been recorded under it since: forgetting
// again would change nothing. Every first change of every object forgets, and taking a new
// generation is an atomic step; closing a large map makes hundreds of thousands.
std::atomic<unsigned int> s_nUnrecordedGeneration{0};

// Which lists recorded drawn areas of the nodes of which map (by the map's graphic engine),
// while they live. Until a map is drawn, every change in it would walk up to its root to
// forget areas nobody recorded: opening a large map reports each object several times.
std::mutex s_recordersMutex;
std::vector<std::pair<const CDrawObjectHolder*, const CGraphicEngine*>> s_recorders;
std::atomic<std::size_t> s_nRecorders{0};

void NoteRecorder(const CDrawObjectHolder* pHolder, const CGraphicEngine* pEngine)
{
    const std::pair<const CDrawObjectHolder*, const CGraphicEngine*> entry(pHolder, pEngine);
    std::lock_guard lock(s_recordersMutex);
    if (std::find(s_recorders.begin(), s_recorders.end(), entry) != s_recorders.end())
        return;
    s_recorders.push_back(entry);
    s_nRecorders = s_recorders.size();
}

void CopyRecorder(const CDrawObjectHolder* pCopy, const CDrawObjectHolder* pOriginal)
{
    std::lock_guard lock(s_recordersMutex);
    const std::size_t n = s_recorders.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (s_recorders[i].first == pOriginal)
            s_recorders.emplace_back(pCopy, s_recorders[i].second);
    }
    s_nRecorders = s_recorders.size();
}

void ForgetRecorder(const CDrawObjectHolder* pHolder)
{
    std::lock_guard lock(s_recordersMutex);
    std::erase_if(s_recorders, [pHolder](const auto& entry) { return entry.first == pHolder; });
    s_nRecorders = s_recorders.size();
}

/// False when no living list recorded areas of the map that draws with `pEngine`. A map
/// unknown (no engine) may have been drawn.
bool MayHaveRecorded(const CGraphicEngine* pEngine)
{
    if (!pEngine)
        return true;
    if (s_nRecorders == 0)
        return false;
    std::lock_guard lock(s_recordersMutex);
    return std::any_of(s_recorders.begin(), s_recorders.end(),
                       [pEngine](const auto& entry) { return entry.second == pEngine; });
}

unsigned int NextGeneration()
{
    unsigned int nGeneration = ++s_nLastGeneration;
    if (nGeneration == 0) // 0 means unknown
        nGeneration = ++s_nLastGeneration;
    return nGeneration;
}

/// Where an object without an area draws, for the area of its node: at most within its bounds
/// (such as the expand box of a node without sub nodes), with the cull margin. False without
/// bounds either.
bool BoundsReach(CDisplayableObject* pObject, Gdiplus::RectF& bounds)
{
    const Gdiplus::Rect box = pObject->GetBoundingRect().GetRect();
    // A branch line along an axis (a topic level with its parent's connection) has bounds of
    // no height or no width, and no area until it is laid out again: taken for no bounds, it
    // made its node and every node above it unbounded, and so walked on every paint.
    if (box.Width < 0 || box.Height < 0 || (box.Width == 0 && box.Height == 0))
        return false;
    bounds = Gdiplus::RectF(static_cast<Gdiplus::REAL>(box.X), static_cast<Gdiplus::REAL>(box.Y),
                            static_cast<Gdiplus::REAL>(box.Width),
                            static_cast<Gdiplus::REAL>(box.Height));
    bounds.Inflate(kCullMargin, kCullMargin);
    return true;
}

/// The object's area with the cull margin; false when it has none.
bool MarginArea(CDisplayableObject* pObject, Gdiplus::RectF& bounds)
{
    Gdiplus::Region* pArea = pObject->GetLocalRegion();
    if (!pArea || pArea->GetBounds(&bounds, nullptr) != Gdiplus::Ok || bounds.Width <= 0
        || bounds.Height <= 0)
        return false;
    bounds.Inflate(kCullMargin, kCullMargin);
    return true;
}

} // namespace

CDrawObjectHolder::CDrawObjectHolder()
    : m_nGeneration(NextGeneration())
{}

CDrawObjectHolder::CDrawObjectHolder(const CDrawObjectHolder& other)
{
    *this = other;
}

CDrawObjectHolder& CDrawObjectHolder::operator=(const CDrawObjectHolder& other)
{
    if (this == &other)
        return *this;
    m_nFlags = other.m_nFlags;
    m_layers = other.m_layers;
    m_bCull = other.m_bCull;
    m_bListCulled = other.m_bListCulled;
    m_cullBounds = other.m_cullBounds;
    m_nGeneration = other.m_nGeneration;
    m_frames = other.m_frames;
    CopyRecorder(this, &other);
    return *this;
}

CDrawObjectHolder::~CDrawObjectHolder()
{
    ForgetRecorder(this);
}

void CDrawObjectHolder::AddToDrawList(CDisplayableObject* pObject, int nLayer)
{
    if (!pObject)
        return;
    const Frame* pFrame = m_frames.empty() ? nullptr : &m_frames.back();
    // Below a node that lies wholly in the drawn part everything is drawn, unasked.
    if (m_bCull && !(pFrame && pFrame->bInside)) {
        // One measure serves the node's area and the cull.
        Gdiplus::RectF area;
        const bool bArea = MarginArea(pObject, area);
        if (pFrame && pFrame->bRecording) {
            Gdiplus::RectF reach = area;
            AddToFrame(reach, bArea || BoundsReach(pObject, reach));
        }
        if (bArea && CullsArea(pObject, area))
            return;
    }
    if (m_nRecording > 0)
        m_pending.emplace_back(nLayer, pObject);
    else
        m_layers[nLayer].push_back(pObject);
}

void CDrawObjectHolder::AddToFrame(const Gdiplus::RectF& area, bool bBounded)
{
    if (m_frames.empty() || !m_frames.back().bRecording)
        return;
    Frame& frame = m_frames.back();
    if (!bBounded) {
        frame.bBounded = false;
        return;
    }
    if (area.Width <= 0 || area.Height <= 0)
        return;
    if (frame.bEmpty)
        frame.area = area;
    else
        Gdiplus::RectF::Union(frame.area, frame.area, area);
    frame.bEmpty = false;
}

void CDrawObjectHolder::AddNode(CBaseNode* pNode)
{
    if (!pNode)
        return;
    if (!m_bCull) {
        pNode->AddToDrawList(this, true);
        return;
    }
    Gdiplus::RectF known;
    bool bBounded = false;
    if (pNode->GetDrawnArea(m_nGeneration, known, bBounded)) {
        AddToFrame(known, bBounded);
        // A node that put nothing with an area on the list has nothing to draw here either.
        if (bBounded
            && (known.Width <= 0 || known.Height <= 0 || !known.IntersectsWith(m_cullBounds)))
            return;
        // What lies below a known area is known as well: nothing to collect.
        Frame frame;
        frame.bInside = bBounded && m_cullBounds.Contains(known);
        m_frames.push_back(frame);
        pNode->AddToDrawList(this, true);
        m_frames.pop_back();
        return;
    }
    if (const CGraphicEngine* pEngine = pNode->GetGraphicEngine();
        !m_bNoted || pEngine != m_pNotedEngine) {
        NoteRecorder(this, pEngine);
        m_pNotedEngine = pEngine;
        m_bNoted = true;
    }
    Frame frame;
    frame.bRecording = true;
    m_frames.push_back(frame);
    const std::size_t nMark = m_pending.size();
    ++m_nRecording;
    pNode->AddToDrawList(this, true);
    --m_nRecording;
    frame = m_frames.back();
    m_frames.pop_back();
    if (s_nUnrecordedGeneration.load(std::memory_order_relaxed) == m_nGeneration)
        s_nUnrecordedGeneration.store(0, std::memory_order_relaxed);
    pNode->SetDrawnArea(m_nGeneration, frame.bEmpty ? Gdiplus::RectF() : frame.area,
                        frame.bBounded);
    AddToFrame(frame.area, frame.bBounded);
    // What the node listed without an area of its own (the branch lines and expand boxes of a
    // map just read) goes too when the node's whole area misses the bounds, as the next list
    // skips the node.
    if (frame.bBounded && (frame.bEmpty || !frame.area.IntersectsWith(m_cullBounds)))
        m_pending.resize(nMark);
    if (m_nRecording > 0)
        return;
    std::list<CDisplayableObject*>* pLayer = nullptr;
    int nLast = 0;
    for (const auto& [nLayer, pObject] : m_pending) {
        if (!pLayer || nLayer != nLast) {
            pLayer = &m_layers[nLayer];
            nLast = nLayer;
        }
        pLayer->push_back(pObject);
    }
    m_pending.clear();
}

void CDrawObjectHolder::ForgetDrawnAreas()
{
    if (m_nGeneration != 0
        && s_nUnrecordedGeneration.load(std::memory_order_relaxed) == m_nGeneration)
        return;
    m_nGeneration = NextGeneration();
    s_nUnrecordedGeneration.store(m_nGeneration, std::memory_order_relaxed);
}

void CDrawObjectHolder::ForgetDrawnArea(CDisplayableObject* pObject)
{
    using ndbase::internal::FastCast;
    if (!pObject || !MayHaveRecorded(pObject->GetGraphicEngine()))
        return;
    // The objects a node draws hang below it: views, links, frames, each owned by the next.
    CChild* pChild = pObject;
    while (pChild) {
        if (CBaseNode* pNode = FastCast<CBaseNode>(pChild)) {
            for (; pNode; pNode = pNode->GetParentNode())
                pNode->ForgetDrawnArea();
            return;
        }
        pChild = FastCast<CChild>(pChild->GetOwner());
    }
}

void CDrawObjectHolder::SetCullBounds(const Gdiplus::RectF& bounds)
{
    m_cullBounds = bounds;
    m_bCull = true;
}

bool CDrawObjectHolder::IsCulled(CDisplayableObject* pObject) const
{
    Gdiplus::RectF bounds;
    return MarginArea(pObject, bounds) && CullsArea(pObject, bounds);
}

bool CDrawObjectHolder::CullsArea(CDisplayableObject* pObject, const Gdiplus::RectF& bounds) const
{
    if (!bounds.IntersectsWith(m_cullBounds))
        return true;
    if (m_cullBounds.Contains(bounds))
        return false;
    // A long slanted outline (a main branch) can span the drawn part without meeting it.
    Gdiplus::RectF reach = m_cullBounds;
    reach.Inflate(kCullMargin, kCullMargin);
    return !pObject->GetLocalRegion()->IsVisible(reach);
}

void CDrawObjectHolder::Draw(DrawInfo& info)
{
    info.bSelection = false;
    info.nLayer = 0;
    for (const auto& [nLayer, objects] : m_layers) {
        for (CDisplayableObject* pObject : objects) {
            if (m_bCull && !m_bListCulled && IsCulled(pObject))
                continue;
            pObject->Draw(info);
            pObject->SetDrawnBounds(pObject->GetBoundingRect().GetRect());
        }
    }
    m_nFlags = 0;
    m_bCull = false;
    m_bListCulled = false;
}

void CDrawObjectHolder::UpdateList(CDisplayableObject* pRoot, bool bRecursive)
{
    m_layers.clear();
    m_frames.clear();
    m_pending.clear();
    m_nRecording = 0;
    m_bListCulled = m_bCull;
    if (pRoot)
        pRoot->AddToDrawList(this, bRecursive);
}
