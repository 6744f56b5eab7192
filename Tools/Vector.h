#pragma once

#include <gdiplustypes.h>
#include <tools_export.h>

/// A 2-D vector for arrow heads and offsets of connection lines.
class TOOLS_EXPORT CVector
{
public:
    CVector(float x, float y);
    explicit CVector(Gdiplus::PointF p);
    explicit CVector(Gdiplus::Point p);
    CVector(const CVector& other) = default;
    ~CVector() {}

    void operator=(const CVector& other);

    /// Slightly below the float nearest to pi, so that a half turn is two whole quarter turns.
    static float GetPI();

    float GetLength() const;
    /// The zero vector stays zero.
    void MakeUnitVector();
    /// Turns by whole quarter turns only; a remainder below a quarter turn is dropped.
    void Rotate(float angle);

    CVector operator*(const float& f) const;
    CVector operator*(const int& n) const;
    /// The point p moved by this vector.
    Gdiplus::PointF operator+(const Gdiplus::PointF& p) const;
    /// This vector minus the point p.
    Gdiplus::PointF operator-(const Gdiplus::PointF& p) const;

    float x;
    float y;
};
