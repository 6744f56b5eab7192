#pragma once

#include <afx.h>
#include <gdiplus.h>

#include <memory>

class CGanttTimeScale;

/// One row of the Gantt chart's header: steps of one unit, each cell labelled and shaded by
/// whether the project calendar has working time in it.
class CGanttTier
{
public:
    explicit CGanttTier(CGanttTimeScale* pTimeScale);
    virtual ~CGanttTier();

    /// Draws the row's cells from the view start to the chart's right edge; needs the document's
    /// project calendar.
    void Draw(Gdiplus::Graphics& graphics, bool bBottomTier);

    std::unique_ptr<Gdiplus::StringFormat> m_pFormat;
    std::unique_ptr<Gdiplus::Font> m_pFont;
    std::unique_ptr<Gdiplus::Brush> m_pWorkingBrush;
    std::unique_ptr<Gdiplus::Brush> m_pNonWorkingBrush;
    Gdiplus::Color m_WorkingTextColor{0xFFFFFFFF};
    Gdiplus::Color m_NonWorkingTextColor{0xFFFFFFFF};
    Gdiplus::Rect m_Rect;
    CString m_strUnit = "1D";
    CGanttTimeScale* m_pTimeScale;
    CString m_strLabelPattern;
};
