#include <NdBase/Calendar.h>
#include <NdBase/TimeStd.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <benchmark/benchmark.h>

namespace {

constexpr double kHour = 3600;

class StandardCalendar
{
public:
    StandardCalendar()
    {
        m_factory.RegisterFactoryClass<CWeekDay>();
        m_factory.RegisterFactoryClass<CWorkingTime>();
        m_factory.RegisterFactoryClass<CCalendar>();
        m_pCalendar = m_table.CreateTypedObject<CCalendar>();
        m_pCalendar->CreateCalendar("Standard", nullptr);
        // A holiday every four weeks, as a year of public holidays would be.
        for (int week = 0; week < 60; ++week) {
            auto* pDay = m_table.CreateTypedObject<CWeekDay>();
            pDay->SetTime(CTimeStd(2026, 1, 7, 0, 0, 0).GetTime() + week * 28 * 86400.0);
            m_pCalendar->AddDay(pDay);
        }
    }

    CCalendar& Get() { return *m_pCalendar; }

private:
    CFactory m_factory;
    CPOM m_table{&m_factory};
    CCalendar* m_pCalendar = nullptr;
};

void BM_CalendarFields(benchmark::State& state)
{
    CTimeStd time(2026, 12, 12, 10, 30, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(time.Format("%d.%m.%Y %HH:%MM"));
        time.Add(1, "%d");
    }
}
BENCHMARK(BM_CalendarFields);

// Finish dates of tasks from one day to a year of working time.
void BM_FinishDate(benchmark::State& state)
{
    StandardCalendar calendar;
    const double start = CTimeStd(2026, 1, 5, 8, 0, 0).GetTime();
    const double span = state.range(0) * 8 * kHour;
    for (auto _ : state)
        benchmark::DoNotOptimize(calendar.Get().GetFinishDate(start, span, false));
}
BENCHMARK(BM_FinishDate)->Arg(1)->Arg(20)->Arg(250);

void BM_WorkingTime(benchmark::State& state)
{
    StandardCalendar calendar;
    const CTimeTask start(2026, 1, 5, 8, 0, 0);
    const double span = state.range(0) * 24 * kHour;
    for (auto _ : state)
        benchmark::DoNotOptimize(calendar.Get().GetWorkingTime(start, span));
}
BENCHMARK(BM_WorkingTime)->Arg(1)->Arg(30)->Arg(365);

} // namespace
