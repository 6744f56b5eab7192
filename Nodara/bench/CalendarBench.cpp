// The working-time calendar dialog over a project calendar with many exception days: the
// dialog opened (its two copies of the calendar made and the first month drawn), a month
// drawn again as the grid does after every edit, and the calendar exported to its file and
// imported again. All should grow linearly with the days.

#include "document/MindMapCreator.h"
#include "tasks/CalendarDaysDlg.h"
#include "tasks/CalendarDlg.h"
#include "tasks/CalendarFile.h"

#include <NdBase/Calendar.h>
#include <NdBase/WeekDay.h>
#include <Vault/UndoManager.h>

#include <afxwin.h>

#include <benchmark/benchmark.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <string>

namespace {

/// A calendar whose every other day from 1 January 1990 is an exception day.
CCalendar* CalendarBenchCalendar(CPOM& table, int nDays)
{
    auto* pCalendar = table.CreateTypedObject<CCalendar>("CCalendar");
    pCalendar->CreateCalendar("Standard", nullptr);
    const double first = CTimeTask(1990, 1, 1, 0, 0, 0).GetTime();
    for (int i = 0; i < nDays; ++i) {
        auto* pDay = table.CreateTypedObject<CWeekDay>("CWeekDay");
        pDay->SetTime(first + 2 * i * 86400.0);
        if (i % 3)
            pDay->AddWorkingTime(9, 0, 13, 0);
        pCalendar->AddDay(pDay);
    }
    return pCalendar;
}

void BM_CalendarDialogOpen(benchmark::State& state)
{
    CMindMapCreator creator;
    CUndoManager table(&creator);
    CCalendar* pCalendar = CalendarBenchCalendar(table, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CCalendarDlg dialog(pCalendar, nullptr);
        dialog.Create();
        dialog.UpdateWindow();
        benchmark::DoNotOptimize(dialog.GetGrid().GetCells().size());
        state.PauseTiming(); // closing is not part of opening
        dialog.DestroyWindow();
        platform::PumpMessages();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CalendarDialogOpen)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_CalendarMonthBuilt(benchmark::State& state)
{
    CMindMapCreator creator;
    CUndoManager table(&creator);
    CCalendar* pCalendar = CalendarBenchCalendar(table, static_cast<int>(state.range(0)));
    CCalendar* pDefault = CalendarBenchCalendar(table, 0);
    CCalendarDaysDlg grid;
    grid.SetMonth(CTimeTask(1995, 6, 1, 0, 0, 0));
    grid.SetCalendars(pCalendar, pDefault);
    for (auto _ : state)
        grid.BuildCells();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CalendarMonthBuilt)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_CalendarFileExportedAndImported(benchmark::State& state)
{
    CMindMapCreator creator;
    CUndoManager table(&creator);
    CCalendar* pCalendar = CalendarBenchCalendar(table, static_cast<int>(state.range(0)));
    CCalendar* pRead = CalendarBenchCalendar(table, 0);
    const std::string path =
        (std::filesystem::temp_directory_path()
         / ("calendar-bench-" + std::to_string(GetCurrentProcessId()) + ".xml"))
            .string();
    for (auto _ : state) {
        WriteCalendarFile(pCalendar, path.c_str());
        pRead->DeleteAllChildren();
        benchmark::DoNotOptimize(ReadCalendarFile(pRead, path.c_str()));
    }
    std::filesystem::remove(path);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CalendarFileExportedAndImported)
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
