/*
 * Converts between times and pixels on a time line by one factor, pixels per time unit. The factor
 * is worked out anew from strip width and range at each conversion, so a changed minimum or
 * maximum takes effect at once. A 600 pixel strip over 300 units gives 2, and big ticks at least
 * 120 pixels wide then span at least 60 units.
 */
#include "TimeData.h"

CTimeData::CTimeData()
{
    InitializeTimeData(Gdiplus::RectF(), 0, 0);
}

CTimeData::CTimeData(const Gdiplus::RectF& rect, double minTime, double maxTime)
{
    InitializeTimeData(rect, minTime, maxTime);
}

void CTimeData::InitializeTimeData(const Gdiplus::RectF& rect, double minTime, double maxTime)
{
    m_TimeLineRect = rect;
    m_dMinTime = minTime;
    m_dMaxTime = maxTime;
    m_fResolution = 0;
    m_dBigTick = 0;
    m_dSmallTick = 0;
    m_nSmallTickCount = 0;
    m_dBigTickStartTime = 0;
    m_dLastTickTimeResolution = 0;
    // Widths set earlier are lost here, so the two width setters must be called after this.
    m_nMinBigTickPxWidth = 120;
    m_nMinSmallTickPxWidth = 10;
}

double CTimeData::GetTimeSpan()
{
    return m_dMaxTime - m_dMinTime;
}

float CTimeData::GetResolution()
{
    m_fResolution = static_cast<float>(GetTimeLineWidthPx() / GetTimeSpan());
    return m_fResolution;
}

float CTimeData::GetBigTickPixelWidth()
{
    return static_cast<float>(GetResolution() * m_dBigTick);
}

float CTimeData::GetXPosFromTime(double time, float x0)
{
    return static_cast<float>(GetResolution() * (time - m_dMinTime) + x0);
}

float CTimeData::GetTimeFromXPos(float x, float x0)
{
    return static_cast<float>((x - x0) / GetResolution() + m_dMinTime);
}

double CTimeData::GetBigTickMinTimeResolution()
{
    // Shared with the small tick variant: the field holds whichever was asked for last.
    m_dLastTickTimeResolution = m_nMinBigTickPxWidth / GetResolution();
    return m_dLastTickTimeResolution;
}

double CTimeData::GetSmallTickMinTimeResolution()
{
    m_dLastTickTimeResolution = m_nMinSmallTickPxWidth / GetResolution();
    return m_dLastTickTimeResolution;
}

double CTimeData::GetTimeSpanFromPixelWidth(long pixels)
{
    return pixels / GetResolution();
}

float CTimeData::GetPixelWidthFromTimeSpan(double span)
{
    return static_cast<float>(GetResolution() * span);
}
