#pragma once

#include <gdiplus.h>
#include <ndbase_export.h>

/// Maps a time range onto a horizontal strip of pixels and keeps the ticks chosen for it.
/// Times are values of the document's scale; widths are pixels.
class NDBASE_EXPORT CTimeData
{
public:
    CTimeData();
    CTimeData(const Gdiplus::RectF& rect, double minTime, double maxTime);
    CTimeData(const CTimeData& other) = default;
    CTimeData& operator=(const CTimeData& other) = default;

    virtual void SetMinBigTickPxWidth(int width) { m_nMinBigTickPxWidth = width; }
    virtual void SetMinSmallTickPxWidth(int width) { m_nMinSmallTickPxWidth = width; }
    /// Stores strip and range and clears the ticks; the minimum widths go back to 120 and 10.
    virtual void InitializeTimeData(const Gdiplus::RectF& rect, double minTime, double maxTime);
    virtual float GetTimeLineWidthPx() { return m_TimeLineRect.Width; }
    virtual double GetTimeSpan();
    /// Pixels per time unit; a range of zero length gives no finite resolution.
    virtual float GetResolution();
    virtual float GetBigTickPixelWidth();
    virtual float GetXPosFromTime(double time, float x0);
    /// Single precision, like the positions it comes from.
    virtual float GetTimeFromXPos(float x, float x0);
    virtual double GetBigTickMinTimeResolution();
    virtual double GetSmallTickMinTimeResolution();
    virtual double GetTimeSpanFromPixelWidth(long pixels);
    virtual float GetPixelWidthFromTimeSpan(double span);

    int GetMinBigTickPxWidth() const { return m_nMinBigTickPxWidth; }
    int GetMinSmallTickPxWidth() const { return m_nMinSmallTickPxWidth; }
    void SetMinTime(double time) { m_dMinTime = time; }
    double GetMinTime() const { return m_dMinTime; }
    void SetMaxTime(double time) { m_dMaxTime = time; }
    double GetMaxTime() const { return m_dMaxTime; }
    void SetBigTick(double tick) { m_dBigTick = tick; }
    double GetBigTick() const { return m_dBigTick; }
    void SetSmallTick(double tick) { m_dSmallTick = tick; }
    double GetSmallTick() const { return m_dSmallTick; }
    void SetSmallTickCount(int count) { m_nSmallTickCount = count; }
    int GetSmallTickCount() const { return m_nSmallTickCount; }
    void SetBigTickStartTime(double time) { m_dBigTickStartTime = time; }
    double GetBigTickStartTime() const { return m_dBigTickStartTime; }
    const Gdiplus::RectF& GetTimeLineRectPx() const { return m_TimeLineRect; }
    float GetTimeLineHeight() const { return m_TimeLineRect.Height; }

protected:
    float m_fResolution = 0;
    double m_dBigTick = 0;
    double m_dSmallTick = 0;
    int m_nSmallTickCount = 0;
    double m_dMinTime = 0;
    double m_dMaxTime = 0;
    double m_dBigTickStartTime = 0;
    double m_dLastTickTimeResolution = 0;
    Gdiplus::RectF m_TimeLineRect;
    int m_nMinBigTickPxWidth = 120;
    int m_nMinSmallTickPxWidth = 10;
};
