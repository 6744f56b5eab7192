/*
 * Draws one header row as a run of labelled cells, each one unit step wide. Draw() begins at the
 * step containing the view start and walks forward by unit, asking the time scale for pixel
 * positions and the project calendar for the shading. The unit, label pattern, rectangle and
 * colours are set from outside by CGanttTimeScale, so they must be in place before drawing.
 */
#include "gantt/GanttTier.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "gantt/GanttTimeScale.h"
#include "tasks/TimeScaleUnits.h"

#include <NdBase/ProjectBase.h>

CGanttTier::CGanttTier(CGanttTimeScale* pTimeScale)
    : m_pFormat(std::make_unique<Gdiplus::StringFormat>())
    , m_pFont(std::make_unique<Gdiplus::Font>(u"arial", 9.0f, Gdiplus::FontStyleRegular,
                                              Gdiplus::UnitPixel))
    , m_pWorkingBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFFB4B4B4)))
    , m_pNonWorkingBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFFDCB4B4)))
    , m_pTimeScale(pTimeScale)
{}

CGanttTier::~CGanttTier() = default;

void CGanttTier::Draw(Gdiplus::Graphics& graphics, bool bBottomTier)
{
    CMindMapDoc* pDocument = m_pTimeScale->GetDocument();
    CProjectBase* pCalendar = pDocument ? pDocument->GetProject() : nullptr;
    if (!pCalendar)
        return;
    CGantView* pView = m_pTimeScale->GetView();
    const CTimeTask rangeStart = pView ? pView->GetProjectStart() : CTimeTask(0.0);
    const CTimeTask rangeEnd = pView ? pView->GetProjectEnd() : CTimeTask(0.0);

    CTimeTask t = m_pTimeScale->GetViewStart();
    // Snapping can put the first cell's start left of the chart; it is then drawn partly cut off.
    SnapTimeToUnitStep(t, m_strUnit);
    const Gdiplus::SolidBrush workingText(m_WorkingTextColor);
    const Gdiplus::SolidBrush nonWorkingText(m_NonWorkingTextColor);
    const Gdiplus::Pen separator(Gdiplus::Color(0xFFC6C3C6), 1.0f);
    bool bGradient = false;
    // A step too small for a pixel, or a unit that does not step at all, must still end.
    const int maxSteps = 4 * m_pTimeScale->GetChartWidth() + 16;
    // For a chart 800 pixels wide the limit is 3216 steps.
    for (int step = 0; step < maxSteps; ++step) {
        bool bVisible = false;
        const int x1 = m_pTimeScale->TimeToX(t, &bVisible);
        if (!bVisible)
            break;
        const CString label = FormatTierLabel(t, rangeStart, rangeEnd, m_strLabelPattern);
        const CTimeTask t2 = AddUnitSteps(t, m_strUnit);
        // A step that does not move time forward would repeat the same cell, so the row ends here.
        if (t2.GetTime() <= t.GetTime())
            break;
        const int x2 = m_pTimeScale->TimeToX(t2);
        // The extra pixel makes neighbours overlap: from x 10 to 29 the cell is 20 wide, and the
        // next cell with its separator covers the shared column.
        const Gdiplus::Rect cell(x1, m_Rect.Y, x2 - x1 + 1, m_Rect.Height);
        // The first cell decides for the whole row, so later cells of slightly different width do
        // not switch style.
        if (step == 0)
            bGradient = bBottomTier && cell.Width < 50;
        // The question covers the whole step, so a longer cell is shaded as working even if only
        // part of it has work.
        const bool bWorking =
            pCalendar->HasWorkingTime(t, CTimeSpanTask(t2.GetTime() - t.GetTime()));
        if (bGradient && bWorking) {
            // The brush is one pixel taller than the cell, so the gradient does not wrap round
            // inside it.
            const Gdiplus::LinearGradientBrush gradient(
                Gdiplus::Rect(cell.X, cell.Y, cell.Width, cell.Height + 1),
                Gdiplus::Color(0xFFFFFFFF), Gdiplus::Color(0xFFD9DADE),
                Gdiplus::LinearGradientModeVertical);
            graphics.FillRectangle(&gradient, cell);
        } else {
            graphics.FillRectangle(bWorking ? m_pWorkingBrush.get() : m_pNonWorkingBrush.get(),
                                   cell);
        }
        const CStringW text(label);
        const Gdiplus::RectF layout(static_cast<float>(cell.X), static_cast<float>(cell.Y),
                                    static_cast<float>(cell.Width - 1),
                                    static_cast<float>(cell.Height));
        graphics.DrawString(text.GetString(), text.GetLength(), m_pFont.get(), layout,
                            m_pFormat.get(), bWorking ? &workingText : &nonWorkingText);
        graphics.DrawLine(&separator, x1, m_Rect.Y, x1, m_Rect.Y + m_Rect.Height + 1);
        t = t2;
    }
}
