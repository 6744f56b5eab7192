#include "AnimationData.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

#include <algorithm>
#include <cmath>

CAnimationData::CAnimationData(const CAnimationData& other)
    : CPolygonData(other)
    , m_text(other.m_text)
    , m_number(other.m_number)
{
    // The base copy signalled before this class was built: the table waits for the next.
    m_arcLengths.clear();
    m_totalLength = 0;
}

CAnimationData& CAnimationData::operator=(const CAnimationData& other)
{
    if (this != &other) {
        m_text = other.m_text;
        m_number = other.m_number;
        CPolygonData::operator=(other);
    }
    return *this;
}

void CAnimationData::SetModified()
{
    CPolygonData::SetModified();
    m_arcLengths.clear();
    m_totalLength = 0;
    BezierPoints outline;
    GetOutline(outline);
    for (size_t i = 1; i < outline.size(); ++i) {
        m_totalLength += std::hypot(outline[i].first - outline[i - 1].first,
                                    outline[i].second - outline[i - 1].second);
        m_arcLengths.push_back(m_totalLength);
    }
}

void CAnimationData::LoadM7Extra(CJInStreamWrapper& in)
{
    in >> m_text >> m_number;
}

void CAnimationData::SaveM7Extra(CJOutStreamWrapper& out)
{
    out << m_text << m_number;
}

POINT CAnimationData::GetPointAtTime(double progress)
{
    if (GetNodeCount() == 0)
        return POINT{0, 0};
    if (GetNodeCount() == 1 || m_arcLengths.empty()) {
        Point p = GetPoint(GetFirstNode());
        return POINT{static_cast<LONG>(p.first), static_cast<LONG>(p.second)};
    }
    progress = std::clamp(progress, 0.0, 1.0);
    const double length = progress * m_totalLength;
    auto it = std::lower_bound(m_arcLengths.begin(), m_arcLengths.end(), length);
    if (it == m_arcLengths.end())
        --it;
    const size_t k = static_cast<size_t>(it - m_arcLengths.begin());
    const double remaining = *it - length;
    const double segment = k == 0 ? *it : *it - m_arcLengths[k - 1];
    BezierPoints outline;
    GetOutline(outline);
    if (k + 1 >= outline.size())
        return POINT{static_cast<LONG>(outline.back().first),
                     static_cast<LONG>(outline.back().second)};
    double vx = outline[k].first - outline[k + 1].first;
    double vy = outline[k].second - outline[k + 1].second;
    if (segment != 0) {
        vx *= remaining / segment;
        vy *= remaining / segment;
    }
    return POINT{static_cast<LONG>(outline[k + 1].first + vx),
                 static_cast<LONG>(outline[k + 1].second + vy)};
}

double CAnimationData::VectorAngle(double x, double y)
{
    if (x == 0)
        return y < 0 ? -1.570796325 : 1.570796325;
    double angle = std::atan(y / x);
    if (x < 0)
        angle += 3.14159265;
    else if (y < 0)
        angle += 6.2831853;
    return angle;
}

double CAnimationData::GetAngleAtTime(double progress)
{
    const double d = m_totalLength > 0 ? 50 / m_totalLength : 1;
    double first = std::clamp(progress, 0.0, 1.0);
    double second = first + d;
    if (second > 1) {
        second = 1;
        first = std::max(1 - d, 0.0);
    }
    const POINT a = GetPointAtTime(first);
    const POINT b = GetPointAtTime(second);
    return VectorAngle(b.x - a.x, b.y - a.y);
}
