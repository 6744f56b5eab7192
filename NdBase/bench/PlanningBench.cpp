#include <NdBase/BaseNode.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/Factory.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

class CBenchProject : public CProjectBase, public CTimeType
{
public:
    CBenchProject() { m_pTimeValue = new CTimeTask(); }
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Task"; }
    CString GetDescription() override { return "tasks"; }
    CTimeInfo* CreateTimeInfo(CBaseNode* pNode) override
    {
        CPOM* pTable = CProjectBase::GetPOM();
        auto* pTask = pTable ? pTable->CreateTypedObject<CTaskTimeInfo>() : nullptr;
        if (pTask && pNode)
            pNode->SetTimeInfo(pTask);
        return pTask;
    }
    CTimeInfo* GetTimeInfo(CBaseNode* pNode) override { return CreateTimeInfo(pNode); }
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        return CProjectBase::Save(pStorage, bDeep);
    }
    bool Load(CStorage* pStorage) override { return CProjectBase::Load(pStorage); }

protected:
    void Destroy() override { CProjectBase::Destroy(); }
};

class CBenchRootNode : public CBaseNode
{
};

class CBenchDocument : public CNdBaseDocument
{
public:
    explicit CBenchDocument(CCreator* pCreator)
        : CNdBaseDocument(pCreator)
    {}
    CString GetAppString(unsigned int) override { return CString(); }
    int AppMessageBox(LPCTSTR, UINT, UINT) override { return IDOK; }
    HWND GetMainWindowHandle() override { return nullptr; }
};

/// `tasks` tasks on the standard calendar, twenty to a summary, with two links into every task
/// from the tasks just before it (a window that grows with the project, so that the plan's span,
/// and with it the calendar's share of the work per task, stays about the same): mostly
/// finish-to-start, some start-to-start, finish-to-finish and start-to-finish, a third of them with
/// a working or elapsed lag.
class CBenchPlan
{
public:
    /// With `bLinkThroughModel` the links are left for AddLinksThroughModel.
    explicit CBenchPlan(int tasks, bool bLinkThroughModel = false)
    {
        m_factory.RegisterFactoryClass<CNode>();
        m_factory.RegisterFactoryClass<CTaskTimeInfo>();
        m_factory.RegisterFactoryClass<CTaskRelation>();
        m_factory.RegisterFactoryClass<CTimeInfo>();
        m_factory.RegisterFactoryClass<CWeekDay>();
        m_factory.RegisterFactoryClass<CWorkingTime>();
        m_factory.RegisterFactoryClass<CBenchProject>();
        m_factory.RegisterFactoryClass<CBenchRootNode>();
        m_pProject = m_document.CreateTypedObject<CBenchProject>();
        m_document.SetTimeType(m_pProject);
        m_pProject->InitializeProject();
        m_pProject->SetProjectStartDate(CTimeTask(2026, 1, 5, 8, 0, 0));
        m_pProject->SetProjectFinishDate(CTimeTask(2030, 12, 27, 17, 0, 0));
        auto* pRoot = m_document.CreateTypedObject<CBenchRootNode>();
        m_document.SetDocumentNode(pRoot);

        std::mt19937 random(7);
        std::vector<CTaskTimeInfo*> leaves;
        CNode* pSummary = nullptr;
        for (int i = 0; i < tasks; ++i) {
            if (i % 20 == 0) {
                pSummary = m_document.CreateTypedObject<CNode>();
                pRoot->InsertBack(pSummary);
            }
            auto* pNode = m_document.CreateTypedObject<CNode>();
            pSummary->InsertBack(pNode);
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo());
            pTask->SetDurationFormat(DF_DAYS, false);
            pTask->SetDuration(3600.0 * (4 + random() % 20), false);
            leaves.push_back(pTask);
        }
        for (int i = 1; i < tasks; ++i) {
            const int window = std::min(i, std::max(200, tasks / 50));
            const int first = i - 1 - static_cast<int>(random() % window);
            int second = i - 1 - static_cast<int>(random() % window);
            if (second == first)
                second = first == i - 1 ? i - window : i - 1;
            // The same random sequence as ever, so that figures stay comparable.
            m_planned.push_back({first, i, static_cast<unsigned>(random())});
            if (second != first)
                m_planned.push_back({second, i, static_cast<unsigned>(random())});
        }
        m_leaves = std::move(leaves);
        if (!bLinkThroughModel) {
            for (const PlannedLink& link : m_planned)
                AddLink(m_leaves[link.from], m_leaves[link.to], link.choice);
        }
        PlanForward(); // the summaries get their tasks, as in a map that was planned before
    }

    /// The links one by one as the user draws them: each validated by the engine.
    void AddLinksThroughModel()
    {
        for (const PlannedLink& link : m_planned) {
            if (m_leaves[link.to]->AddPredecessorTask(m_leaves[link.from], LT_FINISH_TO_START))
                ++m_nLinks;
        }
    }

    /// A link back against the `i`th link of the plan: a cycle of two.
    CTaskRelation* ForceBackLink(size_t i) { return ForceLink(m_planned[i].to, m_planned[i].from); }

    size_t PlannedLinks() const { return m_planned.size(); }

    /// A finish-to-start link from the task `from` to the task `to`, made without asking the
    /// engine, as a damaged or imported file brings it.
    CTaskRelation* ForceLink(int from, int to)
    {
        auto* pLink = m_document.CreateTypedObject<CTaskRelation>();
        pLink->SetOwner(m_leaves[to]);
        m_leaves[to]->GetPredecessors().push_back(pLink);
        pLink->SetPredecessorTask(m_leaves[from]);
        return pLink;
    }

    int Objects() { return m_document.Size(); }

    bool Exists(CPersistentObject* pObject, const GUID& id)
    {
        return m_document.GetObjectA(id) == pObject;
    }

    void PlanForward()
    {
        m_pProject->SetScheduleFromStart(true);
        m_document.SetNeedUpdate();
        m_document.UpdateTaskDependencies();
    }

    void PlanBackward()
    {
        m_pProject->SetScheduleFromStart(false);
        m_document.SetNeedUpdate();
        m_document.UpdateTaskDependencies();
    }

    int Links() const { return m_nLinks; }

private:
    void AddLink(CTaskTimeInfo* pFrom, CTaskTimeInfo* pTo, unsigned choice)
    {
        auto* pLink = m_document.CreateTypedObject<CTaskRelation>();
        pLink->SetOwner(pTo);
        pTo->GetPredecessors().push_back(pLink);
        pLink->SetPredecessorTask(pFrom);
        const unsigned kind = choice % 20;
        pLink->SetLinkType(kind < 12   ? LT_FINISH_TO_START
                           : kind < 16 ? LT_START_TO_START
                           : kind < 19 ? LT_FINISH_TO_FINISH
                                       : LT_START_TO_FINISH);
        if (choice % 3 == 0) {
            pLink->SetDurationFormat((choice / 3) % 2 ? DF_HOURS : DF_ELAPSED_HOURS);
            pLink->SetDuration(3600.0 * (1 + (choice / 7) % 4));
        }
        ++m_nLinks;
    }

    struct PlannedLink
    {
        int from;
        int to;
        unsigned choice;
    };

    CFactory m_factory;
    CBenchDocument m_document{&m_factory};
    CBenchProject* m_pProject = nullptr;
    std::vector<CTaskTimeInfo*> m_leaves;
    std::vector<PlannedLink> m_planned;
    int m_nLinks = 0;
};

void BM_PlanForwardAndBackward(benchmark::State& state)
{
    CBenchPlan plan(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plan.PlanForward();
        plan.PlanBackward();
    }
    state.counters["links"] = plan.Links();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlanForwardAndBackward)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Two links into every task, drawn one by one through the model's own call.
void BM_AddLinksOneByOne(benchmark::State& state)
{
    int links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pPlan = std::make_unique<CBenchPlan>(static_cast<int>(state.range(0)), true);
        state.ResumeTiming();
        pPlan->AddLinksThroughModel();
        state.PauseTiming();
        links = pPlan->Links();
        pPlan.reset();
        state.ResumeTiming();
    }
    state.counters["links"] = links;
}
BENCHMARK(BM_AddLinksOneByOne)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A forward plan of a map that holds one cycle (range 1), a link made back against one of
// the plan's, against the same plan without it (range 0). Planning deletes one link of the
// pair; each round makes its cycle on another pair.
void BM_PlanWithOneCycle(benchmark::State& state)
{
    const int tasks = static_cast<int>(state.range(0));
    CBenchPlan plan(tasks);
    const bool bCycle = state.range(1) != 0;
    size_t next = plan.PlannedLinks() / 2;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (bCycle)
            plan.ForceBackLink(next++);
        const int before = plan.Objects();
        state.ResumeTiming();
        plan.PlanForward();
        state.PauseTiming();
        deleted = before - plan.Objects();
        state.ResumeTiming();
    }
    state.counters["deleted"] = deleted;
}
BENCHMARK(BM_PlanWithOneCycle)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// A dense map with several cycles: links back across the plan (range 1 of them), made without
// asking the engine. Counts the links the plan deletes to break them: back links and links of
// the plan.
void BM_PlanWithManyCycles(benchmark::State& state)
{
    const int tasks = static_cast<int>(state.range(0));
    CBenchPlan plan(tasks);
    std::mt19937 random(11);
    int deletedBack = 0;
    int deletedReal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Converted while the links live: converting a deleted one reads freed memory.
        std::vector<std::pair<CPersistentObject*, GUID>> back;
        for (int i = 0; i < state.range(1); ++i) {
            const int from = tasks / 2 + static_cast<int>(random() % (tasks / 2));
            const int to = static_cast<int>(random() % (tasks / 2));
            CTaskRelation* pLink = plan.ForceLink(from, to);
            back.emplace_back(static_cast<CPersistentObject*>(pLink), pLink->GetObjectId());
        }
        const int before = plan.Objects();
        state.ResumeTiming();
        plan.PlanForward();
        state.PauseTiming();
        int nGone = 0;
        for (const auto& [pLink, id] : back)
            nGone += plan.Exists(pLink, id) ? 0 : 1;
        deletedBack = nGone;
        deletedReal = before - plan.Objects() - nGone;
        state.ResumeTiming();
    }
    state.counters["back_deleted"] = deletedBack;
    state.counters["real_deleted"] = deletedReal;
}
BENCHMARK(BM_PlanWithManyCycles)
    ->Args({2000, 5})
    ->Args({2000, 20})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
