/*
 * Spatial counterpart of the plane vector, working in place except for Cross, which returns a new
 * vector. Length feeds Normalize and SetLength, and Transform stores its result through Set.
 */
#include "Vector3D.h"

#include "Matrix4.h"

#include <cmath>

void CVector3D::Set(double newX, double newY, double newZ)
{
    x = newX;
    y = newY;
    z = newZ;
}

double CVector3D::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

int CVector3D::Normalize()
{
    const double length = Length();
    if (length == 0.0)
        return 0;
    *this *= 1.0 / length;
    return 1;
}

void CVector3D::SetLength(double length)
{
    const double current = Length();
    if (current != 0.0)
        *this *= length / current;
}

CVector3D& CVector3D::operator+=(const CVector3D& w)
{
    x += w.x;
    y += w.y;
    z += w.z;
    return *this;
}

CVector3D& CVector3D::operator-=(const CVector3D& w)
{
    x -= w.x;
    y -= w.y;
    z -= w.z;
    return *this;
}

CVector3D CVector3D::Cross(const CVector3D& w) const
{
    // Order matters: (1,0,0) with (0,1,0) gives (0,0,1), and swapping the operands negates it.
    return {y * w.z - z * w.y, z * w.x - x * w.z, x * w.y - y * w.x};
}

CVector3D& CVector3D::operator*=(double f)
{
    x *= f;
    y *= f;
    z *= f;
    return *this;
}

void CVector3D::Transform(const CMatrix4& matrix)
{
    const auto& m = matrix.m;
    // The vector is a row multiplied from the left. Only the first three rows and columns are
    // read, so a translation in row 3 has no effect.
    const double newX = x * m[0][0] + y * m[1][0] + z * m[2][0];
    const double newY = x * m[0][1] + y * m[1][1] + z * m[2][1];
    const double newZ = x * m[0][2] + y * m[1][2] + z * m[2][2];
    Set(newX, newY, newZ);
}
