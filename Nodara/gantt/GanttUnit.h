#pragma once

#include "gantt/GanttLabel.h"

#include <afx.h>

#include <memory>
#include <vector>

/// A time-scale unit of the GanttTime file with its labels, in file order.
class CGanttUnit
{
public:
    CString m_strId;
    CString m_strUnitLabel;
    CString m_strSpan;
    CString m_strBottomTiers;
    CString m_strDefBottomTier;
    CString m_strDefTopLabel;
    CString m_strDefBottomLabel;
    // Held by pointer: levels and the time scale keep pointers to labels while more are added.
    std::vector<std::unique_ptr<CGanttLabel>> m_labels;
};
