#pragma once

// Stepping, snapping and labelling of task times by the Gantt time scale's unit texts: an
// optional count followed by MIN, H, D, W, M or Y ("15MIN", "1W", "3M").

#include <NdBase/TimeTask.h>

#include <afx.h>

/// Moves the time back to the start of its step; seconds always become 0. A count below 1
/// steps by 1.
void SnapTimeToUnitStep(CTimeTask& time, const CString& unit);
/// One step later (a negative count steps back); months and years keep the day, which runs on
/// into the next month when the new month is shorter. Without a unit word: the time value 0.
CTimeTask AddUnitSteps(const CTimeTask& time, CString unit);
/// Seconds in one step; months count 30 days and years 365, or 0 when only exact units count.
double GetUnitSeconds(const CString& unit, bool bExactOnly);
/// Base units ("MIN" or "D") in one step; with a reference time, months and years count the
/// real days from it. 10 for a combination that has no count.
int CountBaseUnits(const CString& step, const CString& base, const CTimeTask* pReference = nullptr);
/// "MIN" when either unit is finer than a day, else "D".
CString GetCommonUnitGranularity(const CString& a, const CString& b);
/// Monday-based weeks from the week of a to the week of b (0 within one week); -1 when b lies
/// in an earlier year than a.
int CountWeeksBetween(const CTimeTask& a, const CTimeTask& b);
/// The label of the step at t of a chart whose range runs from rangeStart to rangeEnd.
CString FormatTierLabel(const CTimeTask& t, const CTimeTask& rangeStart, const CTimeTask& rangeEnd,
                        const CString& pattern);
/// The label of t in a range from 1990 to 2050.
CString FormatTierLabelSample(const CTimeTask& t, const CString& pattern);
/// The user locale's month names of month 1 .. 12; empty for other numbers.
CString GetMonthName(int month);
CString GetMonthAbbreviation(int month);
/// The week number that the time's own "%W" format gives.
int GetWeekOfYear(const CTimeTask& t);
/// The date part of t in the user's locale.
CString FormatDateOnly(const CTimeTask& t);
