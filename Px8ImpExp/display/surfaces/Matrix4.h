#pragma once

#include <px8impexp_export.h>

/// A 4 x 4 matrix of floats for the geometry of transition effects. Row vectors: a point is a
/// row multiplied from the left, the translation sits in the last row.
class PX8IMPEXP_EXPORT CMatrix4
{
public:
    CMatrix4() { Identity(); }

    void Set(const float values[16]);
    void Identity();
    void Add(const CMatrix4& other, CMatrix4& result) const;
    void Add(const CMatrix4& other) { Add(other, *this); }
    void Subtract(const CMatrix4& other, CMatrix4& result) const;
    void Subtract(const CMatrix4& other) { Subtract(other, *this); }
    /// result := this x other.
    void Multiply(const CMatrix4& other, CMatrix4& result) const;
    /// this := this x other.
    void Multiply(const CMatrix4& other);
    /// The identity with the last row (tx, ty, tz, 1).
    void Translate(float tx, float ty, float tz);
    /// this := this x diag(sx, sy, sz, 1).
    void Scale(float sx, float sy, float sz);
    /// Rotations about x, then y, then z (radians), each multiplied from the right and only when
    /// its angle is not 0.
    void Rotate(float ax, float ay, float az);

    float m[4][4];
};
