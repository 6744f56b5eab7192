#pragma once

#include <gdiplustypes.h>
#include <tools_export.h>

/// The straight line A*x + B*y + C = 0 in integer coordinates.
class TOOLS_EXPORT CLine
{
public:
    CLine(Gdiplus::Point p1, Gdiplus::Point p2);
    /// The line through p with direction (dx, dy); the coefficients are truncated toward zero.
    CLine(Gdiplus::Point p, double dx, double dy);
    CLine(const CLine&) = default;
    CLine& operator=(const CLine&) = default;
    virtual ~CLine() = default;

    /// points needs room for four; returns how many were written (a corner counts twice).
    virtual int Intersect(Gdiplus::Rect rect, Gdiplus::Point* points);
    /// False for parallel lines, with point left as it was.
    virtual bool Intersect(CLine other, Gdiplus::Point& point);
    virtual double Distance(Gdiplus::Point point);
    virtual int GetA() { return m_a; }
    virtual int GetB() { return m_b; }
    virtual int GetC() { return m_c; }

private:
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
    int m_a = 0;
    int m_b = 0;
    int m_c = 0;
};
