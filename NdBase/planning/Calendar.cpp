#include "Calendar.h"

#include "IPlanEngine.h"
#include "ProjectBase.h"
#include "WeekDay.h"
#include "WorkingTime.h"
#include "internal/DayTime.h"
#include "internal/StoredOwner.h"
#include "internal/TypeCast.h"
#include "internal/WorkWeekScope.h"
#include "internal/WorkingPeriod.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <typeinfo>

using ndbase::internal::AddWithinPeriod;
using ndbase::internal::DayNumber;
using ndbase::internal::Floor;
using ndbase::internal::Midnight;
using ndbase::internal::SubtractWithinPeriod;
using ndbase::internal::TimeOfDay;
using ndbase::internal::Trunc;
using ndbase::internal::WorkingTimeWithinPeriod;

namespace ndbase::internal {

namespace {

// Initial-exec: the library is loaded with the program, and a plan asks for the scope at
// every date it works out.
thread_local CWorkWeekScope* t_pInnermostWeekScope [[gnu::tls_model("initial-exec")]] = nullptr;

} // namespace

// The innermost scope's entry of a calendar, found inline: every walk asks twice.
struct WorkWeekScopeLookup
{
    static CWorkWeekScope::Entry* Find(const CCalendar* pCalendar)
    {
        CWorkWeekScope* pScope = t_pInnermostWeekScope;
        if (!pScope)
            return nullptr;
        for (std::size_t i = 0; i < pScope->m_nEntries; ++i) {
            if (pScope->m_entries[i].pCalendar == pCalendar)
                return &pScope->m_entries[i];
        }
        return nullptr;
    }
};

} // namespace ndbase::internal

namespace {

using ndbase::internal::WorkWeekScopeLookup;

// The week total the plan keeps for the calendar, found inline: the hot members ask this
// first and call HasWorkWeek only outside a plan.
bool FindKeptTotal(const CCalendar* pCalendar, double& total)
{
    const auto* pEntry = WorkWeekScopeLookup::Find(pCalendar);
    if (!pEntry)
        return false;
    total = pEntry->total;
    return true;
}

ndbase::internal::PlainWeek* KeptWeek(const CCalendar* pCalendar)
{
    auto* pEntry = WorkWeekScopeLookup::Find(pCalendar);
    return pEntry ? &pEntry->week : nullptr;
}

constexpr double kCalendarDay = 86400;
constexpr double kWeek = 604800;
// Base calendars that lead back to themselves (a damaged file) end the look-up here.
constexpr int kMaxBaseDepth = 64;

int s_nGetDayDepth = 0;

// Equal as stored: -0 is not 0 and NaN is itself, so a remembered answer is the one given.
bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

class CDepthGuard
{
public:
    CDepthGuard() { ++s_nGetDayDepth; }
    ~CDepthGuard() { --s_nGetDayDepth; }
};

// Within the task range the calendar is Gregorian and the weekday follows the day number
// (1 January 1984, day 724272, was a Sunday); the date's fields would decompose the whole date
// for each day a walk visits.
// Dates outside the range, from their fields; kept out of line so that the common case inlines.
[[gnu::noinline]] int WeekdayOfFields(double time)
{
    return CTimeTask(time).GetWeekday();
}

inline int WeekdayOf(double time)
{
    if (time < CTimeTask::kMinimum || time >= CTimeTask::kMaximum + kCalendarDay) [[unlikely]]
        return WeekdayOfFields(time);
    // The day number by truncation: the same as its floor for the positive times here, and
    // below 2^32, so the remainder is taken in 32 bits.
    return static_cast<int>((static_cast<unsigned>(time / kCalendarDay) + 3u) % 7u);
}

double StartOfWork(CWeekDay* pDay)
{
    CWorkingTimeList& periods = pDay->GetWorkingTimes();
    return periods.empty() ? 0 : periods.front()->GetStartTime().GetTime();
}

double EndOfWork(CWeekDay* pDay)
{
    CWorkingTimeList& periods = pDay->GetWorkingTimes();
    return periods.empty() ? 0 : periods.back()->GetEndTime().GetTime();
}

// A day and periods of the calendar's own classes, whose calls are the arithmetic of
// WorkingPeriod.h: the walks step a plain value of seconds through them. A day or period of
// another class is asked itself.
bool IsPlainDay(CWeekDay* pDay)
{
    if (typeid(*pDay) != typeid(CWeekDay))
        return false;
    for (CWorkingTime* pPeriod : pDay->GetWorkingTimes()) {
        if (!pPeriod || typeid(*pPeriod) != typeid(CWorkingTime))
            return false;
    }
    return true;
}

// CWeekDay::AddDuration on a plain value.
double AddDayWork(CWeekDay* pDay, double& time, double span)
{
    if (!IsPlainDay(pDay)) {
        CTimeTask at(time);
        const double left = pDay->AddDuration(at, span);
        time = at.GetTime();
        return left;
    }
    for (CWorkingTime* pPeriod : pDay->GetWorkingTimes()) {
        if (span <= 0)
            break;
        span = AddWithinPeriod(pPeriod->GetStartTime().GetTime(), pPeriod->GetEndTime().GetTime(),
                               time, span);
    }
    return span;
}

// CWeekDay::SubtractDuration on a plain value.
double SubtractDayWork(CWeekDay* pDay, double& time, double span)
{
    if (!IsPlainDay(pDay)) {
        CTimeTask at(time);
        const double left = pDay->SubtractDuration(at, span);
        time = at.GetTime();
        return left;
    }
    CWorkingTimeList& periods = pDay->GetWorkingTimes();
    for (auto it = periods.rbegin(); it != periods.rend(); ++it) {
        if (span <= 0)
            break;
        span = SubtractWithinPeriod((*it)->GetStartTime().GetTime(), (*it)->GetEndTime().GetTime(),
                                    time, span);
    }
    return span;
}

// CWeekDay::GetWorkingTime on a plain value.
double DayWorkingTime(CWeekDay* pDay, double time, double span)
{
    if (!IsPlainDay(pDay))
        return pDay->GetWorkingTime(CTimeTask(time), span);
    double total = 0;
    for (CWorkingTime* pPeriod : pDay->GetWorkingTimes()) {
        const double before = time;
        total += WorkingTimeWithinPeriod(pPeriod->GetStartTime().GetTime(),
                                         pPeriod->GetEndTime().GetTime(), time, span);
        span -= std::fabs(time - before);
    }
    return total;
}

// What the walks ask of a day: of a day object here, of a day of a plain week below.
bool IsWorking(CWeekDay* pDay)
{
    return pDay->IsWorkingDay();
}

double DayDuration(CWeekDay* pDay)
{
    return pDay->GetDuration();
}

using ndbase::internal::PlainWeek;
using PlainDay = PlainWeek::Day;

double StartOfWork(const PlainDay* pDay)
{
    return pDay->nPeriods == 0 ? 0 : pDay->start[0];
}

double EndOfWork(const PlainDay* pDay)
{
    return pDay->nPeriods == 0 ? 0 : pDay->end[pDay->nPeriods - 1];
}

bool IsWorking(const PlainDay* pDay)
{
    return pDay->nPeriods != 0;
}

double DayDuration(const PlainDay* pDay)
{
    return pDay->duration;
}

double AddDayWork(const PlainDay* pDay, double& time, double span)
{
    for (std::size_t i = 0; i < pDay->nPeriods; ++i) {
        if (span <= 0)
            break;
        span = AddWithinPeriod(pDay->start[i], pDay->end[i], time, span);
    }
    return span;
}

double SubtractDayWork(const PlainDay* pDay, double& time, double span)
{
    for (std::size_t i = pDay->nPeriods; i-- > 0;) {
        if (span <= 0)
            break;
        span = SubtractWithinPeriod(pDay->start[i], pDay->end[i], time, span);
    }
    return span;
}

double DayWorkingTime(const PlainDay* pDay, double time, double span)
{
    double total = 0;
    for (std::size_t i = 0; i < pDay->nPeriods; ++i) {
        const double before = time;
        total += WorkingTimeWithinPeriod(pDay->start[i], pDay->end[i], time, span);
        span -= std::fabs(time - before);
    }
    return total;
}

// The next working day from `time` as NextWorkingDayAt finds it, with `dayAt` for DayAt.
template <class DayAt>
[[gnu::always_inline]] inline double NextWorkingDay(const DayAt& dayAt, double time,
                                                    bool bBackwards, InitType init)
{
    double day = time;
    for (;;) {
        day += bBackwards ? -kCalendarDay : kCalendarDay;
        if (day < CTimeTask::kMinimum) {
            day = CTimeTask::kMinimum;
            if (bBackwards)
                return day;
        }
        if (day > CTimeTask::kMaximum) {
            day = CTimeTask::kMaximum;
            if (!bBackwards)
                return day;
        }
        // The day found is placed from what it says itself: one look-up per visited day.
        auto pDay = dayAt(day);
        if (!pDay || !IsWorking(pDay))
            continue;
        if (init == IT_END_OF_WORK)
            return Midnight(day) + EndOfWork(pDay);
        if (init == IT_START_OF_WORK)
            return Midnight(day) + StartOfWork(pDay);
        return day;
    }
}

// A calendar with neither a base calendar nor exception days answers every date from the day
// GetDefaultDay gives for its weekday; with days and periods of the calendar's own classes those
// answers are the plain week's.
bool MakePlainWeek(CCalendar* pCalendar, PlainWeek& week)
{
    if (!pCalendar->IsBaseCalendar() || !pCalendar->GetExceptionsDays().empty())
        return false;
    for (int type = DT_MONDAY; type <= DT_SUNDAY; ++type) {
        CWeekDay* pDay = pCalendar->GetDefaultDay(static_cast<DayType>(type));
        if (!pDay)
            continue;
        if (!IsPlainDay(pDay) || pDay->GetWorkingTimes().size() > PlainWeek::kPeriods)
            return false;
        PlainDay& day = week.days[type];
        for (CWorkingTime* pPeriod : pDay->GetWorkingTimes()) {
            day.start[day.nPeriods] = pPeriod->GetStartTime().GetTime();
            day.end[day.nPeriods] = pPeriod->GetEndTime().GetTime();
            ++day.nPeriods;
        }
        day.duration = pDay->GetDuration();
        week.bPresent[type] = true;
    }
    week.bWholeSeconds = true;
    for (const PlainDay& day : week.days) {
        double sum = 0;
        for (std::size_t i = 0; i < day.nPeriods; ++i) {
            if (day.start[i] != std::trunc(day.start[i]) || day.end[i] != std::trunc(day.end[i]))
                week.bWholeSeconds = false;
            sum += day.end[i] - day.start[i];
        }
        if (sum != day.duration)
            week.bWholeSeconds = false;
    }
    week.bOrdered = week.bWholeSeconds;
    for (const PlainDay& day : week.days) {
        for (std::size_t i = 0; i < day.nPeriods; ++i) {
            if (!(day.start[i] < day.end[i])
                || (i == 0 ? !(day.start[i] >= 0) : day.end[i - 1] > day.start[i]))
                week.bOrdered = false;
        }
        if (day.nPeriods != 0 && !(day.end[day.nPeriods - 1] < kCalendarDay))
            week.bOrdered = false;
        week.weekWork += day.duration;
    }
    for (int w = 0; w < 7; ++w) {
        for (int dir = 0; dir < 2; ++dir) {
            int k = 0;
            while (k < 7 && week.days[(w + (dir == 0 ? k : 7 - k)) % 7].nPeriods == 0)
                ++k;
            week.toWorking[dir][w] = k;
        }
    }
    for (int w = 0; w < 7; ++w) {
        for (int dir = 0; dir < 2; ++dir) {
            const int after = dir == 0 ? (w + 1) % 7 : (w + 6) % 7;
            const int k = 1 + week.toWorking[dir][after];
            week.toNextWorking[dir][w] = k;
            week.nextWorkingWeekday[dir][w] = dir == 0 ? (w + k) % 7 : (w + 7 * 2 - k) % 7;
        }
    }
    return true;
}

// The calendar's plain week while a plan's scope keeps its week total (no calendar changes
// then), else null. `pWeek` is what the scope keeps for the calendar, if anything.
const PlainWeek* PlainWeekOf(CCalendar* pCalendar, PlainWeek* pWeek)
{
    if (!pWeek)
        return nullptr;
    if (!pWeek->bMade) {
        pWeek->bMade = true;
        pWeek->bUsable = MakePlainWeek(pCalendar, *pWeek);
    }
    return pWeek->bUsable ? pWeek : nullptr;
}

// DayAt and NextWorkingDayAt of a calendar through its plain week.
struct PlainDays
{
    const PlainWeek& week;

    const PlainDay* At(double time) const
    {
        // As GetDefaultDay takes a weekday outside the week.
        const int weekday = WeekdayOf(time);
        const int index = weekday < DT_MONDAY || weekday > DT_SUNDAY ? 0 : weekday;
        return week.bPresent[index] ? &week.days[index] : nullptr;
    }

    double Next(double time, bool bBackwards, InitType init) const
    {
        return NextWorkingDay([this](double day) { return At(day); }, time, bBackwards, init);
    }
};

// DayWorkingTime on the time of day, for whole seconds and periods in order within the day:
// the same steps without taking the date apart for each period.
double DayWorkingTimeOfDay(const PlainDay& day, double tod, double span)
{
    double total = 0;
    for (std::size_t i = 0; i < day.nPeriods; ++i) {
        const double start = day.start[i];
        const double end = day.end[i];
        const double u = tod + span;
        double result;
        if (tod <= start && start < u)
            result = std::min(u, end) - start;
        else if (start <= tod && tod < end)
            result = std::min(u, end) - tod;
        else
            continue;
        const double to = std::min(u, end);
        span -= to - tod;
        tod = to;
        total += result;
    }
    return total;
}

// GetWorkingTime through a plain week of whole seconds, from a whole second over a whole number
// of seconds well inside the range: the working time of the first day from the start, the whole
// days between, and the last day up to the end, as the day-by-day sum adds them. All of them are
// whole seconds below 2^53, so the sum is exact in any order. False where the walk must answer.
bool PlainWorkingTime(const PlainWeek& week, double weekTotal, double start, double span,
                      double& total)
{
    constexpr double kMargin = 8 * kCalendarDay;
    const double end = start + span;
    if (!week.bWholeSeconds || start != Trunc(start) || span != Trunc(span)
        || !(start >= CTimeTask::kMinimum + kMargin) || !(end <= CTimeTask::kMaximum - kMargin))
        return false;
    // Summed in the order of the days, as the week's own total.
    if (week.weekWork != weekTotal)
        return false;
    PlainDays days{week};
    const double firstDay = DayNumber(start);
    const double lastDay = DayNumber(end);
    // With ordered periods the day's part stays within the day: worked out on the time of day.
    auto dayWork = [&week](const PlainDay* pDay, double time, double tod, double length) {
        return week.bOrdered ? DayWorkingTimeOfDay(*pDay, tod, length)
                             : DayWorkingTime(pDay, time, length);
    };
    total = 0;
    if (const PlainDay* pDay = days.At(start))
        total += dayWork(pDay, start, start - firstDay * kCalendarDay, span);
    if (lastDay == firstDay)
        return true;
    // The days between: whole weeks, then the days left, from the weekday after the first.
    const double between = lastDay - firstDay - 1;
    const double weeks = std::floor(between / 7);
    total += weeks * weekTotal;
    const int firstWeekday = WeekdayOf(start);
    for (int i = 1; i <= static_cast<int>(between - weeks * 7); ++i) {
        const int weekday = (firstWeekday + i) % 7;
        if (week.bPresent[weekday])
            total += week.days[weekday].duration;
    }
    // The last day counts from its start of work.
    if (const PlainDay* pDay = days.At(end); pDay && IsWorking(pDay)) {
        const double at = Midnight(end) + StartOfWork(pDay);
        if (at < end)
            total += dayWork(pDay, at, StartOfWork(pDay), end - at);
    }
    return true;
}

// Walk through a plain week whose periods lie in order within each day, from a whole second
// over whole seconds, far enough inside the range that no step reaches its limits: the same
// steps on a day number, a weekday and a time of day, without dividing the date at each day it
// visits. Every value is a whole number of seconds below 2^53, so each sum is exact and the date
// found is the one the walk over the days finds. `duration` is the calendar's GetDuration. False
// where that walk must answer.
template <class Duration>
bool PlainWeekWalk(const PlainWeek& week, double time, double span, bool bBackwards,
                   bool bStartDate, int perDay, const Duration& duration, double& result)
{
    const double weekWork = week.weekWork;
    if (!week.bOrdered || time != Trunc(time) || span != Trunc(span) || !(span > 0)
        || !(span < 4e15) || !(weekWork > 0))
        return false;
    // A week of work is walked within a week and a day, so this is as far as any step goes; a
    // plan's spans are a few weeks of work at most, which need no division to tell.
    auto withinReach = [weekWork](double at, double left) {
        constexpr double kNear = 60 * kWeek;
        if (left <= 50 * weekWork)
            return at >= CTimeTask::kMinimum + kNear && at <= CTimeTask::kMaximum - kNear;
        const double reach = (std::floor(left / weekWork) + 3) * kWeek + 8 * kCalendarDay;
        return at - reach >= CTimeTask::kMinimum && at + reach <= CTimeTask::kMaximum;
    };
    if (!withinReach(time, span))
        return false;
    long long day = 0;
    double tod = 0;
    int weekday = 0;
    auto moveTo = [&](double at) {
        day = static_cast<long long>(at) / 86400;
        tod = at - static_cast<double>(day) * kCalendarDay;
        weekday = static_cast<int>((day + 3) % 7);
    };
    moveTo(time);
    const int dir = bBackwards ? -1 : 1;
    const int(&toWorking)[7] = week.toWorking[bBackwards ? 1 : 0];
    auto moveDays = [&](int k) {
        day += k * dir;
        weekday = (weekday + 14 + k * dir) % 7;
    };
    // NextWorkingDay, placed at the end (backwards) or start of work.
    const int(&toNext)[7] = week.toNextWorking[bBackwards ? 1 : 0];
    const int(&nextWeekday)[7] = week.nextWorkingWeekday[bBackwards ? 1 : 0];
    auto next = [&] {
        day += toNext[weekday] * dir;
        weekday = nextWeekday[weekday];
        const PlainDay& d = week.days[weekday];
        tod = bBackwards ? d.end[d.nPeriods - 1] : d.start[0];
    };
    // AddDayWork and SubtractDayWork on the time of day.
    auto useDay = [&] {
        const PlainDay& d = week.days[weekday];
        if (!bBackwards) {
            for (std::size_t i = 0; i < d.nPeriods && span > 0; ++i) {
                if (tod >= d.end[i])
                    continue;
                tod = std::max(tod, d.start[i]);
                const double consumed = tod + span <= d.end[i] ? span : d.end[i] - tod;
                tod += consumed;
                span -= consumed;
            }
        } else {
            for (std::size_t i = d.nPeriods; i-- > 0 && span > 0;) {
                if (tod <= d.start[i])
                    continue;
                tod = std::min(tod, d.end[i]);
                const double consumed = tod - span >= d.start[i] ? span : tod - d.start[i];
                tod -= consumed;
                span -= consumed;
            }
        }
    };
    auto edgeOfWork = [&](const PlainDay& d) {
        return bBackwards ? EndOfWork(&d) : StartOfWork(&d);
    };

    // The first day, as in the walk.
    if (week.bPresent[weekday] && tod != edgeOfWork(week.days[weekday])) {
        useDay();
        if (span > 0)
            next();
    }

    // Whole days estimated from the working minutes per day. Days off change nothing there but
    // the date, so they are passed at once.
    double days = 0;
    if (perDay != 0)
        days = Floor(Floor(span / 60) / perDay) - 1;
    if (days > 0) {
        const double daysBefore = days;
        CTimeTask afterWeeks(static_cast<double>(day) * kCalendarDay + tod);
        const double weeks = duration(afterWeeks, days);
        if (span > weeks) {
            span -= weeks;
            const double at = afterWeeks.GetTime();
            if (at != Trunc(at) || span != Trunc(span) || !withinReach(at, span))
                return false;
            moveTo(at);
        } else {
            days = daysBefore;
        }
        if (days > 0)
            moveDays(toWorking[weekday]);
        while (days > 0) {
            const PlainDay& d = week.days[weekday];
            days -= 1;
            if (span < d.duration)
                break;
            span -= d.duration;
            moveDays(1);
            if (days > 0)
                moveDays(toWorking[weekday]);
        }
    }

    // The rest, period by period. From where a working day's work begins (ends, backwards), a
    // day whose work leaves a minute or more is used whole and the walk goes on to the next
    // working day; a week with a minute to spare after it comes back to the same point a week
    // on: those weeks are taken at once.
    while (span / 60 >= 1) {
        if (!week.bPresent[weekday])
            break;
        const PlainDay* pDay = &week.days[weekday];
        if (pDay->nPeriods != 0 && tod == edgeOfWork(*pDay)) {
            if (span - weekWork >= 60) {
                double weeks = std::floor((span - 60) / weekWork);
                while (weeks >= 1 && span - weeks * weekWork < 60)
                    weeks -= 1;
                if (weeks >= 1) {
                    span -= weeks * weekWork;
                    day += static_cast<long long>(weeks) * 7 * dir;
                }
            }
            while (span - pDay->duration >= 60) {
                span -= pDay->duration;
                next();
                pDay = &week.days[weekday];
            }
        }
        useDay();
        if (bStartDate ? span / 60 >= 1 : span > 0)
            next();
    }
    result = static_cast<double>(day) * kCalendarDay + tod;
    return true;
}

// The calendar's own days, through its DayAt and NextWorkingDayAt.
template <class DayAtFn, class NextFn> struct OwnDays
{
    DayAtFn At;
    NextFn Next;
};

// Runs a walk over the calendar's plain week while a plan keeps one, else over its own days.
template <class DayAt, class Next, class Walk>
auto OverDays(CCalendar* pCalendar, PlainWeek* pKept, DayAt dayAt, Next next, Walk& walk)
{
    if (const PlainWeek* pWeek = PlainWeekOf(pCalendar, pKept)) {
        PlainDays src{*pWeek};
        return walk(src);
    }
    OwnDays<DayAt, Next> src{dayAt, next};
    return walk(src);
}

// Without a project every span is walked day by day: the same result, only slower. A plan's
// scope keeps it with the week: no project setting changes while a plan runs.
int WorkingMinutesPerDay(CCalendar* pCalendar, PlainWeek* pKept)
{
    if (pKept && pKept->bPerDayKnown)
        return pKept->nPerDay;
    CProjectBase* pProject = pCalendar->GetProject();
    const int perDay = pProject ? pProject->GetWorkingTimePerDay() : 0;
    if (pKept) {
        pKept->nPerDay = perDay;
        pKept->bPerDayKnown = true;
    }
    return perDay;
}

} // namespace

bool CCalendar::CreateCalendar(CString name, CCalendar* pBase)
{
    CPersistentObject::SetDirty();
    DeleteDays();
    SetName(name);
    if (pBase) {
        SetBaseCalendar(pBase);
        return true;
    }
    CPOM* pPOM = GetPOM();
    for (int type = DT_MONDAY; type <= DT_SUNDAY; ++type) {
        CWeekDay* pDay = pPOM ? pPOM->CreateTypedObject<CWeekDay>() : nullptr;
        if (!pDay)
            return false;
        pDay->SetOwner(this);
        pDay->SetDayType(static_cast<DayType>(type));
        InitializeWeekDay(pDay);
        m_WeekDays.push_back(pDay);
    }
    return true;
}

void CCalendar::InitializeWeekDay(CWeekDay* pDay)
{
    if (!pDay || pDay->GetDayType() < DT_MONDAY || pDay->GetDayType() > DT_FRIDAY)
        return;
    pDay->AddWorkingTime(8, 0, 12, 0);
    pDay->AddWorkingTime(13, 0, 17, 0);
}

CProjectBase* CCalendar::GetProject()
{
    // A map document is its own planning engine, which knows the document.
    auto* pEngine = ndbase::internal::FastCast<IPlanEngine>(GetPOM());
    return pEngine ? pEngine->GetPlannedProject() : nullptr;
}

void CCalendar::Init(CCalendar* pOther)
{
    SetPmDirty();
    DeleteDays();
    if (!pOther || pOther == this)
        return;
    for (auto& [key, pDay] : pOther->m_ExceptionDays) {
        auto* pClone = pDay ? dynamic_cast<CWeekDay*>(pDay->CloneObject(GetPOM())) : nullptr;
        if (!pClone)
            continue;
        pClone->SetOwner(this);
        if (!m_ExceptionDays.emplace(key, pClone).second)
            pClone->Delete();
    }
    for (CWeekDay* pDay : pOther->m_WeekDays) {
        auto* pClone = pDay ? dynamic_cast<CWeekDay*>(pDay->CloneObject(GetPOM())) : nullptr;
        if (!pClone)
            continue;
        pClone->SetOwner(this);
        m_WeekDays.push_back(pClone);
    }
}

void CCalendar::SetName(CString name)
{
    if (name == m_strName)
        return;
    CPersistentObject::SetDirty();
    m_strName = name;
}

void CCalendar::SetPmDirty()
{
    if (auto* pEngine = dynamic_cast<IPlanEngine*>(GetPOM()))
        pEngine->SetNeedUpdate();
    m_WorkWeekTotal = 0;
    CPersistentObject::SetDirty();
}

void CCalendar::SetBaseCalendar(CCalendar* pBase)
{
    if (pBase == m_pBaseCalendar)
        return;
    SetPmDirty();
    // Listening to the base is what clears the pointer when the base goes away.
    if (m_pBaseCalendar)
        m_pBaseCalendar->RemoveListener(this);
    m_pBaseCalendar = pBase;
    if (m_pBaseCalendar)
        m_pBaseCalendar->AddListener(this);
}

WorkingTimeType CCalendar::GetWorkingTimeType(CTimeTask date)
{
    return m_ExceptionDays.count(date.GetTotalDays()) ? WTT_EXCEPTION_DAY : WTT_WORK_WEEK;
}

CWeekDay* CCalendar::GetDay(CTimeTask date)
{
    return DayAt(date.GetTime());
}

CWeekDay* CCalendar::DayAt(double time)
{
    if (!m_ExceptionDays.empty()) {
        auto it = m_ExceptionDays.find(DayNumber(time));
        if (it != m_ExceptionDays.end())
            return it->second;
    }
    if (m_pBaseCalendar) {
        if (s_nGetDayDepth >= kMaxBaseDepth)
            return nullptr;
        CDepthGuard guard;
        return m_pBaseCalendar->DayAt(time);
    }
    return GetDefaultDay(static_cast<DayType>(WeekdayOf(time)));
}

CWeekDay* CCalendar::GetDefaultDay(DayType type)
{
    const size_t index = type < DT_MONDAY || type > DT_SUNDAY ? 0 : static_cast<size_t>(type);
    return index < m_WeekDays.size() ? m_WeekDays[index] : nullptr;
}

bool CCalendar::AddDay(CWeekDay* pDay)
{
    if (!pDay)
        return false;
    const double key = pDay->GetMapKey();
    if (key == 0 || m_ExceptionDays.count(key))
        return false;
    SetPmDirty();
    pDay->SetOwner(this);
    pDay->SetDayType(DT_EXCEPTION);
    m_ExceptionDays.emplace(key, pDay);
    return true;
}

bool CCalendar::IsWorkingDay(CTimeTask date)
{
    return IsWorkingDayAt(date.GetTime());
}

bool CCalendar::IsWorkingDayAt(double time)
{
    CWeekDay* pDay = DayAt(time);
    return pDay && pDay->IsWorkingDay();
}

bool CCalendar::RemoveChild(CChild* pChild)
{
    auto day = std::find(m_WeekDays.begin(), m_WeekDays.end(), pChild);
    if (day != m_WeekDays.end()) {
        SetPmDirty();
        m_WeekDays.erase(day);
        return true;
    }
    for (auto it = m_ExceptionDays.begin(); it != m_ExceptionDays.end(); ++it) {
        if (static_cast<CChild*>(it->second) == pChild) {
            SetPmDirty();
            m_ExceptionDays.erase(it);
            return true;
        }
    }
    return false;
}

void CCalendar::DeleteDays()
{
    m_WeekDays.DeleteAll();
    CExceptionDayMap days;
    days.swap(m_ExceptionDays); // deletions may reach back into the map
    for (auto& [key, pDay] : days) {
        if (!pDay)
            continue;
        pDay->ClearOwner();
        pDay->Delete();
    }
}

void CCalendar::DeleteAllChildren()
{
    CPersistentObject::SetDirty();
    DeleteDays();
}

int CCalendar::RemoveProvider(IListenerProvider* pProvider)
{
    if (!pProvider || pProvider != static_cast<IListenerProvider*>(m_pBaseCalendar))
        return 0;
    m_pBaseCalendar->CPersistentObject::SetDirty();
    CPersistentObject::SetDirty();
    m_pBaseCalendar = nullptr;
    return 1;
}

void CCalendar::Destroy()
{
    ndbase::internal::CWorkWeekScope::Forget(this);
    // The base must not later tell a deleted calendar that it goes away.
    if (m_pBaseCalendar)
        m_pBaseCalendar->RemoveListener(this);
    COwner::Destroy();
    CListenerProviderT<CChild>::Destroy();
}

bool CCalendar::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("Name", m_strName.GetString());
    pStorage->SaveObjectRef("BaseCalendar", m_pBaseCalendar, false);
    m_WeekDays.Save(pStorage, "WeekDays", bDeep);
    m_ExceptionDays.Save(pStorage, "ExceptionDays", bDeep);
    return CListenerProviderT<CChild>::Save(pStorage, bDeep);
}

bool CCalendar::Load(CStorage* pStorage)
{
    CString name;
    if (pStorage->Load("Name", name))
        m_strName = name;
    m_pBaseCalendar = dynamic_cast<CCalendar*>(pStorage->LoadObjectRef("BaseCalendar"));
    if (m_pBaseCalendar == this)
        m_pBaseCalendar = nullptr;
    if (m_pBaseCalendar)
        m_pBaseCalendar->AddListener(this);
    auto* pSelf = static_cast<CPersistentObject*>(this);
    m_WeekDays.Load(pStorage, "WeekDays");
    ndbase::internal::KeepOwnChildren(pStorage, m_WeekDays, pSelf);
    m_ExceptionDays.Load(pStorage, "ExceptionDays");
    ndbase::internal::KeepOwnChildren(
        pStorage, m_ExceptionDays, pSelf,
        [](const auto& entry) -> CPersistentObject* { return entry.second; });
    m_WorkWeekTotal = 0;
    return CListenerProviderT<CChild>::Load(pStorage);
}

void CCalendar::UpdateWorkWeek()
{
    double total = 0;
    for (int type = DT_MONDAY; type <= DT_SUNDAY; ++type) {
        if (CWeekDay* pDay = GetWorkWeekDay(type, 0))
            total += pDay->GetDuration();
    }
    m_WorkWeekTotal = total;
}

// A calendar made on a base calendar has no week days of its own and works the base's week.
CWeekDay* CCalendar::GetWorkWeekDay(int type, int depth)
{
    if (!m_WeekDays.empty() || !m_pBaseCalendar)
        return static_cast<size_t>(type) < m_WeekDays.size() ? m_WeekDays[type] : nullptr;
    if (depth >= kMaxBaseDepth)
        return nullptr;
    return m_pBaseCalendar->GetWorkWeekDay(type, depth + 1);
}

bool CCalendar::HasWorkWeek()
{
    // Summed on every call (seven cached day totals), so that a changed week day counts at
    // once even though it does not reach the calendar; within a plan, once.
    if (const auto* pEntry = WorkWeekScopeLookup::Find(this)) {
        m_WorkWeekTotal = pEntry->total;
        return m_WorkWeekTotal != 0;
    }
    UpdateWorkWeek();
    ndbase::internal::CWorkWeekScope::Keep(this, m_WorkWeekTotal);
    return m_WorkWeekTotal != 0;
}

double CCalendar::PositionAt(double time, InitType init)
{
    if (init != IT_END_OF_WORK && init != IT_START_OF_WORK)
        return time;
    CWeekDay* pDay = DayAt(time);
    if (!pDay)
        return time;
    return Midnight(time) + (init == IT_END_OF_WORK ? EndOfWork(pDay) : StartOfWork(pDay));
}

CTimeTask CCalendar::GetNextWorkingDay(CTimeTask date, bool bBackwards, InitType init)
{
    if (!HasWorkWeek() || !std::isfinite(date.GetTime()))
        return date;
    return CTimeTask(NextWorkingDayAt(date.GetTime(), bBackwards, init));
}

double CCalendar::NextWorkingDayAt(double time, bool bBackwards, InitType init)
{
    return NextWorkingDay([this](double day) { return DayAt(day); }, time, bBackwards, init);
}

CTimeTask CCalendar::FindNearestWorkingDay(CTimeTask date, bool bBackwards, InitType init)
{
    if (!HasWorkWeek() || !std::isfinite(date.GetTime()))
        return date;
    double day = date.GetTime();
    while (!IsWorkingDayAt(day)) {
        day += bBackwards ? -kCalendarDay : kCalendarDay;
        if (day < CTimeTask::kMinimum || day > CTimeTask::kMaximum)
            return date;
    }
    if (DayNumber(day) == DayNumber(date)) {
        CWeekDay* pDay = DayAt(day);
        const double timeOfDay = TimeOfDay(date);
        const double startOfWork = StartOfWork(pDay);
        const double endOfWork = EndOfWork(pDay);
        if (bBackwards && init == IT_START_OF_WORK && timeOfDay >= endOfWork)
            return GetNextWorkingDay(date, false, IT_START_OF_WORK);
        if (bBackwards && init == IT_END_OF_WORK && timeOfDay <= startOfWork)
            return GetNextWorkingDay(date, true, IT_END_OF_WORK);
        if (!bBackwards && init == IT_START_OF_WORK && timeOfDay >= endOfWork)
            return GetNextWorkingDay(date, false, IT_START_OF_WORK);
    }
    return CTimeTask(PositionAt(day, init));
}

CTimeTask CCalendar::GetFinishDate(double start, CTimeSpanTask span, bool bElapsed)
{
    // Each date is made where it is returned: a plan asks this several times per task.
    if (span == 0 || !(FindKeptTotal(this, m_WorkWeekTotal) ? m_WorkWeekTotal != 0 : HasWorkWeek()))
        return CTimeTask(start);
    if (bElapsed)
        return CTimeTask(start + span.GetSpan());
    if (span < 0)
        return Walk(CTimeTask(start), -span, true, false);
    return Walk(CTimeTask(start), span, false, false);
}

CTimeTask CCalendar::GetStartDate(double finish, CTimeSpanTask span, bool bElapsed)
{
    if (span == 0 || !(FindKeptTotal(this, m_WorkWeekTotal) ? m_WorkWeekTotal != 0 : HasWorkWeek()))
        return CTimeTask(finish);
    if (bElapsed)
        return CTimeTask(finish - span.GetSpan());
    if (span < 0)
        return Walk(CTimeTask(finish), -span, false, true);
    return Walk(CTimeTask(finish), span, true, true);
}

CTimeTask CCalendar::Walk(CTimeTask time, double span, bool bBackwards, bool bStartDate)
{
    if (!std::isfinite(time.GetTime()) || !std::isfinite(span))
        return time;
    const InitType next = bBackwards ? IT_END_OF_WORK : IT_START_OF_WORK;
    PlainWeek* pKept = KeptWeek(this);
    // The calendar does not change while its week is kept, so the same walk ends where it did.
    PlainWeek::LastWalk* pLast =
        pKept ? &pKept->lastWalks[(bBackwards ? 2 : 0) + (bStartDate ? 1 : 0)] : nullptr;
    if (pLast && pLast->bKnown && SameBits(pLast->time, time.GetTime())
        && SameBits(pLast->span, span))
        return CTimeTask(pLast->result);
    const double askedTime = time.GetTime();
    const double askedSpan = span;
    if (const PlainWeek* pWeek = PlainWeekOf(this, pKept)) {
        double found = 0;
        auto duration = [this, bBackwards](CTimeTask& at, double& days) {
            return GetDuration(at, days, bBackwards);
        };
        if (PlainWeekWalk(*pWeek, askedTime, span, bBackwards, bStartDate,
                          WorkingMinutesPerDay(this, pKept), duration, found)) {
            *pLast = {true, askedTime, askedSpan, found};
            return CTimeTask(found);
        }
    }
    // The same walk through the calendar's own days or through its plain week.
    auto walk = [&](auto& src) -> CTimeTask {
        double at = time.GetTime();

        // The first day: a date that is not where work begins (forwards) or ends (backwards)
        // uses up its own day first.
        if (auto pDay = src.At(at)) {
            const double timeOfDay = at - Midnight(at);
            if (!bBackwards && timeOfDay != StartOfWork(pDay)) {
                span = AddDayWork(pDay, at, span);
                if (span > 0)
                    at = src.Next(at, false, next);
            } else if (bBackwards && timeOfDay != EndOfWork(pDay)) {
                span = SubtractDayWork(pDay, at, span);
                if (span > 0)
                    at = src.Next(at, true, next);
            }
        }

        // Whole days, estimated from the working minutes per day with one day kept in hand.
        double days = 0;
        const int perDay = WorkingMinutesPerDay(this, pKept);
        if (perDay != 0)
            days = Floor(Floor(span / 60) / perDay) - 1;
        if (days > 0) {
            const double daysBefore = days;
            CTimeTask afterWeeks(at);
            const double weeks = GetDuration(afterWeeks, days, bBackwards);
            if (span > weeks) {
                span -= weeks;
                at = afterWeeks.GetTime();
            } else {
                days = daysBefore;
            }
            while (days > 0) {
                if (auto pDay = src.At(at)) {
                    if (IsWorking(pDay))
                        days -= 1;
                    const double dayWork = DayDuration(pDay);
                    if (span < dayWork)
                        break;
                    span -= dayWork;
                }
                at += bBackwards ? -kCalendarDay : kCalendarDay;
                if (!bBackwards && at > CTimeTask::kMaximum)
                    return CTimeTask(CTimeTask::kMaximum);
                if (bBackwards && at < CTimeTask::kMinimum)
                    return CTimeTask(CTimeTask::kMinimum);
            }
        }

        // How many whole weeks, each of `weekWork`, may be taken at once from `at`; 0 where the
        // weeks may differ.
        auto takeableWeeks = [this](double at, double left, double weekWork, bool bBack) -> double {
            // Walking whole weeks repeats the same steps only where every date answers from the
            // same week day: no base calendar, no exception day on the way, all within the range.
            if (m_pBaseCalendar || !(weekWork > 0) || !(left < 4e15) || !std::isfinite(at))
                return 0;
            // Whole seconds at every step keep the sums exact, so k weeks at once leave the same
            // span as k weeks one period after another.
            for (int type = DT_MONDAY; type <= DT_SUNDAY; ++type) {
                CWeekDay* pDay = GetDefaultDay(static_cast<DayType>(type));
                if (!pDay)
                    continue;
                for (CWorkingTime* pPeriod : pDay->GetWorkingTimes()) {
                    const double start = pPeriod->GetStartTime().GetTime();
                    const double end = pPeriod->GetEndTime().GetTime();
                    if (start != std::trunc(start) || end != std::trunc(end))
                        return 0;
                }
            }
            if (weekWork != std::trunc(weekWork) || at != std::trunc(at))
                return 0;
            // A week kept in hand, and at least a minute left after the weeks taken, so that the
            // walk goes on through all of them as it would have step by step.
            double weeks = std::floor((left - 60) / weekWork) - 1;
            while (weeks >= 1 && left - weeks * weekWork < 60)
                weeks -= 1;
            if (weeks < 1)
                return 0;
            const double target = bBack ? at - weeks * kWeek : at + weeks * kWeek;
            const double low = std::min(at, target) - 8 * kCalendarDay;
            const double high = std::max(at, target) + 8 * kCalendarDay;
            if (low < CTimeTask::kMinimum || high > CTimeTask::kMaximum)
                return 0;
            if (!m_ExceptionDays.empty()) {
                auto it = m_ExceptionDays.lower_bound(DayNumber(low));
                if (it != m_ExceptionDays.end() && it->first <= DayNumber(high))
                    return 0;
            }
            return weeks;
        };
        // The rest, period by period; less than a minute is dropped. A long span (a slack of
        // months) repeats the same week over and over: once one week has been walked from the
        // start (or end) of a working day to the same point a week on, the whole weeks that
        // follow are taken at once where they are sure to be the same.
        const double weekStep = bBackwards ? -kWeek : kWeek;
        double anchorTime = 0;
        double anchorSpan = 0;
        bool bAnchored = false;
        bool bWeeksTaken = false;
        auto takeWholeWeeks = [&] {
            const double weekWork = anchorSpan - span;
            const double weeks = takeableWeeks(at, span, weekWork, bBackwards);
            if (weeks < 1)
                return;
            span -= weeks * weekWork;
            at += weeks * weekStep;
        };
        // A whole minute left: span / 60 >= 1 says what std::floor(span / 60) > 0 says, NaN
        // included, without rounding on every step.
        while (span / 60 >= 1) {
            auto pDay = src.At(at);
            if (!pDay)
                break;
            span = bBackwards ? SubtractDayWork(pDay, at, span) : AddDayWork(pDay, at, span);
            const bool bMore = bStartDate ? span / 60 >= 1 : span > 0;
            if (bMore) {
                // At the end of the range the next working day is the limit itself, which may lie
                // behind the time reached: the walk stops there instead of reusing the last day.
                const double following = src.Next(at, bBackwards, next);
                if (bBackwards ? following >= at : following <= at)
                    break;
                at = following;
                if (bWeeksTaken)
                    continue;
                if (!bAnchored) {
                    bAnchored = true;
                    anchorTime = following;
                    anchorSpan = span;
                } else if (following == anchorTime + weekStep) {
                    bWeeksTaken = true;
                    takeWholeWeeks();
                } else if (bBackwards ? following < anchorTime + weekStep
                                      : following > anchorTime + weekStep) {
                    bWeeksTaken = true; // no working day a week on
                }
            }
        }
        return CTimeTask(at);
    };
    const CTimeTask result = OverDays(
        this, pKept, [this](double time) { return DayAt(time); },
        [this](double time, bool bBack, InitType init) {
            return NextWorkingDayAt(time, bBack, init);
        },
        walk);
    if (pLast)
        *pLast = {true, askedTime, askedSpan, result.GetTime()};
    return result;
}

double CCalendar::GetDuration(CTimeTask& time, double& days, bool bBackwards)
{
    if (!(FindKeptTotal(this, m_WorkWeekTotal) ? m_WorkWeekTotal != 0 : HasWorkWeek())
        || !(days >= 7))
        return 0;
    // The exception days of a base calendar are not in this calendar's map, so a calendar
    // that works its base's week walks its days one by one.
    if (m_WeekDays.empty() && m_pBaseCalendar)
        return 0;
    const double weeks = std::floor(days / 7);
    const double length = weeks * kWeek;
    const double from = bBackwards ? time.GetTime() - length : time.GetTime();
    const double to = Midnight(from + length);
    double result = weeks * m_WorkWeekTotal;
    for (auto& [key, pDay] : m_ExceptionDays) {
        if (!pDay)
            continue;
        const double date = pDay->GetTime();
        if (date < from)
            continue;
        if (date >= to)
            break;
        if (CWeekDay* pUsual = GetDefaultDay(static_cast<DayType>(pDay->GetWeekday())))
            result -= pUsual->GetDuration();
        result += pDay->GetDuration();
    }
    days -= 7 * weeks;
    time += bBackwards ? -length : length;
    return result;
}

CTimeSpanTask CCalendar::GetWorkingTime(CTimeTask start, CTimeSpanTask span)
{
    if (!(span > 0) || !std::isfinite(start.GetTime())
        || !(FindKeptTotal(this, m_WorkWeekTotal) ? m_WorkWeekTotal != 0 : HasWorkWeek()))
        return CTimeSpanTask();
    PlainWeek* pKept = KeptWeek(this);
    // A slack of months would be summed day by day.
    if (const PlainWeek* pWeek = PlainWeekOf(this, pKept)) {
        double total = 0;
        if (PlainWorkingTime(*pWeek, m_WorkWeekTotal, start.GetTime(), span, total))
            return CTimeSpanTask(total);
    }
    // Plain seconds: this runs for every task's slack in both passes of a plan.
    auto sum = [&](auto& src) -> double {
        double at = start.GetTime();
        double left = span;
        double end = at + left;
        if (end > CTimeTask::kMaximum) {
            end = CTimeTask::kMaximum;
            left = end - at;
        }
        double total = 0;
        bool bFirst = true;
        for (;;) {
            if (auto pDay = src.At(at)) {
                if (bFirst || left < kCalendarDay)
                    total += DayWorkingTime(pDay, at, left);
                else
                    total += DayDuration(pDay);
            }
            const double previous = at;
            at = src.Next(at, false, IT_START_OF_WORK);
            if (at <= CTimeTask::kMinimum || at >= CTimeTask::kMaximum)
                return total;
            left -= std::fabs(at - previous);
            if (bFirst) {
                double days = CTimeSpanTask(left).GetDays() - 1;
                const double daysBefore = days;
                CTimeTask afterWeeks(at);
                total += GetDuration(afterWeeks, days, false);
                at = afterWeeks.GetTime();
                left -= (daysBefore - days) * kCalendarDay;
            }
            bFirst = false;
            if (at > end || left <= 0)
                return total;
        }
    };
    return OverDays(
        this, pKept, [this](double time) { return DayAt(time); },
        [this](double time, bool bBack, InitType init) {
            return NextWorkingDayAt(time, bBack, init);
        },
        sum);
}

bool CCalendar::HasWorkingTime(CTimeTask start, CTimeSpanTask span)
{
    if (!HasWorkWeek() || !std::isfinite(start.GetTime()))
        return false;
    const double end = start.GetTime() + span;
    int nDaysPast = 0;
    for (;;) {
        CWeekDay* pDay = DayAt(start.GetTime());
        if (pDay && pDay->IsWorkingDay()
            && pDay->GetWorkingTime(start, CTimeSpanTask(end - start.GetTime())) != 0)
            return true;
        const double previous = start.GetTime();
        start.SetTime(NextWorkingDayAt(start.GetTime(), false, IT_START_OF_WORK));
        // At the end of the range the walk falls back to the limit. The work week goes on
        // beyond it, as DayAt answers, so the days after are looked at one by one: a week of
        // them decides. Stopping there would make the answer hang on the span's first day.
        if (start.GetTime() <= previous) {
            if (++nDaysPast > 7)
                return false;
            start.SetTime((DayNumber(previous) + 1) * kCalendarDay);
        }
        if (start.GetTime() >= end)
            return false;
    }
}

CTimeSpanTask CCalendar::GetTimeSpan(CTimeTask from, CTimeTask to)
{
    if (from.GetTime() >= to.GetTime())
        return CTimeSpanTask();
    return GetWorkingTime(from, to.GetTime() - from.GetTime());
}

namespace ndbase::internal {

CWorkWeekScope::CWorkWeekScope()
    : m_pOuter(t_pInnermostWeekScope)
{
    t_pInnermostWeekScope = this;
}

void CWorkWeekScope::Close()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    if (t_pInnermostWeekScope == this)
        t_pInnermostWeekScope = m_pOuter;
}

void CWorkWeekScope::Keep(const CCalendar* pCalendar, double total)
{
    CWorkWeekScope* pScope = t_pInnermostWeekScope;
    if (pScope && pScope->m_nEntries < kEntries)
        pScope->m_entries[pScope->m_nEntries++] = {pCalendar, total, PlainWeek()};
}

void CWorkWeekScope::Forget(const CCalendar* pCalendar)
{
    for (CWorkWeekScope* pScope = t_pInnermostWeekScope; pScope; pScope = pScope->m_pOuter) {
        for (std::size_t i = 0; i < pScope->m_nEntries;) {
            if (pScope->m_entries[i].pCalendar == pCalendar)
                pScope->m_entries[i] = pScope->m_entries[--pScope->m_nEntries];
            else
                ++i;
        }
    }
}

} // namespace ndbase::internal
