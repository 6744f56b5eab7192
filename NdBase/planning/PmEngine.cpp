#include "PmEngine.h"

#include "BaseNode.h"
#include "NdBaseDocument.h"
#include "Node.h"
#include "ProjectBase.h"
#include "TaskRelation.h"
#include "TaskTimeInfo.h"
#include "TimeType.h"
#include "internal/DeferredTaskUpdates.h"
#include "internal/LinkCycleFinder.h"
#include "internal/Prefetch.h"
#include "internal/TaskGraph.h"
#include "internal/TypeCast.h"
#include "internal/WorkWeekScope.h"

#include <Vault/GuidLess.h>
#include <Vault/POM.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using ndbase::internal::CExecutionGraph;
using ndbase::internal::CLinkCycleFinder;
using ndbase::internal::CLinkGraph;
using ndbase::internal::CTypeCast;
using ndbase::internal::FastCast;

namespace {

constexpr double kDay = 86400;

// The node a task plans: its owner when that is a sub node; the document node's
// task has none.
CNode* SubNodeOf(CTaskTimeInfo* pTask)
{
    return pTask ? FastCast<CNode>(pTask->GetOwner()) : nullptr;
}

CBaseNode* NodeOf(CTaskTimeInfo* pTask)
{
    return pTask ? FastCast<CBaseNode>(pTask->GetOwner()) : nullptr;
}

CNode* ParentSubNode(CBaseNode* pNode)
{
    return pNode ? FastCast<CNode>(pNode->GetOwner()) : nullptr;
}

CTaskTimeInfo* TaskOf(CBaseNode* pNode)
{
    return pNode ? FastCast<CTaskTimeInfo>(pNode->GetTimeInfo()) : nullptr;
}

GUID IdOf(CPersistentObject* pObject)
{
    return pObject ? pObject->GetObjectId() : ID_NULL_OBJECT;
}

// A new number for every numbering of every engine, so that a node never takes an index
// remembered from another; 0 is left for "none".
unsigned NextNumbering()
{
    static std::atomic<unsigned> s_nLast{0};
    unsigned next = ++s_nLast;
    return next != 0 ? next : ++s_nLast;
}

// Calls `visit` for every descendant of the node in pre-order, as CreateDummyLinks adds them.
template <class Visit> void ForEachDescendant(CBaseNode* pNode, Visit&& visit)
{
    if (!pNode)
        return;
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        visit(pSub);
        ForEachDescendant(pSub, visit);
    }
}

// The node and its descendants: as many as a numbering from the node holds.
std::size_t CountPlanNodes(CBaseNode* pNode)
{
    std::size_t nCount = pNode ? 1 : 0;
    ForEachDescendant(pNode, [&nCount](CBaseNode*) { ++nCount; });
    return nCount;
}

struct ListedEdge
{
    CTaskRelation* pLink;
    CBaseNode* pNode;
};

bool IsLater(const CTimeTask& a, const CTimeTask& b)
{
    return a.GetTime() > b.GetTime();
}

// The working time between two dates of the project's calendar, remembered for one plan: a
// summary is rolled up again for every sub task moved within its slack, mostly over the same
// span, and the calendar does not change while a plan runs.
class CSummarySpans
{
public:
    explicit CSummarySpans(CProjectBase* pProject)
        : m_pProject(pProject)
        , m_pOuter(s_pCurrent)
    {
        s_pCurrent = this;
    }
    ~CSummarySpans() { s_pCurrent = m_pOuter; }
    CSummarySpans(const CSummarySpans&) = delete;
    CSummarySpans& operator=(const CSummarySpans&) = delete;

    /// The same as pTask->UpdateDuration(false) for a task of `pProject`.
    static void UpdateDuration(CTaskTimeInfo* pTask, CProjectBase* pProject)
    {
        CSummarySpans* pSpans = s_pCurrent;
        if (!pSpans || pSpans->m_pProject != pProject || pTask->IsElapsed()
            || pTask->GetProject() != pProject) {
            pTask->UpdateDuration(false);
            return;
        }
        const Span span{pTask->GetStartTime(), pTask->GetEndTime()};
        auto found = pSpans->m_spans.find(span);
        // A duration that holds already is all UpdateDuration would find.
        if (found != pSpans->m_spans.end() && found->second == pTask->GetDuration().GetSpan())
            return;
        pTask->UpdateDuration(false);
        pSpans->m_spans[span] = pTask->GetDuration().GetSpan();
    }

private:
    struct Span
    {
        double start;
        double end;
        bool operator==(const Span& other) const
        {
            return start == other.start && end == other.end;
        }
    };
    struct SpanHash
    {
        std::size_t operator()(const Span& span) const
        {
            std::uint64_t start = 0;
            std::uint64_t end = 0;
            std::memcpy(&start, &span.start, sizeof(start));
            std::memcpy(&end, &span.end, sizeof(end));
            return std::hash<std::uint64_t>()(start * 0x9e3779b97f4a7c15ULL ^ end);
        }
    };

    static thread_local CSummarySpans* s_pCurrent;
    CProjectBase* m_pProject;
    CSummarySpans* m_pOuter;
    std::unordered_map<Span, double, SpanHash> m_spans;
};

thread_local CSummarySpans* CSummarySpans::s_pCurrent [[gnu::tls_model("initial-exec")]] = nullptr;

// What a summary task is rolled up from: its sub tasks' durations, completion, estimates and
// outermost dates, in the order of its sub nodes.
struct SubTaskTotals
{
    double total = 0;
    double done = 0;
    bool bEstimated = false;
    double earliest = 0; // 0 while no sub task has a start
    double latest = 0;
    // Every start is a finite date other than 0 and every end is finite: `earliest` is then the
    // least start and `latest` the greater of 0 and the greatest end, which a move of one sub
    // task can update without the others.
    bool bPlain = true;
};

// A sub task's dates as the totals saw them.
struct SubTaskDates
{
    CTaskTimeInfo* pTask;
    double start;
    double end;
};

// The outermost dates of the totals from the sub tasks' dates, in the order of the sub nodes.
void TotalDates(SubTaskTotals& totals, double start, double end)
{
    if (start == 0 || !std::isfinite(start) || !std::isfinite(end))
        totals.bPlain = false;
    if (totals.earliest == 0 || start < totals.earliest)
        totals.earliest = start;
    if (end > totals.latest)
        totals.latest = end;
}

SubTaskTotals TotalSubTasks(CNode* pNode, std::vector<SubTaskDates>* pDates = nullptr)
{
    SubTaskTotals totals;
    if (pDates)
        pDates->clear();
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        auto* pSubNode = FastCast<CNode>(pSub);
        CTaskTimeInfo* pSubTask = TaskOf(pSubNode);
        if (!pSubTask)
            continue;
        const double duration = pSubTask->GetDuration();
        totals.total += duration;
        if (const int percent = pSubNode->GetPercentComplete())
            totals.done += duration * percent * 0.01;
        if (!totals.bEstimated)
            totals.bEstimated = pSubTask->IsEstimated();
        const double start = pSubTask->GetStartTime();
        const double end = pSubTask->GetEndTime();
        TotalDates(totals, start, end);
        if (pDates)
            pDates->push_back({pSubTask, start, end});
    }
    return totals;
}

// Pointers to small values, hashed into one block: a plan looks up every task and link once
// while building, and a node-based map would allocate as often.
template <class Value> class CPointerTable
{
public:
    explicit CPointerTable(std::size_t nExpected)
    {
        std::size_t size = 16;
        while (size < nExpected * 2)
            size *= 2;
        m_slots.assign(size, {nullptr, Value()});
        m_nMask = size - 1;
    }

    /// The value of a key added before, else null.
    const Value* Find(const void* pKey) const
    {
        if (!pKey)
            return nullptr;
        for (std::size_t n = SlotOf(pKey);; n = (n + 1) & m_nMask) {
            if (m_slots[n].first == pKey)
                return &m_slots[n].second;
            if (!m_slots[n].first)
                return nullptr;
        }
    }

    /// Asks for the line where the key's search begins.
    void Prefetch(const void* pKey) const
    {
        ndbase::internal::PrefetchLine(&m_slots[SlotOf(pKey)]);
    }

    /// Adds the key unless it is there; the value it has, and whether it was added.
    std::pair<Value*, bool> Add(const void* pKey, Value value)
    {
        if ((m_nUsed + 1) * 2 > m_slots.size())
            Grow();
        for (std::size_t n = SlotOf(pKey);; n = (n + 1) & m_nMask) {
            if (m_slots[n].first == pKey)
                return {&m_slots[n].second, false};
            if (!m_slots[n].first) {
                m_slots[n] = {pKey, value};
                ++m_nUsed;
                return {&m_slots[n].second, true};
            }
        }
    }

private:
    std::size_t SlotOf(const void* pKey) const
    {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pKey));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & m_nMask;
    }

    void Grow()
    {
        std::vector<std::pair<const void*, Value>> slots(m_slots.size() * 2, {nullptr, Value()});
        slots.swap(m_slots);
        m_nMask = m_slots.size() - 1;
        m_nUsed = 0;
        for (const auto& [pKey, value] : slots) {
            if (pKey)
                Add(pKey, value);
        }
    }

    std::vector<std::pair<const void*, Value>> m_slots;
    std::size_t m_nMask = 0;
    std::size_t m_nUsed = 0;
};

using ndbase::internal::PrefetchAround;
using ndbase::internal::PrefetchLines;

// The bases every displayable object starts with: its table pointers and its owner.
constexpr std::size_t kBaseLines = 128;
// How far ahead of the walk each step asks: the objects, what they point at, their nodes.
constexpr std::size_t kFarAhead = 24;
constexpr std::size_t kMidAhead = 13;
constexpr std::size_t kNearAhead = 7;
constexpr std::size_t kNearestAhead = 3;

// The totals of the summaries rolled up while tasks move within their slack: a summary is rolled
// up again for every sub task moved, and a move changes no duration or completion and one start
// and end only, so the totals follow the moves instead of walking all sub tasks each time.
class CSubTaskTotalsCache
{
public:
    explicit CSubTaskTotalsCache(CPmEngine* pEngine)
        : m_pEngine(pEngine)
        , m_pOuter(s_pCurrent)
    {
        s_pCurrent = this;
    }
    ~CSubTaskTotalsCache() { s_pCurrent = m_pOuter; }
    CSubTaskTotalsCache(const CSubTaskTotalsCache&) = delete;
    CSubTaskTotalsCache& operator=(const CSubTaskTotalsCache&) = delete;

    static CSubTaskTotalsCache* Of(CPmEngine* pEngine)
    {
        CSubTaskTotalsCache* pCache = s_pCurrent;
        return pCache && pCache->m_pEngine == pEngine ? pCache : nullptr;
    }

    SubTaskTotals Totals(CTaskTimeInfo* pSummary, CNode* pNode)
    {
        if (!pSummary)
            return TotalSubTasks(pNode);
        const auto [pAt, bAdded] = m_index.Add(pSummary, static_cast<unsigned>(m_entries.size()));
        if (bAdded)
            m_entries.emplace_back();
        Entry& entry = m_entries[*pAt];
        if (!entry.bValid) {
            entry.totals = TotalSubTasks(pNode, &entry.dates);
            entry.bValid = entry.totals.bPlain;
        }
        return entry.totals;
    }

    /// The summary's own dates, duration or completion changed: its parent totals again.
    void Forget(CTaskTimeInfo* pSummary)
    {
        if (const unsigned* pAt = m_index.Find(pSummary))
            m_entries[*pAt].bValid = false;
    }

    /// A sub task of the summary moved from one span to another.
    void Moved(CTaskTimeInfo* pSummary, CTaskTimeInfo* pSubTask, double oldStart, double oldEnd,
               double start, double end)
    {
        const unsigned* pAt = m_index.Find(pSummary);
        if (!pAt || !m_entries[*pAt].bValid)
            return;
        Entry& entry = m_entries[*pAt];
        // The outermost dates again from the dates kept, without visiting every sub task: the
        // sub task that moved may have held one of them.
        std::vector<SubTaskDates>& dates = entry.dates;
        auto isMoved = [&](const SubTaskDates& sub) { return sub.pTask == pSubTask; };
        auto moved = std::find_if(dates.begin(), dates.end(), isMoved);
        // A sub task not kept as it was, or kept twice: the totals are walked again.
        if (moved == dates.end() || moved->start != oldStart || moved->end != oldEnd
            || std::find_if(moved + 1, dates.end(), isMoved) != dates.end()) {
            entry.bValid = false;
            return;
        }
        moved->start = start;
        moved->end = end;
        SubTaskTotals& totals = entry.totals;
        // The totals kept are plain: the outermost dates are the least start and the greatest
        // end (or 0). A plain move changes them alone unless the sub task held one of them.
        if (start != 0 && std::isfinite(start) && std::isfinite(end)
            && (start < totals.earliest || oldStart != totals.earliest)
            && (end > totals.latest || oldEnd != totals.latest)) {
            if (start < totals.earliest)
                totals.earliest = start;
            if (end > totals.latest)
                totals.latest = end;
            return;
        }
        totals.earliest = 0;
        totals.latest = 0;
        totals.bPlain = true;
        for (const SubTaskDates& sub : dates)
            TotalDates(totals, sub.start, sub.end);
        entry.bValid = totals.bPlain;
    }

private:
    struct Entry
    {
        SubTaskTotals totals;
        std::vector<SubTaskDates> dates; // of the sub tasks, as totalled or moved since
        bool bValid = false;
    };

    static thread_local CSubTaskTotalsCache* s_pCurrent;
    CPmEngine* m_pEngine;
    CSubTaskTotalsCache* m_pOuter;
    // Hashed by summary into an index of the entries: a look-up at every move, where the
    // division of a node-based map's bucket cost more than the rest of it.
    CPointerTable<unsigned> m_index{64};
    std::vector<Entry> m_entries;
};

thread_local CSubTaskTotalsCache* CSubTaskTotalsCache::s_pCurrent
    [[gnu::tls_model("initial-exec")]] = nullptr;

// A task's links as they are when it starts to move, walked while the moves go on; the few a
// task has need no heap block.
class CLinkSnapshot
{
public:
    explicit CLinkSnapshot(const CTaskRelationList& links)
    {
        if (links.size() <= kInline) {
            std::copy(links.begin(), links.end(), m_inline);
            m_pBegin = m_inline;
            m_nLinks = links.size();
        } else {
            m_heap.assign(links.begin(), links.end());
            m_pBegin = m_heap.data();
            m_nLinks = m_heap.size();
        }
    }
    CLinkSnapshot(const CLinkSnapshot&) = delete;
    CLinkSnapshot& operator=(const CLinkSnapshot&) = delete;

    CTaskRelation* const* begin() const { return m_pBegin; }
    CTaskRelation* const* end() const { return m_pBegin + m_nLinks; }

private:
    static constexpr std::size_t kInline = 8;
    CTaskRelation* m_inline[kInline];
    std::vector<CTaskRelation*> m_heap;
    CTaskRelation* const* m_pBegin;
    std::size_t m_nLinks;
};

// The execution order of one plan in arrays: per task its node, the task of its parent node and
// its links with what the passes read of them, resolved once. The passes visit every task and
// link several times; without these they would cast and chase each object's owner on every
// visit. Open only while the structure is what the casts would find again: each task's node
// holds it, each parent node has a task, and each link lies between the tasks listing it.
class CPlanNetwork
{
public:
    struct Link
    {
        CTaskRelation* pLink;
        CTaskTimeInfo* pOther; // the predecessor of a predecessor link, else the successor
        double lag;            // a percentage lag is asked of the link: it depends on a duration
        LinkType type;
        bool bLagElapsed;
        bool bPercent;
    };
    struct Task
    {
        CTaskTimeInfo* pTask;
        CNode* pNode; // SubNodeOf
        int parent;   // the task of the parent sub node, or -1
        bool bSummary;
        unsigned firstPredecessor;
        unsigned endPredecessor;
        unsigned firstSuccessor;
        unsigned endSuccessor;
    };

    /// `prefetchNode` asks for the lines of a node that the network reads.
    CPlanNetwork(CPmEngine* pEngine, const CTaskList& order, CNdBaseDocument* pDocument,
                 void (*prefetchNode)(CBaseNode*))
        : m_pEngine(pEngine)
        , m_pOuter(s_pCurrent)
        , m_prefetchNode(prefetchNode)
        , m_at(order.size())
    {
        if (!Build(order, pDocument))
            return;
        s_pCurrent = this;
        m_bOpen = true;
    }
    ~CPlanNetwork()
    {
        if (m_bOpen)
            s_pCurrent = m_pOuter;
    }
    CPlanNetwork(const CPlanNetwork&) = delete;
    CPlanNetwork& operator=(const CPlanNetwork&) = delete;

    static CPlanNetwork* Of(CPmEngine* pEngine)
    {
        CPlanNetwork* pNetwork = s_pCurrent;
        return pNetwork && pNetwork->m_pEngine == pEngine ? pNetwork : nullptr;
    }

    /// The entry of the task, or -1; the pass says which task it visits, so that it is found
    /// without a look-up.
    int Find(CTaskTimeInfo* pTask) const
    {
        if (m_nVisited < m_tasks.size() && m_tasks[m_nVisited].pTask == pTask)
            return static_cast<int>(m_nVisited);
        const int* pAt = m_at.Find(pTask);
        return pAt ? *pAt : -1;
    }
    void Visit(std::size_t at) { m_nVisited = at; }

    const Task& operator[](int at) const { return m_tasks[static_cast<std::size_t>(at)]; }
    const Link* PredecessorsBegin(int at) const
    {
        return m_predecessors.data() + (*this)[at].firstPredecessor;
    }
    const Link* PredecessorsEnd(int at) const
    {
        return m_predecessors.data() + (*this)[at].endPredecessor;
    }
    const Link* SuccessorsBegin(int at) const
    {
        return m_successors.data() + (*this)[at].firstSuccessor;
    }
    const Link* SuccessorsEnd(int at) const
    {
        return m_successors.data() + (*this)[at].endSuccessor;
    }
    /// The entry and its ancestors' entries, the topmost first; good until the next call.
    const std::vector<int>& Chain(int at) const
    {
        m_chain.clear();
        for (; at >= 0; at = (*this)[at].parent)
            m_chain.push_back(at);
        std::reverse(m_chain.begin(), m_chain.end());
        return m_chain;
    }

    /// GetValidStartTime of the link into or out of `pTask`.
    static CTimeTask ValidStartTime(const Link& link, bool bForward, CTaskTimeInfo* pTask,
                                    CProjectBase* pProject)
    {
        if (link.bPercent)
            return link.pLink->GetValidStartTime(bForward);
        return CTaskRelation::ValidStartTime(link.type, link.lag, link.bLagElapsed, bForward,
                                             link.pOther, pTask, pProject);
    }

    static CTimeSpanTask LagTime(const Link& link)
    {
        return link.bPercent ? link.pLink->GetLagTime() : CTimeSpanTask(link.lag);
    }

private:
    bool Build(const CTaskList& order, CNdBaseDocument* pDocument)
    {
        m_tasks.reserve(order.size());
        for (CTaskTimeInfo* pTask : order) {
            if (!pTask || !m_at.Add(pTask, static_cast<int>(m_tasks.size())).second)
                return false; // a task twice: not a plain order
            m_tasks.push_back({pTask, nullptr, -1, false, 0, 0, 0, 0});
        }
        // Each link is read once, from its successor's list; a successor list only names its
        // links, found again through the table (a successor outside the order reads its own).
        std::vector<CTaskRelation*> successors;
        std::vector<unsigned> successorsFrom;
        // Parents outside the order are appended as they are found.
        for (std::size_t i = 0; i < m_tasks.size(); ++i) {
            Ahead(i);
            if (!Resolve(i, pDocument))
                return false;
            successorsFrom.push_back(static_cast<unsigned>(successors.size()));
            const CTaskRelationList& links = m_tasks[i].pTask->GetSuccessors();
            successors.insert(successors.end(), links.begin(), links.end());
        }
        successorsFrom.push_back(static_cast<unsigned>(successors.size()));
        CPointerTable<unsigned> byLink(m_predecessors.size());
        for (std::size_t n = 0; n < m_predecessors.size(); ++n) {
            if (!byLink.Add(m_predecessors[n].pLink, static_cast<unsigned>(n)).second)
                return false; // a link listed by two tasks
        }
        m_successors.reserve(successors.size());
        for (std::size_t i = 0; i < m_tasks.size(); ++i) {
            Task& task = m_tasks[i];
            task.firstSuccessor = static_cast<unsigned>(m_successors.size());
            for (unsigned n = successorsFrom[i]; n < successorsFrom[i + 1]; ++n) {
                // The links come in successor order, their entries in predecessor order: the
                // slot and then the entry of a link a few ahead are asked for.
                if (n + kFarAhead < successors.size())
                    byLink.Prefetch(successors[n + kFarAhead]);
                if (n + kNearAhead < successors.size()) {
                    if (const unsigned* pAhead = byLink.Find(successors[n + kNearAhead])) {
                        ndbase::internal::PrefetchLine(&m_predecessors[*pAhead]);
                        ndbase::internal::PrefetchLine(&m_successorOf[*pAhead]);
                    }
                }
                CTaskRelation* pLink = successors[n];
                if (!pLink)
                    return false;
                if (const unsigned* pKnown = byLink.Find(pLink)) {
                    Link link = m_predecessors[*pKnown];
                    if (link.pOther != task.pTask)
                        return false;
                    link.pOther = m_successorOf[*pKnown];
                    m_successors.push_back(link);
                } else {
                    if (pLink->GetPredecessorTask() != task.pTask)
                        return false;
                    if (!Add(m_successors, pLink, pLink->GetSuccessorTask(), pDocument))
                        return false;
                }
            }
            task.endSuccessor = static_cast<unsigned>(m_successors.size());
        }
        m_successorOf = {};
        return true;
    }

    // The tasks come in execution order, in no order of memory: the lines Resolve reads of
    // them, their lists, nodes and links are asked for ahead, so that their misses overlap.
    // Only what the order names is read ahead: the order is of live tasks, and nothing in the
    // build changes the table.
    void Ahead(std::size_t at)
    {
        if (const std::size_t far = at + kFarAhead; far < m_tasks.size()) {
            CTaskTimeInfo* pTask = m_tasks[far].pTask;
            PrefetchLines(pTask, kBaseLines);
            ndbase::internal::PrefetchLine(&pTask->GetPredecessors());
            ndbase::internal::PrefetchLine(&pTask->GetSuccessors());
        }
        if (const std::size_t mid = at + kMidAhead; mid < m_tasks.size()) {
            CTaskTimeInfo* pTask = m_tasks[mid].pTask;
            PrefetchAround(pTask->GetOwner());
            for (CTaskRelationList* pList : {&pTask->GetPredecessors(), &pTask->GetSuccessors()}) {
                if (!pList->empty())
                    PrefetchLines(pList->data(), pList->size() * sizeof(CTaskRelation*));
            }
        }
        if (const std::size_t near = at + kNearAhead; near < m_tasks.size()) {
            CTaskTimeInfo* pTask = m_tasks[near].pTask;
            m_prefetchNode(NodeOf(pTask));
            for (CTaskRelation* pLink : pTask->GetPredecessors())
                PrefetchLines(pLink, sizeof(CTaskRelation));
        }
    }

    bool Resolve(std::size_t at, CNdBaseDocument* pDocument)
    {
        CTaskTimeInfo* pTask = m_tasks[at].pTask;
        CBaseNode* pOwner = NodeOf(pTask);
        if (pOwner && TaskOf(pOwner) != pTask)
            return false;
        CNode* pParentNode = ParentSubNode(pOwner);
        int parent = -1;
        if (pParentNode) {
            CTaskTimeInfo* pParent = TaskOf(pParentNode);
            if (!pParent)
                return false;
            auto [pAt, bAdded] = m_at.Add(pParent, static_cast<int>(m_tasks.size()));
            if (bAdded)
                m_tasks.push_back({pParent, nullptr, -1, false, 0, 0, 0, 0});
            parent = *pAt;
        }
        Task& task = m_tasks[at];
        task.pNode = SubNodeOf(pTask);
        task.parent = parent;
        task.bSummary = pTask->IsSummary();
        task.firstPredecessor = static_cast<unsigned>(m_predecessors.size());
        for (CTaskRelation* pLink : pTask->GetPredecessors()) {
            if (!pLink || pLink->GetSuccessorTask() != pTask)
                return false;
            if (!Add(m_predecessors, pLink, pLink->GetPredecessorTask(), pDocument))
                return false;
            m_successorOf.push_back(pTask);
        }
        m_tasks[at].endPredecessor = static_cast<unsigned>(m_predecessors.size());
        return true;
    }

    static bool Add(std::vector<Link>& links, CTaskRelation* pLink, CTaskTimeInfo* pOther,
                    CNdBaseDocument* pDocument)
    {
        // The link finds its project through its own document.
        if (pLink->GetNdBaseDocument() != pDocument)
            return false;
        links.push_back({pLink, pOther, pLink->GetDuration().GetSpan(), pLink->GetLinkType(),
                         pLink->IsElapsed(), pLink->IsPercentage()});
        return true;
    }

    static thread_local CPlanNetwork* s_pCurrent;
    CPmEngine* m_pEngine;
    CPlanNetwork* m_pOuter;
    bool m_bOpen = false;
    void (*m_prefetchNode)(CBaseNode*);
    std::size_t m_nVisited = SIZE_MAX;
    CPointerTable<int> m_at;
    std::vector<Task> m_tasks;
    std::vector<Link> m_predecessors;
    std::vector<Link> m_successors;
    std::vector<CTaskTimeInfo*> m_successorOf; // of each predecessor link, while building
    mutable std::vector<int> m_chain;          // what Chain gives
};

thread_local CPlanNetwork* CPlanNetwork::s_pCurrent [[gnu::tls_model("initial-exec")]] = nullptr;

// IsSummary, from the open network when it holds the task.
bool IsSummaryTask(CPmEngine* pEngine, CTaskTimeInfo* pTask)
{
    if (!pTask)
        return false;
    if (CPlanNetwork* pNetwork = CPlanNetwork::Of(pEngine)) {
        if (const int at = pNetwork->Find(pTask); at >= 0)
            return (*pNetwork)[at].bSummary;
    }
    return pTask->IsSummary();
}

// The task's sub node when the task is a summary, else null.
CNode* NodeIfSummary(CPmEngine* pEngine, CTaskTimeInfo* pTask)
{
    if (!pTask)
        return nullptr;
    if (CPlanNetwork* pNetwork = CPlanNetwork::Of(pEngine)) {
        if (const int at = pNetwork->Find(pTask); at >= 0)
            return (*pNetwork)[at].bSummary ? (*pNetwork)[at].pNode : nullptr;
    }
    return pTask->IsSummary() ? SubNodeOf(pTask) : nullptr;
}

CTaskTimeInfo* ParentTaskIn(const CPlanNetwork& network, int at)
{
    const int parent = network[at].parent;
    return parent >= 0 ? network[parent].pTask : nullptr;
}

// The latest start the predecessor links of the task and of its ancestors allow; as
// CPmEngine::LinkStartLimit of the task's sub node from no date.
CTimeTask NetworkStartLimit(const CPlanNetwork& network, int at, CProjectBase* pProject)
{
    const std::vector<int>& chain = network.Chain(at);
    CTimeTask limit;
    for (const int level : chain) {
        CTaskTimeInfo* pTask = network[level].pTask;
        for (const CPlanNetwork::Link* pLink = network.PredecessorsBegin(level);
             pLink != network.PredecessorsEnd(level); ++pLink) {
            const CTimeTask allowed = CPlanNetwork::ValidStartTime(*pLink, true, pTask, pProject);
            if (IsLater(allowed, limit))
                limit = allowed;
        }
    }
    return limit;
}

// As CPmEngine::LinkFinishLimit of the task's sub node.
CTimeTask NetworkFinishLimit(const CPlanNetwork& network, int at, CProjectBase* pProject,
                             CTimeTask limit)
{
    const std::vector<int>& chain = network.Chain(at);
    for (const int level : chain) {
        CTaskTimeInfo* pTask = network[level].pTask;
        for (const CPlanNetwork::Link* pLink = network.SuccessorsBegin(level);
             pLink != network.SuccessorsEnd(level); ++pLink) {
            const CTimeTask allowed = pProject->GetFinishDate(
                CPlanNetwork::ValidStartTime(*pLink, false, pTask, pProject).GetTime(),
                pTask->GetDuration(), pTask->IsElapsed());
            if (IsLater(limit, allowed))
                limit = allowed;
        }
    }
    return limit;
}

// What one successor link allows the task's late finish: false where the scan of the links
// ends instead, at a successor without a date of this pass yet or an unknown link type.
bool LateLinkCandidate(CProjectBase* pProject, const CTaskTimeInfo* pSuccessor, LinkType type,
                       const CTimeSpanTask& lag, bool bLagElapsed, const CTimeSpanTask& duration,
                       bool bElapsed, CTimeTask& candidate)
{
    const bool bFromFinish = type == LT_FINISH_TO_FINISH || type == LT_START_TO_FINISH;
    const double date =
        bFromFinish ? pSuccessor->GetLateFinishTime() : pSuccessor->GetLateStartTime();
    if (date == 0 || type < LT_FINISH_TO_FINISH || type > LT_START_TO_START)
        return false;
    candidate = pProject->GetStartDate(date, lag, bLagElapsed);
    if (type == LT_START_TO_FINISH || type == LT_START_TO_START)
        candidate = pProject->GetFinishDate(candidate.GetTime(), duration, bElapsed);
    return true;
}

// What one predecessor link allows the task's early start, as LateLinkCandidate mirrored.
bool EarlyLinkCandidate(CProjectBase* pProject, const CTaskTimeInfo* pPredecessor, LinkType type,
                        const CTimeSpanTask& lag, bool bLagElapsed, const CTimeSpanTask& duration,
                        bool bElapsed, CTimeTask& candidate)
{
    const bool bFromFinish = type == LT_FINISH_TO_FINISH || type == LT_FINISH_TO_START;
    const double date =
        bFromFinish ? pPredecessor->GetEarlyFinishTime() : pPredecessor->GetEarlyStartTime();
    if (date == 0 || type < LT_FINISH_TO_FINISH || type > LT_START_TO_START)
        return false;
    candidate = pProject->GetFinishDate(date, lag, bLagElapsed);
    if (type == LT_FINISH_TO_FINISH || type == LT_START_TO_FINISH)
        candidate = pProject->GetStartDate(candidate.GetTime(), duration, bElapsed);
    return true;
}

// As CPmEngine::LateLinkLimit over the successor links (`bLate`), or CPmEngine::EarlyLinkLimit
// over the predecessor links: each level, the topmost first, stops at a link whose other task
// has no date of this pass. The late limit keeps the earliest candidate, the early the latest.
template <bool bLate>
CTimeTask NetworkLinkLimit(const CPlanNetwork& network, int at, CProjectBase* pProject,
                           CTimeTask limit)
{
    const std::vector<int>& chain = network.Chain(at);
    for (const int level : chain) {
        CTaskTimeInfo* pTask = network[level].pTask;
        const CTimeSpanTask duration = pTask->GetDuration();
        const bool bElapsed = pTask->IsElapsed();
        const CPlanNetwork::Link* pLink =
            bLate ? network.SuccessorsBegin(level) : network.PredecessorsBegin(level);
        const CPlanNetwork::Link* const pEnd =
            bLate ? network.SuccessorsEnd(level) : network.PredecessorsEnd(level);
        for (; pLink != pEnd; ++pLink) {
            CTaskTimeInfo* pOther = pLink->pOther;
            if (!pOther)
                break;
            const CTimeSpanTask lag = CPlanNetwork::LagTime(*pLink);
            CTimeTask candidate;
            const auto linkCandidate = bLate ? LateLinkCandidate : EarlyLinkCandidate;
            if (!linkCandidate(pProject, pOther, pLink->type, lag, pLink->bLagElapsed, duration,
                               bElapsed, candidate))
                break;
            if (bLate ? IsLater(limit, candidate) : IsLater(candidate, limit))
                limit = candidate;
        }
    }
    return limit;
}

// A summary task's anchor among its sub tasks: forward, it starts no earlier than the latest
// early start of a sub task; backward, it finishes no later than the earliest late finish. Either
// way the summary's own span is kept.
template <bool bLate> CTimeTask SummaryAnchor(CNode* pNode, CTaskTimeInfo* pTask, CTimeTask anchor)
{
    if constexpr (bLate) {
        bool bAny = false;
        CTimeTask earliest;
        for (CBaseNode* pSub : pNode->GetSubNodes()) {
            CTaskTimeInfo* pSubTask = TaskOf(FastCast<CNode>(pSub));
            if (!pSubTask)
                continue;
            if (!bAny || earliest.GetTime() > pSubTask->GetLateFinishTime())
                earliest = pSubTask->GetLateFinish();
            bAny = true;
        }
        if (bAny && IsLater(anchor, earliest))
            anchor = earliest;
        if (pTask->GetEndTime() > anchor.GetTime())
            anchor = pTask->GetEndTime();
    } else {
        CTimeTask latest;
        for (CBaseNode* pSub : pNode->GetSubNodes()) {
            CTaskTimeInfo* pSubTask = TaskOf(FastCast<CNode>(pSub));
            if (pSubTask && pSubTask->GetEarlyStartTime() > latest.GetTime())
                latest = pSubTask->GetEarlyStart();
        }
        if (IsLater(latest, anchor))
            anchor = latest;
        if (pTask->GetStartTime() < anchor.GetTime())
            anchor = pTask->GetStartTime();
    }
    return anchor;
}

// Tells the cache, if one is open, that the task moved from the span it had.
void TellMoved(CPmEngine* pEngine, CTaskTimeInfo* pTask, double oldStart, double oldEnd)
{
    CSubTaskTotalsCache* pCache = CSubTaskTotalsCache::Of(pEngine);
    if (!pCache)
        return;
    if (CPlanNetwork* pNetwork = CPlanNetwork::Of(pEngine)) {
        if (const int at = pNetwork->Find(pTask); at >= 0) {
            const CPlanNetwork::Task& task = (*pNetwork)[at];
            if (task.pNode && task.parent >= 0)
                pCache->Moved((*pNetwork)[task.parent].pTask, pTask, oldStart, oldEnd,
                              pTask->GetStartTime(), pTask->GetEndTime());
            return;
        }
    }
    CNode* pNode = SubNodeOf(pTask);
    if (!pNode || TaskOf(pNode) != pTask)
        return;
    if (CTaskTimeInfo* pParent = TaskOf(ParentSubNode(pNode)))
        pCache->Moved(pParent, pTask, oldStart, oldEnd, pTask->GetStartTime(), pTask->GetEndTime());
}

// The engine's list of table objects as a plan walks it, without a copy: a repair on the way
// may list the table again, and the list then hands every open walk a copy of what it was.
template <class Listed> class CListedWalk
{
public:
    CListedWalk(const void* pEngine, const std::vector<Listed>& listed)
        : m_pEngine(pEngine)
        , m_pOuter(s_pCurrent)
        , m_pListed(&listed)
    {
        s_pCurrent = this;
    }
    ~CListedWalk() { s_pCurrent = m_pOuter; }
    CListedWalk(const CListedWalk&) = delete;
    CListedWalk& operator=(const CListedWalk&) = delete;

    const Listed& operator[](std::size_t at) const { return (*m_pListed)[at]; }
    std::size_t size() const { return m_pListed->size(); }

    /// The engine's list is about to change.
    static void BeforeChange(const void* pEngine, const std::vector<Listed>& listed)
    {
        for (CListedWalk* pWalk = s_pCurrent; pWalk; pWalk = pWalk->m_pOuter) {
            if (pWalk->m_pEngine == pEngine && pWalk->m_pListed == &listed) {
                pWalk->m_copy = listed;
                pWalk->m_pListed = &pWalk->m_copy;
            }
        }
    }

private:
    static thread_local CListedWalk* s_pCurrent;
    const void* m_pEngine;
    CListedWalk* m_pOuter;
    const std::vector<Listed>* m_pListed;
    std::vector<Listed> m_copy;
};

template <class Listed>
thread_local CListedWalk<Listed>* CListedWalk<Listed>::s_pCurrent
    [[gnu::tls_model("initial-exec")]] = nullptr;

// Objects told to a listed table beyond this many are not searched when one leaves it.
constexpr std::size_t kSearchedPending = 256;

} // namespace

std::unique_ptr<IDocumentPlanEngine> MakePlanEngine(CNdBaseDocument* pDocument)
{
    return std::make_unique<CPmEngine>(pDocument);
}

CPmEngine::CPmEngine(CNdBaseDocument* pDocument)
    : m_pDocument(pDocument)
    , m_nNumbering(NextNumbering())
{
    // The document's table is still empty: the list starts from the objects it is told of,
    // so the first plan after a read casts what was read instead of walking the table.
    m_bListedValid = true;
}

CPmEngine::~CPmEngine() = default;

void CPmEngine::PlanFromStart()
{
    CProjectBase* pProject = GetProject();
    if (!pProject)
        return;
    // From here on no calendar changes: the tasks made for nodes without one are planned
    // through the same kept week as the rest.
    ndbase::internal::CWorkWeekScope weeks;
    // Every task's dates move several times below, a new task's first as it is made for the
    // order; each reports its change once, at the end.
    ndbase::internal::CDeferredTaskUpdates deferred;
    CTaskList order;
    CreateExecutionOrderList(order);
    CPlanNetwork network(this, order, m_pDocument, [](CBaseNode* p) {
        if (p)
            ndbase::internal::PrefetchPlanNode(p, &p->m_planIndex, &p->m_subNodes, &p->m_pTimeInfo);
    });
    CSummarySpans spans(pProject);
    m_PlanStart = pProject->GetProjectStartDate();
    m_PlanFinish = m_PlanStart;
    CTaskList toShift;
    CTaskList summaries;
    std::size_t at = 0;
    for (CTaskTimeInfo* pTask : order) {
        network.Visit(at++);
        UpdateTaskFromProjectStart(pTask);
        pTask->SetEarlyStart(pTask->GetStartTime());
        pTask->SetEarlyFinish(pTask->GetEndTime());
        if (pTask->GetConstraintType() == CT_AS_LATE_AS_POSSIBLE)
            toShift.push_back(pTask);
        if (IsSummaryTask(this, pTask)) {
            // Sub summaries come later in execution order and so are rolled up first.
            summaries.push_front(pTask);
        } else {
            if (pTask->GetStartTime() < m_PlanStart.GetTime())
                m_PlanStart = pTask->GetStartTime();
            if (pTask->GetEndTime() > m_PlanFinish.GetTime())
                m_PlanFinish = pTask->GetEndTime();
        }
    }
    UpdateSummaryTasks(summaries);
    pProject->SetProjectFinishDate(m_PlanFinish);
    CalculateCriticalPathFromStart(order);
    {
        CSubTaskTotalsCache totals(this);
        for (CTaskTimeInfo* pTask : toShift)
            MoveTaskRight(pTask, pTask->GetTotalSlack(), true);
    }
    weeks.Close();
    deferred.Flush();
}

void CPmEngine::PlanFromEnd()
{
    CProjectBase* pProject = GetProject();
    if (!pProject)
        return;
    ndbase::internal::CWorkWeekScope weeks;
    ndbase::internal::CDeferredTaskUpdates deferred;
    CTaskList order;
    CreateExecutionOrderList(order);
    CPlanNetwork network(this, order, m_pDocument, [](CBaseNode* p) {
        if (p)
            ndbase::internal::PrefetchPlanNode(p, &p->m_planIndex, &p->m_subNodes, &p->m_pTimeInfo);
    });
    CSummarySpans spans(pProject);
    m_PlanStart = pProject->GetProjectFinishDate();
    m_PlanFinish = m_PlanStart;
    CTaskList toShift;
    std::size_t at = order.size();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        CTaskTimeInfo* pTask = *it;
        network.Visit(--at);
        UpdateTaskFromProjectFinish(pTask);
        pTask->SetLateStart(pTask->GetStartTime());
        pTask->SetLateFinish(pTask->GetEndTime());
        if (pTask->GetConstraintType() == CT_AS_SOON_AS_POSSIBLE)
            toShift.push_back(pTask);
        if (IsSummaryTask(this, pTask)) {
            ReCalculateSummeryTask(pTask);
        } else {
            if (pTask->GetStartTime() < m_PlanStart.GetTime())
                m_PlanStart = pTask->GetStartTime();
            if (pTask->GetEndTime() > m_PlanFinish.GetTime())
                m_PlanFinish = pTask->GetEndTime();
        }
    }
    pProject->SetProjectStartDate(m_PlanStart);
    CalculateCriticalPathFromFinish(order);
    {
        CSubTaskTotalsCache totals(this);
        for (CTaskTimeInfo* pTask : toShift)
            MoveTaskLeft(pTask, pTask->GetTotalSlack(), true);
    }
    weeks.Close();
    deferred.Flush();
}

void CPmEngine::UpdateTaskFromProjectStart(CTaskTimeInfo* pTask)
{
    CProjectBase* pProject = GetProject();
    if (!pTask || !pProject)
        return;
    if (pTask->GetDurationFormat() == DF_NONE)
        pTask->UpdateTask();
    NormalizeSummaryConstraint(pTask);
    const CTimeSpanTask duration = pTask->GetDuration();
    const bool bElapsed = pTask->IsElapsed();
    CPlanNetwork* pNetwork = CPlanNetwork::Of(this);
    const int at = pNetwork ? pNetwork->Find(pTask) : -1;
    CNode* pNode = at >= 0 ? (*pNetwork)[at].pNode : SubNodeOf(pTask);
    CTimeTask start = pProject->GetProjectStartDate();
    if (pNode) {
        const ConstraintType type = pTask->GetConstraintType();
        start = at >= 0 ? NetworkStartLimit(*pNetwork, at, pProject)
                        : LinkStartLimit(pNode, CTimeTask());
        if (start.GetTime() == 0 && type != CT_START_NO_EARLIER_THAN) {
            CTaskTimeInfo* pParentTask =
                at >= 0 ? ParentTaskIn(*pNetwork, at) : TaskOf(ParentSubNode(pNode));
            start = pParentTask ? CTimeTask(pParentTask->GetStartTime())
                                : pProject->GetProjectStartDate();
        }
        const CTimeTask date = pTask->GetConstraintDate();
        bool bFinishAnchored = false;
        switch (type) {
        case CT_MUST_START_ON:
            start = date;
            break;
        case CT_START_NO_EARLIER_THAN:
            if (IsLater(date, start))
                start = date;
            break;
        case CT_START_NO_LATER_THAN:
            if (IsLater(start, date))
                start = date;
            break;
        case CT_MUST_FINISH_ON:
            bFinishAnchored = true;
            break;
        case CT_FINISH_NO_EARLIER_THAN:
            bFinishAnchored =
                IsLater(date, pProject->GetFinishDate(start.GetTime(), duration, bElapsed));
            break;
        case CT_FINISH_NO_LATER_THAN:
            bFinishAnchored =
                IsLater(pProject->GetFinishDate(start.GetTime(), duration, bElapsed), date);
            break;
        default:
            break;
        }
        if (bFinishAnchored) {
            const CTimeTask anchoredStart =
                pProject->GetStartDate(date.GetTime(), duration, bElapsed);
            if (date.GetTime() != pTask->GetEndTime())
                pTask->SetEndTime(date.GetTime(), false);
            pTask->SetStartTime(anchoredStart.GetTime(), false);
            ExtendAncestorFinish(pTask);
            return;
        }
    }
    ScheduleStartAnchored(pTask, start);
    pTask->SetEndTime(
        IsSummaryTask(this, pTask)
            ? pTask->GetStartTime()
            : pProject->GetFinishDate(pTask->GetStartTime(), duration, bElapsed).GetTime(),
        false);
    if (pNode)
        ExtendAncestorFinish(pTask);
}

void CPmEngine::UpdateTaskFromProjectFinish(CTaskTimeInfo* pTask)
{
    CProjectBase* pProject = GetProject();
    if (!pTask || !pProject)
        return;
    if (pTask->GetDurationFormat() == DF_NONE)
        pTask->UpdateTask();
    const CTimeSpanTask duration = pTask->GetDuration();
    const bool bElapsed = pTask->IsElapsed();
    CPlanNetwork* pNetwork = CPlanNetwork::Of(this);
    const int at = pNetwork ? pNetwork->Find(pTask) : -1;
    CNode* pNode = at >= 0 ? (*pNetwork)[at].pNode : SubNodeOf(pTask);
    CTimeTask finish = pProject->GetProjectFinishDate();
    if (pNode) {
        finish = at >= 0
                     ? NetworkFinishLimit(*pNetwork, at, pProject, pProject->GetProjectFinishDate())
                     : LinkFinishLimit(pNode, pProject->GetProjectFinishDate());
        if (finish.GetTime() == 0)
            finish = pProject->GetProjectFinishDate();
        const CTimeTask date = pTask->GetConstraintDate();
        bool bStartAnchored = false;
        switch (pTask->GetConstraintType()) {
        case CT_MUST_FINISH_ON:
            finish = date;
            break;
        case CT_FINISH_NO_EARLIER_THAN:
            if (IsLater(date, finish))
                finish = date;
            break;
        case CT_FINISH_NO_LATER_THAN:
            if (IsLater(finish, date))
                finish = date;
            break;
        case CT_MUST_START_ON:
            bStartAnchored = true;
            break;
        case CT_START_NO_EARLIER_THAN:
            bStartAnchored =
                IsLater(date, pProject->GetStartDate(finish.GetTime(), duration, bElapsed));
            break;
        case CT_START_NO_LATER_THAN:
            bStartAnchored =
                IsLater(pProject->GetStartDate(finish.GetTime(), duration, bElapsed), date);
            break;
        default:
            break;
        }
        if (bStartAnchored) {
            ScheduleStartAnchored(pTask, date);
            pTask->SetEndTime(
                pProject->GetFinishDate(pTask->GetStartTime(), duration, bElapsed).GetTime(),
                false);
            return;
        }
    }
    const CTimeTask start = pProject->GetStartDate(finish.GetTime(), duration, bElapsed);
    if (finish.GetTime() != pTask->GetEndTime())
        pTask->SetEndTime(finish.GetTime(), false);
    pTask->SetStartTime(start.GetTime(), false);
}

void CPmEngine::CalculateCriticalPathFromStart(CTaskList& order)
{
    CPlanNetwork* pNetwork = CPlanNetwork::Of(this);
    std::size_t at = order.size();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (pNetwork)
            pNetwork->Visit(--at);
        CalculateLateTimes(*it);
    }
}

void CPmEngine::CalculateCriticalPathFromFinish(CTaskList& order)
{
    CPlanNetwork* pNetwork = CPlanNetwork::Of(this);
    std::size_t at = 0;
    for (CTaskTimeInfo* pTask : order) {
        if (pNetwork)
            pNetwork->Visit(at++);
        CalculateEarlyTimes(pTask);
    }
}

// The forward pass anchors each task's early start and derives its early finish; the backward
// pass anchors the late finish and derives the late start. Both are one walk.
template <bool bLate> void CPmEngine::CalculateTimes(CTaskTimeInfo* pTask)
{
    CProjectBase* pProject = GetProject();
    if (!pTask || !pProject)
        return;
    const CTimeSpanTask duration = pTask->GetDuration();
    const bool bElapsed = pTask->IsElapsed();
    CTimeTask start = bLate ? CTimeTask() : m_PlanStart;
    CTimeTask finish = bLate ? m_PlanFinish : CTimeTask();
    const auto setDates = [pTask](const CTimeTask& from, const CTimeTask& to) {
        if constexpr (bLate) {
            pTask->SetLateStart(from);
            pTask->SetLateFinish(to);
        } else {
            pTask->SetEarlyStart(from);
            pTask->SetEarlyFinish(to);
        }
    };
    switch (pTask->GetConstraintType()) {
    case CT_MUST_START_ON:
    case CT_MUST_FINISH_ON:
        pTask->SetTotalSlack(0.0);
        setDates(pTask->GetStartTime(), pTask->GetEndTime());
        return;
    case CT_START_NO_LATER_THAN:
        start = pTask->GetConstraintDate();
        finish = pProject->GetFinishDate(start.GetTime(), duration, bElapsed);
        break;
    case CT_FINISH_NO_LATER_THAN:
        finish = pTask->GetConstraintDate();
        start = pProject->GetStartDate(finish.GetTime(), duration, bElapsed);
        break;
    default: {
        // The date the pass fixes; the other follows from the duration.
        CTimeTask& anchor = bLate ? finish : start;
        if (CNode* pNode = NodeIfSummary(this, pTask))
            anchor = SummaryAnchor<bLate>(pNode, pTask, anchor);
        anchor = bLate ? LateLinkLimit(pTask, anchor) : EarlyLinkLimit(pTask, anchor);
        if constexpr (bLate)
            start = pProject->GetStartDate(finish.GetTime(), duration, bElapsed);
        else
            finish = pProject->GetFinishDate(start.GetTime(), duration, bElapsed);
        break;
    }
    }
    setDates(start, finish);
    const CTimeTask earlyFinish = bLate ? pTask->GetEarlyFinish() : finish;
    const double lateFinish = bLate ? finish.GetTime() : pTask->GetLateFinishTime();
    const double slack = pProject->GetWorkingTime(earlyFinish, lateFinish - earlyFinish.GetTime());
    pTask->SetTotalSlack(std::max(slack, 0.0));
}

void CPmEngine::CalculateEarlyTimes(CTaskTimeInfo* pTask)
{
    CalculateTimes<false>(pTask);
}

void CPmEngine::CalculateLateTimes(CTaskTimeInfo* pTask)
{
    CalculateTimes<true>(pTask);
}

void CPmEngine::UpdateMap(CBaseNode* pNode, unsigned& counter)
{
    if (!pNode)
        return;
    const GUID& id = pNode->GetObjectId();
    const auto [it, bAdded] = m_OIdToIndexMap.try_emplace(id, counter);
    if (bAdded) {
        if (m_IndexToOId.size() <= counter)
            m_IndexToOId.resize(counter + 1, ID_NULL_OBJECT);
        m_IndexToOId[counter] = id;
    }
    // The plan that follows asks every node for its number: it is known here already.
    pNode->m_planIndex = {id, m_nNumbering, it->second};
    ++counter;
    for (CBaseNode* pSub : pNode->GetSubNodes())
        UpdateMap(pSub, counter);
}

void CPmEngine::CreateDummyLinks(CBaseNode* pNode, int target, CLinkGraph& graph)
{
    if (!pNode)
        return;
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        graph.AddEdge(pSub ? NodeIndex(pSub) : GetNodeIndex(ID_NULL_OBJECT),
                      static_cast<unsigned>(target));
        CreateDummyLinks(pSub, target, graph);
    }
}

void CPmEngine::CreateDummyLinks(CBaseNode* pNode, int target, CExecutionGraph& graph)
{
    if (!pNode)
        return;
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        graph.AddEdge(pSub ? NodeIndex(pSub) : GetNodeIndex(ID_NULL_OBJECT),
                      static_cast<unsigned>(target));
        CreateDummyLinks(pSub, target, graph);
    }
}

void CPmEngine::ResolveInvalidPredecessorLinkToSummary(CTaskRelation* pLink)
{
    if (pLink)
        pLink->Delete();
}

bool CPmEngine::IsValidLink(CTaskTimeInfo* pPredecessor, CTaskTimeInfo* pSuccessor)
{
    return ValidateTaskRelation(pPredecessor, pSuccessor) == TRE_VALID;
}

unsigned long CPmEngine::ValidateTaskRelation(CTaskTimeInfo* pPredecessor,
                                              CTaskTimeInfo* pSuccessor)
{
    CPOM* pTable = GetTable();
    if (!pPredecessor || !pSuccessor || !pTable || !GetProject())
        return TRE_UNKNOWN;
    if (pPredecessor == pSuccessor)
        return TRE_SELF_LINK;
    CBaseNode* pFrom = NodeOf(pPredecessor);
    CBaseNode* pTo = NodeOf(pSuccessor);
    if (pFrom && pTo && (pTo->IsParent(pFrom) || pFrom->IsParent(pTo)))
        return TRE_SUMMARY_TO_SUBTASK;
    if (!pFrom || !pTo)
        return ValidateInWholeGraph(pPredecessor, pSuccessor);

    // The edge exists when a link into the successor comes from the predecessor's node or,
    // through its dummy links, from a summary above it.
    for (CTaskRelation* pLink : pSuccessor->GetPredecessors()) {
        CTaskTimeInfo* pLinkFrom = pLink ? pLink->GetPredecessorTask() : nullptr;
        CBaseNode* pLinkNode = NodeOf(pLinkFrom);
        if (pLinkNode
            && (pLinkNode == pFrom || (SubNodeOf(pLinkFrom) && pFrom->IsParent(pLinkNode))))
            return TRE_DUPLICATE_LINK;
    }

    // The new edges all lead into the successor's node: they close a cycle when that node
    // reaches the predecessor's node, or one of its descendants that get dummy links.
    const bool bDummies = SubNodeOf(pPredecessor) != nullptr;
    std::unordered_set<CBaseNode*> seen{pTo};
    std::vector<CBaseNode*> pending{pTo};
    bool bUnknownVertex = false;
    auto follow = [&](CTaskTimeInfo* pTask) {
        if (!pTask)
            return;
        for (CTaskRelation* pLink : pTask->GetSuccessors()) {
            CBaseNode* pNext = pLink ? NodeOf(pLink->GetSuccessorTask()) : nullptr;
            if (!pNext)
                bUnknownVertex = true;
            else if (seen.insert(pNext).second)
                pending.push_back(pNext);
        }
    };
    while (!pending.empty() && !bUnknownVertex) {
        CBaseNode* pNode = pending.back();
        pending.pop_back();
        if (pNode == pFrom || (bDummies && pNode->IsParent(pFrom)))
            return TRE_CIRCULAR_LINK;
        for (CBaseNode* pSub : pNode->GetSubNodes()) {
            if (pSub && seen.insert(pSub).second)
                pending.push_back(pSub);
        }
        follow(TaskOf(pNode));
        // Dummy links: every summary above the node passes its successors on to it.
        for (CBaseNode* pAbove = pNode->GetParentNode(); pAbove; pAbove = pAbove->GetParentNode()) {
            if (dynamic_cast<CNode*>(pAbove))
                follow(TaskOf(pAbove));
        }
    }
    // A link without a successor's node leads to the vertex of no object, above the
    // document node: only the whole graph answers that.
    if (bUnknownVertex)
        return ValidateInWholeGraph(pPredecessor, pSuccessor);
    return TRE_VALID;
}

unsigned long CPmEngine::ValidateInWholeGraph(CTaskTimeInfo* pPredecessor,
                                              CTaskTimeInfo* pSuccessor)
{
    CPOM* pTable = GetTable();
    CBaseNode* pFrom = NodeOf(pPredecessor);
    CBaseNode* pTo = NodeOf(pSuccessor);
    CPersistentObjectList objects;
    pTable->GetAllObjects(objects);
    CLinkGraph graph(objects.size());
    for (CPersistentObject* pObject : objects) {
        if (auto* pLink = dynamic_cast<CTaskRelation*>(pObject)) {
            CTaskTimeInfo* pLinkFrom = pLink->GetPredecessorTask();
            const unsigned to = GetNodeIndex(IdOf(NodeOf(pLink->GetSuccessorTask())));
            if (SubNodeOf(pLinkFrom))
                CreateDummyLinks(NodeOf(pLinkFrom), static_cast<int>(to), graph);
            graph.AddEdge(GetNodeIndex(IdOf(NodeOf(pLinkFrom))), to);
        } else if (auto* pNode = dynamic_cast<CBaseNode*>(pObject)) {
            EnsureTask(pNode);
            graph.AddEdge(GetNodeIndex(pNode->GetAdjacentVertex()),
                          GetNodeIndex(pNode->GetVertex()));
        }
    }
    const unsigned to = GetNodeIndex(IdOf(pTo));
    if (SubNodeOf(pPredecessor))
        CreateDummyLinks(pFrom, static_cast<int>(to), graph);
    const size_t edges = graph.EdgeCount();
    if (!graph.AddEdge(GetNodeIndex(IdOf(pFrom)), to) || graph.EdgeCount() <= edges)
        return TRE_DUPLICATE_LINK;
    return graph.HasCycle() ? TRE_CIRCULAR_LINK : TRE_VALID;
}

void CPmEngine::UpdateTaskDependencies()
{
    CProjectBase* pProject = GetProject();
    if (!m_bNeedUpdate || !pProject)
        return;
    if (pProject->ScheduleFromStart())
        PlanFromStart();
    else
        PlanFromEnd();
    m_bNeedUpdate = false;
    m_bRefreshSummaryDurations = false;
}

void CPmEngine::ResolveGraph()
{
    CPOM* pTable = GetTable();
    if (!pTable)
        return;
    // The listed objects are the table's links, nodes and other edges in table order; no
    // other object is a node or a link.
    std::vector<CNode*> nodes;
    std::vector<CTaskRelation*> links;
    CTypeCast<CNode, CBaseNode> toNode;
    CTypeCast<CNode, CTaskRelation> linkToNode;
    for (const ListedObject& object : ListObjects(pTable)) {
        if (auto* pNode = object.pNode ? toNode(object.pNode) : linkToNode(object.pLink))
            nodes.push_back(pNode);
        else if (object.pLink)
            links.push_back(object.pLink);
    }
    CLinkCycleFinder graph;
    for (CNode* pNode : nodes)
        graph.AddFixedEdge(GetNodeIndex(pNode->GetAdjacentVertex()),
                           GetNodeIndex(pNode->GetVertex()));
    for (CTaskRelation* pLink : links) {
        graph.BeginLink();
        CTaskTimeInfo* pFrom = pLink->GetPredecessorTask();
        const unsigned to = GetNodeIndex(IdOf(NodeOf(pLink->GetSuccessorTask())));
        if (SubNodeOf(pFrom)) {
            ForEachDescendant(NodeOf(pFrom), [&](CBaseNode* pSub) {
                graph.AddLinkEdge(GetNodeIndex(IdOf(pSub)), to);
            });
        }
        graph.AddLinkEdge(GetNodeIndex(IdOf(NodeOf(pFrom))), to);
    }
    const long first = graph.FirstClosingLink();
    if (first >= 0)
        links[static_cast<size_t>(first)]->Delete();
}

void CPmEngine::ReCalculateSummeryTask(CTaskTimeInfo* pTask)
{
    CProjectBase* pProject = GetProject();
    CNode* pNode = NodeIfSummary(this, pTask);
    if (!pTask || !pNode || !pProject)
        return;
    CSubTaskTotalsCache* pCache = CSubTaskTotalsCache::Of(this);
    const SubTaskTotals totals = pCache ? pCache->Totals(pTask, pNode) : TotalSubTasks(pNode);
    const CTimeTask earliest(totals.earliest);
    const CTimeTask latest(totals.latest);
    const double total = totals.total;
    const double done = totals.done;
    const bool bEstimated = totals.bEstimated;
    const int percent =
        total != 0 && done != 0 ? static_cast<int>(std::floor(done / total * 100 + 0.5)) : 0;
    NormalizeSummaryConstraint(pTask);
    if (pProject->ScheduleFromStart()) {
        pTask->SetEarlyStart(earliest);
        pTask->SetEarlyFinish(latest);
    } else {
        pTask->SetLateStart(earliest);
        pTask->SetLateFinish(latest);
    }
    pNode->SetPercentComplete(percent);
    pTask->SetStartTime(earliest.GetTime(), false);
    pTask->SetEndTime(latest.GetTime(), false);
    pTask->SetDurationFormat(DF_DAYS, false);
    // Always: the dirty flag says nothing while the document records no undo, and
    // a stale duration would be drawn and exported.
    CSummarySpans::UpdateDuration(pTask, pProject);
    pTask->SetEstimated(bEstimated);
    if (pCache) {
        CPlanNetwork* pNetwork = CPlanNetwork::Of(this);
        const int at = pNetwork ? pNetwork->Find(pTask) : -1;
        if (CTaskTimeInfo* pParent =
                at >= 0 ? ParentTaskIn(*pNetwork, at) : TaskOf(ParentSubNode(pNode)))
            pCache->Forget(pParent);
    }
    if (IsLater(m_PlanStart, earliest))
        m_PlanStart = earliest;
    if (IsLater(latest, m_PlanFinish))
        m_PlanFinish = latest;
}

void CPmEngine::UpdateOIdToIndexMap(CBaseNode* pNode)
{
    m_OIdToIndexMap.clear();
    m_IndexToOId.clear();
    m_nNumbering = NextNumbering();
    // Room for every node at once: growing rehashes each entry made so far, again and again.
    // (Only while too small: asked of a table large enough, reserve may shrink it.)
    const std::size_t nNodes = CountPlanNodes(pNode);
    if (m_OIdToIndexMap.bucket_count() * m_OIdToIndexMap.max_load_factor() < nNodes)
        m_OIdToIndexMap.reserve(nNodes);
    m_IndexToOId.reserve(nNodes);
    unsigned counter = 0;
    UpdateMap(pNode, counter);
}

void CPmEngine::SetNeedUpdate()
{
    m_bNeedUpdate = true;
}

unsigned CPmEngine::GetNodeIndex(const GUID& id)
{
    // try_emplace: emplace would allocate a node for every look-up of a known id.
    const auto [it, bAdded] =
        m_OIdToIndexMap.try_emplace(id, static_cast<unsigned>(m_OIdToIndexMap.size()));
    if (bAdded) {
        if (m_IndexToOId.size() <= it->second)
            m_IndexToOId.resize(it->second + 1, ID_NULL_OBJECT);
        m_IndexToOId[it->second] = id;
    }
    return it->second;
}

unsigned CPmEngine::NodeIndex(CBaseNode* pNode)
{
    CBaseNode::PlanIndex& known = pNode->m_planIndex;
    const GUID& id = pNode->GetObjectId();
    if (known.numbering == m_nNumbering && known.id == id)
        return known.index;
    const unsigned index = GetNodeIndex(id);
    known = {id, m_nNumbering, index};
    return index;
}

GUID CPmEngine::GetObjectIdFromIndex(unsigned index) const
{
    return index < m_IndexToOId.size() ? m_IndexToOId[index] : ID_NULL_OBJECT;
}

CProjectBase* CPmEngine::GetProject()
{
    return m_pDocument ? m_pDocument->GetProject() : nullptr;
}

CProjectBase* CPmEngine::GetPlannedProject()
{
    return GetProject();
}

void CPmEngine::CreateExecutionOrderList(CTaskList& order)
{
    CPOM* pTable = GetTable();
    if (!pTable || !GetProject())
        return;
    // Each failed attempt deletes one link of a cycle, so this ends.
    for (;;) {
        // A repair below may change the table, and with it the list: the walk then keeps a copy.
        const CListedWalk<ListedObject> listed(this, ListObjects(pTable));
        CExecutionGraph graph(listed.size());
        // The first plan after a read numbers every node: room for them at once spares the
        // numbering its rehashes, each a walk of all entries so far. (Only then: asked of a
        // filled map, reserve may shrink it to rehash again.)
        if (m_OIdToIndexMap.empty()) {
            m_OIdToIndexMap.reserve(listed.size() + 1);
            m_IndexToOId.reserve(listed.size() + 1);
        }
        // Until a repair deletes something, the listed objects are the table's and each
        // vertex's node is known without asking the table.
        bool bIntact = true;
        std::vector<CBaseNode*> nodeAt;
        // The search starts from the document node, then from the nodes in table order: the
        // order follows from the map and its links, not from the order in which its nodes
        // happened to be numbered (a summary's roll-up after the shifts depends on it).
        std::vector<unsigned> first;
        first.reserve(listed.size() + 1);
        if (auto* pDocumentNode =
                m_pDocument ? dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode()) : nullptr)
            first.push_back(NodeIndex(pDocumentNode));
        // The walk in table order meets the objects in no order of memory, and each object
        // leads to others: its misses, waited for one after the other, bound the plan. The
        // lines it reads are asked for ahead, in three steps along what each object leads to,
        // so that many misses overlap. Objects are read ahead only while no repair has run:
        // one may delete any of them.
        const auto prefetchNode = [](CBaseNode* p) {
            if (p)
                ndbase::internal::PrefetchPlanNode(p, &p->m_planIndex, &p->m_subNodes,
                                                   &p->m_pTimeInfo);
        };
        auto ahead = [&](std::size_t i) {
            if (const std::size_t far = i + kFarAhead; far < listed.size()) {
                const ListedObject& object = listed[far];
                if (object.pLink) {
                    PrefetchLines(object.pLink, sizeof(CTaskRelation));
                } else if (CBaseNode* pNode = object.pNode) {
                    prefetchNode(pNode);
                    // A node without a task gets one below, and with it an update that reads
                    // its views: the whole node is asked for, to reach them a step later.
                    if (!pNode->m_pTimeInfo)
                        PrefetchLines(pNode, sizeof(CNode));
                }
            }
            if (const std::size_t mid = i + kMidAhead; mid < listed.size()) {
                const ListedObject& object = listed[mid];
                if (CTaskRelation* pLink = object.pLink) {
                    PrefetchAround(pLink->GetOwner());
                    PrefetchLines(pLink->GetPredecessorTask(), kBaseLines);
                } else if (CBaseNode* pNode = object.pNode) {
                    PrefetchLines(pNode->m_pTimeInfo, kBaseLines);
                    PrefetchAround(pNode->GetOwner());
                    ndbase::internal::PrefetchLine(&pNode->GetObjectId());
                    if (CNode* pSub = pNode->m_pTimeInfo ? nullptr : FastCast<CNode>(pNode)) {
                        PrefetchAround(pSub->GetBaseView());
                        PrefetchAround(pSub->GetInfoView());
                        PrefetchAround(pSub->GetColapsedView());
                    }
                }
            }
            // A task's node is cast through its table pointer, asked for a step before.
            if (const std::size_t near = i + kNearAhead; near < listed.size()) {
                if (CTaskRelation* pLink = listed[near].pLink) {
                    if (CTaskTimeInfo* pTask = pLink->GetPredecessorTask())
                        PrefetchAround(pTask->GetOwner());
                    if (CTaskTimeInfo* pTask = pLink->GetSuccessorTask())
                        PrefetchAround(pTask->GetOwner());
                }
            }
            if (const std::size_t nearest = i + kNearestAhead; nearest < listed.size()) {
                if (CTaskRelation* pLink = listed[nearest].pLink) {
                    for (CTaskTimeInfo* pTask :
                         {pLink->GetPredecessorTask(), pLink->GetSuccessorTask()}) {
                        if (CBaseNode* pNode = NodeOf(pTask)) {
                            prefetchNode(pNode);
                            ndbase::internal::PrefetchLine(&pNode->GetObjectId());
                        }
                    }
                }
            }
        };
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (bIntact)
                ahead(i);
            const ListedObject object = listed[i];
            ListedEdge edge{object.pLink, object.pNode};
            if (!bIntact) {
                CPersistentObject* pObject = pTable->GetObjectA(object.id);
                edge.pLink = dynamic_cast<CTaskRelation*>(pObject);
                edge.pNode = dynamic_cast<CBaseNode*>(pObject);
            }
            if (CTaskRelation* pLink = edge.pLink) {
                if (!AddLinkEdges(pLink, graph))
                    bIntact = false;
            } else if (CBaseNode* pNode = edge.pNode) {
                EnsureTask(pNode);
                // The node's vertices, numbered through the nodes.
                CBaseNode* pParent = pNode->GetParentNode();
                const unsigned from = pParent ? NodeIndex(pParent) : GetNodeIndex(ID_NULL_OBJECT);
                const unsigned index = NodeIndex(pNode);
                graph.AddEdge(from, index);
                first.push_back(index);
                if (nodeAt.size() <= index)
                    nodeAt.resize(index + 1, nullptr);
                nodeAt[index] = pNode;
            }
        }
        std::vector<unsigned> finished;
        if (!graph.FinishOrder(finished, first)) {
            ResolveGraph();
            continue;
        }
        auto nodeOfVertex = [&](std::size_t at) -> CBaseNode* {
            const unsigned vertex = finished[finished.size() - 1 - at];
            return vertex < nodeAt.size() ? nodeAt[vertex] : nullptr;
        };
        for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
            CBaseNode* pNode = nullptr;
            if (!bIntact) {
                pNode = dynamic_cast<CBaseNode*>(pTable->GetObjectA(GetObjectIdFromIndex(*it)));
            } else {
                // The nodes come in execution order, again no order of memory.
                const auto at = static_cast<std::size_t>(it - finished.rbegin());
                if (at + kMidAhead < finished.size()) {
                    if (CBaseNode* pAhead = nodeOfVertex(at + kMidAhead)) {
                        ndbase::internal::PrefetchLine(
                            pAhead); // its table pointer: the time info is virtual
                        ndbase::internal::PrefetchLine(&pAhead->m_pTimeInfo);
                    }
                }
                if (at + kNearAhead < finished.size()) {
                    if (CBaseNode* pAhead = nodeOfVertex(at + kNearAhead))
                        PrefetchLines(pAhead->m_pTimeInfo, kBaseLines);
                }
                pNode = *it < nodeAt.size() ? nodeAt[*it] : nullptr;
            }
            if (CTaskTimeInfo* pTask = TaskOf(pNode))
                order.push_back(pTask);
        }
        return;
    }
}

const std::vector<CPmEngine::ListedObject>& CPmEngine::ListObjects(CPOM* pTable)
{
    CTypeCast<CTaskRelation, CPersistentObject> toLink;
    CTypeCast<CBaseNode, CPersistentObject> toNode;
    CTypeCast<IEdge, CPersistentObject> toEdge;
    // Each object is cast once, and only links, nodes and other edges are kept.
    auto list = [&](CPersistentObject* pObject, ListedObject& listed) {
        listed = {toLink(pObject), nullptr, ID_NULL_OBJECT, false};
        if (!listed.pLink)
            listed.pNode = toNode(pObject);
        if (!listed.pLink && !listed.pNode && !toEdge(pObject))
            return false;
        listed.id = pObject->GetObjectId();
        return true;
    };
    auto byId = [](const ListedObject& a, const ListedObject& b) {
        return vault::GuidLess()(a.id, b.id);
    };
    CListedWalk<ListedObject>::BeforeChange(this, m_listed);
    if (m_bListedValid) {
        // New objects go where the table has them: appended, sorted and merged in.
        const auto old = static_cast<std::ptrdiff_t>(m_listed.size());
        // After a read these are all its objects, long out of the cache: each one's table
        // pointer and id are asked for ahead of its casts.
        const std::size_t nPending = m_pendingObjects.size();
        for (std::size_t i = 0; i < nPending; ++i) {
            if (i + kFarAhead < nPending) {
                CPersistentObject* pAhead = m_pendingObjects[i + kFarAhead];
                ndbase::internal::PrefetchLine(pAhead);
                ndbase::internal::PrefetchLine(&pAhead->GetObjectId());
            }
            ListedObject listed;
            if (list(m_pendingObjects[i], listed))
                m_listed.push_back(listed);
        }
        m_pendingObjects.clear();
        // A map is read in id order: its objects mostly come sorted.
        if (!std::is_sorted(m_listed.begin() + old, m_listed.end(), byId))
            std::sort(m_listed.begin() + old, m_listed.end(), byId);
        std::inplace_merge(m_listed.begin(), m_listed.begin() + old, m_listed.end(), byId);
        if (m_nGoneObjects != 0) {
            std::erase_if(m_listed, [](const ListedObject& object) { return object.bGone; });
            m_nGoneObjects = 0;
        }
        if (m_nListedTableSize == pTable->Size())
            return m_listed;
    }
    m_listed.clear();
    m_pendingObjects.clear();
    m_nGoneObjects = 0;
    CPersistentObjectList objects;
    pTable->GetAllObjects(objects);
    m_listed.reserve(objects.size());
    for (CPersistentObject* pObject : objects) {
        ListedObject listed;
        if (list(pObject, listed))
            m_listed.push_back(listed);
    }
    m_bListedValid = true;
    m_nListedTableSize = pTable->Size();
    return m_listed;
}

void CPmEngine::ObjectAdded(CPersistentObject* pObject)
{
    ++m_nListedTableSize;
    if (m_bListedValid)
        m_pendingObjects.push_back(pObject);
}

void CPmEngine::ObjectRemoved(CPersistentObject* pObject, const GUID& id)
{
    --m_nListedTableSize;
    if (!m_bListedValid)
        return;
    // A map being read tells all its objects before the first plan: among that many, listing
    // the table again costs less than searching for each object that goes.
    if (m_pendingObjects.size() > kSearchedPending) {
        m_bListedValid = false;
        m_pendingObjects.clear();
        return;
    }
    if (auto pending = std::find(m_pendingObjects.begin(), m_pendingObjects.end(), pObject);
        pending != m_pendingObjects.end()) {
        m_pendingObjects.erase(pending);
        return;
    }
    // Marked, not erased: a large deletion would move the rest of the list for every object.
    auto at = std::lower_bound(m_listed.begin(), m_listed.end(), id,
                               [](const ListedObject& object, const GUID& key) {
                                   return vault::GuidLess()(object.id, key);
                               });
    for (; at != m_listed.end() && IsEqualGUID(at->id, id); ++at) {
        if (!at->bGone) {
            at->bGone = true;
            ++m_nGoneObjects;
            break;
        }
    }
}

void CPmEngine::UpdateSummaryTasks(CTaskList& summaries)
{
    for (CTaskTimeInfo* pTask : summaries)
        ReCalculateSummeryTask(pTask);
}

// Both directions are one walk. A task without room to move, at no slack or less, stays: with
// negative slack the shift would turn round and move it the other way.
template <bool bLater>
void CPmEngine::MoveTask(CTaskTimeInfo* pTask, CTimeSpanTask amount, bool bWithSubTasks)
{
    CProjectBase* pProject = GetProject();
    if (!pTask || !pProject || amount.GetSpan() == 0 || pTask->GetTotalSlack().GetSpan() <= 0)
        return;
    const double slack = pTask->GetTotalSlack();
    const double shift = std::min(amount.GetSpan(), slack);
    const double oldStart = pTask->GetStartTime();
    const double oldEnd = pTask->GetEndTime();
    if constexpr (bLater) {
        const CTimeTask lateFinish = pProject->GetFinishDate(oldEnd, shift, false);
        pTask->SetLateFinish(lateFinish);
        pTask->SetEndTime(lateFinish.GetTime(), false);
        const CTimeTask lateStart =
            pProject->GetStartDate(pTask->GetEndTime(), pTask->GetDuration(), pTask->IsElapsed());
        pTask->SetLateStart(lateStart);
        pTask->SetStartTime(lateStart.GetTime(), false);
    } else {
        const CTimeTask earlyStart = pProject->GetStartDate(oldStart, shift, false);
        pTask->SetEarlyStart(earlyStart);
        pTask->SetStartTime(earlyStart.GetTime(), false);
        const CTimeTask earlyFinish = pProject->GetFinishDate(
            pTask->GetStartTime(), pTask->GetDuration(), pTask->IsElapsed());
        pTask->SetEarlyFinish(earlyFinish);
        pTask->SetEndTime(earlyFinish.GetTime(), false);
    }
    pTask->SetTotalSlack(slack - shift);
    TellMoved(this, pTask, oldStart, oldEnd);
    // Earlier, the predecessors move by the whole amount; later, the successors by the shift.
    const CTimeSpanTask linked = bLater ? CTimeSpanTask(shift) : amount;
    CPlanNetwork* pNetwork = CPlanNetwork::Of(this);
    const int at = pNetwork ? pNetwork->Find(pTask) : -1;
    if (at >= 0) {
        // The network's links are the snapshot: nothing in a plan adds or removes a link.
        const CPlanNetwork::Link* pLink =
            bLater ? pNetwork->SuccessorsBegin(at) : pNetwork->PredecessorsBegin(at);
        const CPlanNetwork::Link* pEnd =
            bLater ? pNetwork->SuccessorsEnd(at) : pNetwork->PredecessorsEnd(at);
        for (; pLink != pEnd; ++pLink)
            MoveTask<bLater>(pLink->pOther, linked, true);
    } else if constexpr (bLater) {
        for (CTaskRelation* pLink : CLinkSnapshot(pTask->GetSuccessors()))
            MoveTask<bLater>(pLink->GetSuccessorTask(), linked, true);
    } else {
        for (CTaskRelation* pLink : CLinkSnapshot(pTask->GetPredecessors()))
            MoveTask<bLater>(pLink->GetPredecessorTask(), linked, true);
    }
    // The document node's task would drag the whole map along.
    CNode* pNode = at >= 0 ? (*pNetwork)[at].pNode : SubNodeOf(pTask);
    if (!pNode)
        return;
    // Earlier, a moved summary is always rolled up; later, only together with its sub tasks.
    if ((at >= 0 ? (*pNetwork)[at].bSummary : pTask->IsSummary()) && (!bLater || bWithSubTasks)) {
        if (bWithSubTasks) {
            for (CBaseNode* pSub : pNode->GetSubNodes())
                MoveTask<bLater>(TaskOf(FastCast<CNode>(pSub)), shift, true);
        }
        ReCalculateSummeryTask(pTask);
    }
    if (CTaskTimeInfo* pParent =
            at >= 0 ? ParentTaskIn(*pNetwork, at) : TaskOf(ParentSubNode(pNode))) {
        if (pParent->GetTotalSlack().GetSpan() == 0)
            ReCalculateSummeryTask(pParent);
        else
            MoveTask<bLater>(pParent, shift, false);
    }
}

void CPmEngine::MoveTaskLeft(CTaskTimeInfo* pTask, CTimeSpanTask amount, bool bWithSubTasks)
{
    MoveTask<false>(pTask, amount, bWithSubTasks);
}

void CPmEngine::MoveTaskRight(CTaskTimeInfo* pTask, CTimeSpanTask amount, bool bWithSubTasks)
{
    MoveTask<true>(pTask, amount, bWithSubTasks);
}

void CPmEngine::NormalizeSummaryConstraint(CTaskTimeInfo* pTask)
{
    CProjectBase* pProject = GetProject();
    if (!pTask || !pProject || !IsSummaryTask(this, pTask))
        return;
    const ConstraintType type = pTask->GetConstraintType();
    if (type == CT_START_NO_EARLIER_THAN || type == CT_FINISH_NO_LATER_THAN)
        return;
    if (pProject->ScheduleFromStart())
        pTask->SetConstraintType(CT_AS_SOON_AS_POSSIBLE);
    else
        pTask->SetConstraintType(CT_AS_LATE_AS_POSSIBLE);
}

CPOM* CPmEngine::GetTable() const
{
    return m_pDocument;
}

CTimeTask CPmEngine::LinkStartLimit(CBaseNode* pNode, CTimeTask limit)
{
    if (!pNode)
        return limit;
    limit = LinkStartLimit(ParentSubNode(pNode), limit);
    if (CTaskTimeInfo* pTask = TaskOf(pNode)) {
        for (CTaskRelation* pLink : pTask->GetPredecessors()) {
            const CTimeTask allowed = pLink->GetValidStartTime(true);
            if (IsLater(allowed, limit))
                limit = allowed;
        }
    }
    return limit;
}

CTimeTask CPmEngine::LinkFinishLimit(CBaseNode* pNode, CTimeTask limit)
{
    CProjectBase* pProject = GetProject();
    if (!pNode || !pProject)
        return limit;
    limit = LinkFinishLimit(ParentSubNode(pNode), limit);
    if (CTaskTimeInfo* pTask = TaskOf(pNode)) {
        for (CTaskRelation* pLink : pTask->GetSuccessors()) {
            const CTimeTask allowed =
                pProject->GetFinishDate(pLink->GetValidStartTime(false).GetTime(),
                                        pTask->GetDuration(), pTask->IsElapsed());
            if (IsLater(limit, allowed))
                limit = allowed;
        }
    }
    return limit;
}

CTimeTask CPmEngine::LateLinkLimit(CTaskTimeInfo* pTask, CTimeTask limit)
{
    CProjectBase* pProject = GetProject();
    if (!pTask || !pProject)
        return limit;
    if (CPlanNetwork* pNetwork = CPlanNetwork::Of(this)) {
        if (const int at = pNetwork->Find(pTask); at >= 0)
            return NetworkLinkLimit<true>(*pNetwork, at, pProject, limit);
    }
    if (CTaskTimeInfo* pParent = TaskOf(ParentSubNode(NodeOf(pTask))))
        limit = LateLinkLimit(pParent, limit);
    const CTimeSpanTask duration = pTask->GetDuration();
    const bool bElapsed = pTask->IsElapsed();
    for (CTaskRelation* pLink : pTask->GetSuccessors()) {
        CTaskTimeInfo* pSuccessor = pLink->GetSuccessorTask();
        if (!pSuccessor)
            return limit;
        const CTimeSpanTask lag = pLink->GetLagTime();
        CTimeTask candidate;
        if (!LateLinkCandidate(pProject, pSuccessor, pLink->GetLinkType(), lag, pLink->IsElapsed(),
                               duration, bElapsed, candidate))
            return limit;
        if (IsLater(limit, candidate))
            limit = candidate;
    }
    return limit;
}

CTimeTask CPmEngine::EarlyLinkLimit(CTaskTimeInfo* pTask, CTimeTask limit)
{
    CProjectBase* pProject = GetProject();
    if (!pTask || !pProject)
        return limit;
    if (CPlanNetwork* pNetwork = CPlanNetwork::Of(this)) {
        if (const int at = pNetwork->Find(pTask); at >= 0)
            return NetworkLinkLimit<false>(*pNetwork, at, pProject, limit);
    }
    if (CTaskTimeInfo* pParent = TaskOf(ParentSubNode(NodeOf(pTask))))
        limit = EarlyLinkLimit(pParent, limit);
    const CTimeSpanTask duration = pTask->GetDuration();
    const bool bElapsed = pTask->IsElapsed();
    for (CTaskRelation* pLink : pTask->GetPredecessors()) {
        CTaskTimeInfo* pPredecessor = pLink->GetPredecessorTask();
        if (!pPredecessor)
            return limit;
        const CTimeSpanTask lag = pLink->GetLagTime();
        CTimeTask candidate;
        if (!EarlyLinkCandidate(pProject, pPredecessor, pLink->GetLinkType(), lag,
                                pLink->IsElapsed(), duration, bElapsed, candidate))
            return limit;
        if (IsLater(candidate, limit))
            limit = candidate;
    }
    return limit;
}

void CPmEngine::ExtendAncestorFinish(CTaskTimeInfo* pTask)
{
    if (CPlanNetwork* pNetwork = CPlanNetwork::Of(this)) {
        if (const int at = pNetwork->Find(pTask); at >= 0) {
            CTaskTimeInfo* pBelow = pTask;
            for (int parent = (*pNetwork)[at].parent; parent >= 0;
                 parent = (*pNetwork)[parent].parent) {
                CTaskTimeInfo* pParentTask = (*pNetwork)[parent].pTask;
                if (pParentTask->GetEndTime() < pBelow->GetEndTime())
                    pParentTask->SetEndTime(pBelow->GetEndTime(), false);
                pBelow = pParentTask;
            }
            return;
        }
    }
    CTaskTimeInfo* pBelow = pTask;
    CNode* pParent = ParentSubNode(NodeOf(pTask));
    while (CTaskTimeInfo* pParentTask = TaskOf(pParent)) {
        if (pParentTask->GetEndTime() < pBelow->GetEndTime())
            pParentTask->SetEndTime(pBelow->GetEndTime(), false);
        pBelow = pParentTask;
        pParent = ParentSubNode(pParent);
    }
}

void CPmEngine::ScheduleStartAnchored(CTaskTimeInfo* pTask, CTimeTask start)
{
    CProjectBase* pProject = GetProject();
    if (!pProject)
        return;
    // Work that would begin at the close of a day begins with the next working
    // day.
    const bool bMilestone = !IsSummaryTask(this, pTask) && pTask->GetDuration().GetSpan() == 0;
    if (!bMilestone) {
        CWeekDay* pDay = pProject->GetDay(start);
        const double timeOfDay = start.GetTime() - std::floor(start.GetTime() / kDay) * kDay;
        if (pDay && timeOfDay == pDay->GetEndWorkingTime().GetTime())
            start = pProject->GetNextWorkingDay(start, false, IT_START_OF_WORK);
    }
    if (!pTask->IsElapsed()) {
        CWeekDay* pDay = pProject->GetDay(start);
        if (pDay && !pDay->IsWorkingDay())
            start = pProject->GetNextWorkingDay(start, false, IT_START_OF_WORK);
    }
    if (start.GetTime() != pTask->GetStartTime())
        pTask->SetStartTime(start.GetTime(), false);
}

bool CPmEngine::AddLinkEdges(CTaskRelation* pLink, CExecutionGraph& graph)
{
    CTaskTimeInfo* pSuccessor = pLink->GetSuccessorTask();
    CTaskTimeInfo* pPredecessor = pLink->GetPredecessorTask();
    CBaseNode* pTo = NodeOf(pSuccessor);
    CBaseNode* pFrom = NodeOf(pPredecessor);
    if (!pSuccessor || !pPredecessor || !pTo || !pFrom || pTo->IsParent(pFrom)) {
        pLink->Delete();
        return false;
    }
    bool bIntact = true;
    const LinkType type = pLink->GetLinkType();
    // The type first: most links start their successor, and the summary test casts.
    if ((type == LT_FINISH_TO_FINISH || type == LT_START_TO_FINISH) && pSuccessor->IsSummary()) {
        // An override may ask the user and change the table in any way.
        bIntact = false;
        const GUID id = pLink->GetObjectId();
        if (m_pDocument)
            m_pDocument->ResolveInvalidPredecessorLinkToSummary(pLink);
        else
            ResolveInvalidPredecessorLinkToSummary(pLink);
        if (!GetTable()->GetObjectA(id))
            return false;
    }
    const unsigned to = NodeIndex(pTo);
    if (SubNodeOf(pPredecessor))
        CreateDummyLinks(pFrom, static_cast<int>(to), graph);
    graph.AddEdge(NodeIndex(pFrom), to);
    return bIntact;
}

void CPmEngine::EnsureTask(CBaseNode* pNode)
{
    if (TaskOf(pNode))
        return;
    if (CTimeType* pTimeType = m_pDocument ? m_pDocument->GetTimeType() : nullptr)
        pTimeType->CreateTimeInfo(pNode);
}
