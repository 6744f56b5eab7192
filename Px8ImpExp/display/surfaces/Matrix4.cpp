/*
 * Builds and combines 4 x 4 transforms stored row by row. Scale and Rotate multiply the matrix
 * already held from the right, so their effect follows what is there, while Translate and Identity
 * overwrite it. A translation therefore has to be set first and is itself scaled or turned by
 * later calls.
 */
#include "Matrix4.h"

#include <cmath>

void CMatrix4::Set(const float values[16])
{
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = values[i];
}

void CMatrix4::Identity()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

void CMatrix4::Add(const CMatrix4& other, CMatrix4& result) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = m[r][c] + other.m[r][c];
}

void CMatrix4::Subtract(const CMatrix4& other, CMatrix4& result) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = m[r][c] - other.m[r][c];
}

void CMatrix4::Multiply(const CMatrix4& other, CMatrix4& result) const
{
    CMatrix4 product; // result may be this or other
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[r][k] * other.m[k][c];
            product.m[r][c] = sum;
        }
    result = product;
}

void CMatrix4::Multiply(const CMatrix4& other)
{
    Multiply(other, *this);
}

void CMatrix4::Translate(float tx, float ty, float tz)
{
    Identity();
    m[3][0] = tx;
    m[3][1] = ty;
    m[3][2] = tz;
}

void CMatrix4::Scale(float sx, float sy, float sz)
{
    // Starts as the identity, so only the diagonal needs setting; after Translate(1, 0, 0),
    // Scale(2, 1, 1) leaves 2 in m[3][0].
    CMatrix4 scale;
    scale.m[0][0] = sx;
    scale.m[1][1] = sy;
    scale.m[2][2] = sz;
    Multiply(scale);
}

void CMatrix4::Rotate(float ax, float ay, float az)
{
    if (ax != 0.0f) {
        CMatrix4 r;
        // The signs suit row vectors: a quarter turn about x takes (0, 1, 0) to row 1, which is
        // then (0, 0, 1).
        r.m[1][1] = std::cos(ax);
        r.m[1][2] = std::sin(ax);
        r.m[2][1] = -std::sin(ax);
        r.m[2][2] = std::cos(ax);
        Multiply(r);
    }
    if (ay != 0.0f) {
        CMatrix4 r;
        r.m[0][0] = std::cos(ay);
        r.m[0][2] = -std::sin(ay);
        r.m[2][0] = std::sin(ay);
        r.m[2][2] = std::cos(ay);
        Multiply(r);
    }
    if (az != 0.0f) {
        CMatrix4 r;
        r.m[0][0] = std::cos(az);
        r.m[0][1] = std::sin(az);
        r.m[1][0] = -std::sin(az);
        r.m[1][1] = std::cos(az);
        Multiply(r);
    }
}
