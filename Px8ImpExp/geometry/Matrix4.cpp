#include "Matrix4.h"

#include <cmath>

void CMatrix4::Set(const float values[16])
{
    for (int i = 0; i < 16; ++i)
        m[i / 4][i % 4] = values[i];
}

void CMatrix4::SetIdentity()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

CMatrix4 CMatrix4::operator+(const CMatrix4& other) const
{
    CMatrix4 result = *this;
    result += other;
    return result;
}

CMatrix4 CMatrix4::operator-(const CMatrix4& other) const
{
    CMatrix4 result = *this;
    result -= other;
    return result;
}

CMatrix4& CMatrix4::operator+=(const CMatrix4& other)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] += other.m[r][c];
    return *this;
}

CMatrix4& CMatrix4::operator-=(const CMatrix4& other)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] -= other.m[r][c];
    return *this;
}

CMatrix4 CMatrix4::operator*(const CMatrix4& other) const
{
    CMatrix4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[r][k] * other.m[k][c];
            result.m[r][c] = sum;
        }
    return result;
}

CMatrix4& CMatrix4::operator*=(const CMatrix4& other)
{
    *this = *this * other;
    return *this;
}

void CMatrix4::SetTranslation(float tx, float ty, float tz)
{
    SetIdentity();
    m[3][0] = tx;
    m[3][1] = ty;
    m[3][2] = tz;
}

void CMatrix4::Scale(float sx, float sy, float sz)
{
    CMatrix4 scale;
    scale.m[0][0] = sx;
    scale.m[1][1] = sy;
    scale.m[2][2] = sz;
    *this *= scale;
}

void CMatrix4::Rotate(float ax, float ay, float az)
{
    if (ax != 0.0f) {
        CMatrix4 rx;
        rx.m[1][1] = std::cos(ax);
        rx.m[1][2] = std::sin(ax);
        rx.m[2][1] = -std::sin(ax);
        rx.m[2][2] = std::cos(ax);
        *this *= rx;
    }
    if (ay != 0.0f) {
        CMatrix4 ry;
        ry.m[0][0] = std::cos(ay);
        ry.m[0][2] = -std::sin(ay);
        ry.m[2][0] = std::sin(ay);
        ry.m[2][2] = std::cos(ay);
        *this *= ry;
    }
    if (az != 0.0f) {
        CMatrix4 rz;
        rz.m[0][0] = std::cos(az);
        rz.m[0][1] = std::sin(az);
        rz.m[1][0] = -std::sin(az);
        rz.m[1][1] = std::cos(az);
        *this *= rz;
    }
}
