#pragma once

#include <px8impexp_export.h>

/// A node of a polygon or path: its point and the control points of its two segments.
class PX8IMPEXP_EXPORT CPolygonNode
{
public:
    CPolygonNode() = default;
    CPolygonNode(double x, double y, bool bSymmetric = false, bool bBezierNext = false)
        : m_x(x)
        , m_y(y)
        , m_bSymmetric(bSymmetric)
        , m_bBezierNext(bBezierNext)
    {}

    double m_x = 0;
    double m_y = 0;
    /// The control points are kept mirror images through the point.
    bool m_bSymmetric = false;
    /// The segment to the next node is a cubic Bezier.
    bool m_bBezierNext = false;
    double m_cpNextX = 0;
    double m_cpNextY = 0;
    double m_cpPrevX = 0;
    double m_cpPrevY = 0;
};
