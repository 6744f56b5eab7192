#pragma once

#include <px8impexp_export.h>

/// A 4 x 4 single-precision matrix for the geometry of transition effects. A point is a row
/// that multiplies the matrix from the left, so a translation sits in the last row.
class PX8IMPEXP_EXPORT CMatrix4
{
public:
    CMatrix4() { SetIdentity(); }

    void Set(const float values[16]);
    void SetIdentity();
    CMatrix4 operator+(const CMatrix4& other) const;
    CMatrix4 operator-(const CMatrix4& other) const;
    CMatrix4& operator+=(const CMatrix4& other);
    CMatrix4& operator-=(const CMatrix4& other);
    CMatrix4 operator*(const CMatrix4& other) const;
    /// this := this x other.
    CMatrix4& operator*=(const CMatrix4& other);
    /// The identity with the last row (tx, ty, tz, 1).
    void SetTranslation(float tx, float ty, float tz);
    /// this := this x diag(sx, sy, sz, 1).
    void Scale(float sx, float sy, float sz);
    /// Turns about x, then y, then z (radians); an angle of 0 is left out.
    void Rotate(float ax, float ay, float az);

    float m[4][4];
};
