#pragma once

#include <px8impexp_export.h>

class CMatrix4;

/// A point or direction in space, in doubles; transition effects turn pages with it.
class PX8IMPEXP_EXPORT CVector3D
{
public:
    CVector3D() = default;
    CVector3D(double x, double y, double z)
        : x(x)
        , y(y)
        , z(z)
    {}

    void Set(double newX, double newY, double newZ);
    double Dot(const CVector3D& w) const { return x * w.x + y * w.y + z * w.z; }
    double Length() const;
    /// 0, leaving the vector, when it has no length.
    int Normalize();
    /// Nothing changes for a vector without length.
    void SetLength(double length);
    CVector3D operator+(const CVector3D& w) const { return {x + w.x, y + w.y, z + w.z}; }
    CVector3D operator-(const CVector3D& w) const { return {x - w.x, y - w.y, z - w.z}; }
    CVector3D& operator+=(const CVector3D& w);
    CVector3D& operator-=(const CVector3D& w);
    CVector3D Cross(const CVector3D& w) const;
    void CrossInPlace(const CVector3D& w) { *this = Cross(w); }
    CVector3D operator*(double f) const { return {x * f, y * f, z * f}; }
    CVector3D& operator*=(double f);
    bool operator==(const CVector3D& w) const { return x == w.x && y == w.y && z == w.z; }
    /// The row vector times the matrix's upper-left 3 x 3 part.
    void Transform(const CMatrix4& matrix);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
