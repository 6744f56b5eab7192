#pragma once

#include <NdBase/TimeTask.h>

/// What the month grid tells the dialog that holds it.
class CCalendarDlgInterface
{
public:
    virtual ~CCalendarDlgInterface() = default;
    /// The mouse button went up after a selection.
    virtual void OnSelectionDone() = 0;
    /// The mouse button went down in the grid.
    virtual void OnSelectionStart() = 0;
    /// `month`: the first day of the month now shown.
    virtual void OnMonthChanged(CTimeTask month) = 0;
};
