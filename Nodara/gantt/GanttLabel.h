#pragma once

#include <afx.h>

class CGanttUnit;

/// One label format of a time-scale unit: "pattern#width#sample" in the GanttTime file.
class CGanttLabel
{
public:
    CString m_strKey;
    CString m_strPattern;
    CString m_strSample;
    int m_nWidth = 0;              // pixels of one step carrying this label
    CGanttUnit* m_pUnit = nullptr; // the unit that owns this label
};
