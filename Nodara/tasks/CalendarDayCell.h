#pragma once

#include <afxstr.h>

/// One cell of the calendar month grid: a weekday header (weekday 0 = Monday to 6) or a day
/// (weekday -1). Owned by the grid and replaced on every rebuild.
struct CCalendarDayCell
{
    bool selected = false;
    bool highlighted = false;
    bool sameAsDefault = true;
    bool otherMonth = false;
    bool working = true;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// A header stands for its weekday's date in the first week shown.
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = -1;
    CString text;

    bool IsHeader() const { return weekday >= 0; }
    bool Contains(int px, int py) const
    {
        return x <= px && px < x + width && y <= py && py < y + height;
    }
};
