#pragma once

#include <afxwin.h>

#include <vector>

class CNode;

/// A map's Gantt chart and its task list as printing draws them, so that printing knows
/// neither view's class.
class IPrintableGantt
{
public:
    /// Whether the task list is shown beside the chart.
    virtual bool HasTaskList() const = 0;
    /// The task list's printed extent, its cells laid a pixel apart; empty without one.
    virtual CSize GetTaskListExtent() const = 0;
    /// Prints the whole task list into the DC in its mapping; nothing without one.
    virtual void PrintTaskList(CDC* pDC) = 0;
    /// The whole chart's width; the header's height; one row's height.
    virtual int GetChartWidth() = 0;
    virtual int GetHeaderHeight() const = 0;
    virtual int GetRowHeight() const = 0;
    virtual const std::vector<CNode*>& GetRows() const = 0;
    /// Draws the whole chart into the DC at the page scale; pSize (may be null) gets the
    /// extent drawn.
    virtual void DrawChartTo(CDC* pDC, CSize* pSize, float fPageScale) = 0;

protected:
    ~IPrintableGantt() = default;
};
