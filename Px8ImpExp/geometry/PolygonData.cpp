#include "PolygonData.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Read coordinates may be anything: outside the 32-bit range they are clamped, and not a
// number is 0, rather than a conversion the language leaves undefined.
long PolygonTrunc(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<long>(
        std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

long PolygonRound(double v)
{
    return PolygonTrunc(v + 0.5);
}

// Stored points keep the 32-bit coordinates of the file format.
POINT PolygonStoredPoint(double x, double y)
{
    return POINT{static_cast<LONG>(PolygonTrunc(x)), static_cast<LONG>(PolygonTrunc(y))};
}

const int kPolygonCurveSteps = 25;

void SamplePolygonSegment(const CPolygonNode& a, const CPolygonNode& b, BezierPoints& points)
{
    const double x[4] = {a.m_x, a.m_cpNextX, b.m_cpPrevX, b.m_x};
    const double y[4] = {a.m_y, a.m_cpNextY, b.m_cpPrevY, b.m_y};
    SampleBezier(x, y, kPolygonCurveSteps, points);
}

} // namespace

CPolygonData::CPolygonData(const CPolygonData& other)
{
    CopyNodes(other);
}

CPolygonData& CPolygonData::operator=(const CPolygonData& other)
{
    if (this != &other)
        CopyNodes(other);
    return *this;
}

CPolygonData::~CPolygonData()
{
    for (CPolygonNode* p : m_nodes)
        delete p;
}

void CPolygonData::CopyNodes(const CPolygonData& other)
{
    for (CPolygonNode* p : m_nodes)
        delete p;
    m_nodes.clear();
    for (const CPolygonNode* p : other.m_nodes)
        m_nodes.push_back(new CPolygonNode(*p));
    m_bClosed = other.m_bClosed;
    SetModified();
}

CPolygonData::Position CPolygonData::GetNextNode(Position pos)
{
    if (pos == m_nodes.end())
        return pos;
    ++pos;
    if (pos == m_nodes.end() && m_bClosed)
        return m_nodes.begin();
    return pos;
}

CPolygonData::Position CPolygonData::GetPrevNode(Position pos)
{
    if (pos == m_nodes.end())
        return pos;
    if (pos == m_nodes.begin())
        return m_bClosed ? GetLastNode() : m_nodes.end();
    return std::prev(pos);
}

bool CPolygonData::AreNeighbours(Position a, Position b)
{
    if (a == m_nodes.end() || b == m_nodes.end())
        return false;
    if (std::next(a) == b || std::next(b) == a)
        return true;
    if (!m_bClosed)
        return false;
    Position first = GetFirstNode();
    Position last = GetLastNode();
    return (a == first && b == last) || (a == last && b == first);
}

CPolygonData::Position CPolygonData::GetFirstOf(Position a, Position b)
{
    for (Position p = m_nodes.begin(); p != m_nodes.end(); ++p)
        if (p == a || p == b)
            return p;
    return m_nodes.end();
}

bool CPolygonData::IsBezierNext(Position pos)
{
    return pos != m_nodes.end() && (*pos)->m_bBezierNext;
}

bool CPolygonData::IsBezierPrev(Position pos)
{
    return IsBezierNext(GetPrevNode(pos));
}

CPolygonData::Position CPolygonData::InsertPoint(Position pos, POINT point)
{
    return InsertNode(pos, new CPolygonNode(point.x, point.y));
}

CPolygonData::Position CPolygonData::InsertNode(Position pos, CPolygonNode* pNode)
{
    // Signalled after the change, so that what follows the signal sees the new nodes.
    Position inserted = m_nodes.insert(pos, pNode);
    SetModified();
    return inserted;
}

void CPolygonData::DeleteNode(Position pos)
{
    if (pos == m_nodes.end())
        return;
    delete *pos;
    m_nodes.erase(pos);
    if (m_nodes.size() < 2)
        m_bClosed = false;
    SetModified();
}

void CPolygonData::DeleteAllNodes()
{
    while (!m_nodes.empty())
        DeleteNode(m_nodes.begin());
}

void CPolygonData::SetPoint(Position pos, double x, double y)
{
    (*pos)->m_x = x;
    (*pos)->m_y = y;
    SetModified();
}

void CPolygonData::SetCPNext(Position pos, Point point)
{
    CPolygonNode& n = **pos;
    n.m_cpNextX = point.first;
    n.m_cpNextY = point.second;
    if (n.m_bSymmetric) {
        n.m_cpPrevX = 2 * n.m_x - point.first;
        n.m_cpPrevY = 2 * n.m_y - point.second;
    }
    SetModified();
}

void CPolygonData::SetCPPrev(Position pos, Point point)
{
    CPolygonNode& n = **pos;
    n.m_cpPrevX = point.first;
    n.m_cpPrevY = point.second;
    if (n.m_bSymmetric) {
        n.m_cpNextX = 2 * n.m_x - point.first;
        n.m_cpNextY = 2 * n.m_y - point.second;
    }
    SetModified();
}

void CPolygonData::SetSymmetric(Position pos, bool bSymmetric)
{
    CPolygonNode& n = **pos;
    n.m_bSymmetric = bSymmetric;
    if (bSymmetric) {
        double ax = n.m_cpPrevX - n.m_x;
        double ay = n.m_cpPrevY - n.m_y;
        double bx = n.m_cpNextX - n.m_x;
        double by = n.m_cpNextY - n.m_y;
        double la = std::hypot(ax, ay);
        double lb = std::hypot(bx, by);
        double uax = la > 0 ? ax / la : 0;
        double uay = la > 0 ? ay / la : 0;
        double ubx = lb > 0 ? bx / lb : 0;
        double uby = lb > 0 ? by / lb : 0;
        double sx = -uay;
        double sy = uax;
        double axisX = 0;
        double axisY = 0;
        if (sx * ubx + sy * uby < 0.1 && uax * ubx + uay * uby > 0) {
            axisX = sx;
            axisY = sy;
        } else {
            axisX = ubx - uax;
            axisY = uby - uay;
        }
        double length = std::hypot(axisX, axisY);
        if (length > 0) {
            double scale = (la + lb) / 2 / length;
            axisX *= scale;
            axisY *= scale;
        }
        if (axisX * ax + axisY * ay < 0) {
            n.m_cpPrevX = n.m_x - axisX;
            n.m_cpPrevY = n.m_y - axisY;
            n.m_cpNextX = n.m_x + axisX;
            n.m_cpNextY = n.m_y + axisY;
        } else {
            n.m_cpPrevX = n.m_x + axisX;
            n.m_cpPrevY = n.m_y + axisY;
            n.m_cpNextX = n.m_x - axisX;
            n.m_cpNextY = n.m_y - axisY;
        }
    }
    SetModified();
}

void CPolygonData::SetBezierNext(Position pos, bool bOn)
{
    CPolygonNode& n = **pos;
    Position e = GetNextNode(pos);
    if (e == m_nodes.end()) {
        if (bOn) {
            n.m_cpNextX = n.m_x + 50;
            n.m_cpNextY = n.m_y + 50;
            n.m_cpPrevX = n.m_x - 50;
            n.m_cpPrevY = n.m_y - 50;
        }
    } else if (!bOn) {
        n.m_bBezierNext = false;
        (*e)->m_bSymmetric = false;
    } else if (!n.m_bBezierNext) {
        n.m_bBezierNext = true;
        long dx = PolygonTrunc((*e)->m_x - n.m_x) / 3;
        long dy = PolygonTrunc((*e)->m_y - n.m_y) / 3;
        n.m_cpNextX = n.m_x + dx;
        n.m_cpNextY = n.m_y + dy;
        (*e)->m_cpPrevX = (*e)->m_x - dx;
        (*e)->m_cpPrevY = (*e)->m_y - dy;
    }
    SetModified();
}

void CPolygonData::SetBezierPrev(Position pos, bool bOn)
{
    CPolygonNode& n = **pos;
    Position b = GetPrevNode(pos);
    if (b == m_nodes.end()) {
        if (bOn) {
            n.m_cpNextX = n.m_x + 50;
            n.m_cpNextY = n.m_y + 50;
            n.m_cpPrevX = n.m_x - 50;
            n.m_cpPrevY = n.m_y - 50;
        }
    } else if (!bOn) {
        (*b)->m_bSymmetric = false;
        (*b)->m_bBezierNext = false;
    } else if (!(*b)->m_bBezierNext) {
        long dx = PolygonTrunc((*b)->m_x - n.m_x) / 3;
        long dy = PolygonTrunc((*b)->m_y - n.m_y) / 3;
        n.m_cpPrevX = n.m_x + dx;
        n.m_cpPrevY = n.m_y + dy;
        (*b)->m_cpNextX = (*b)->m_x - dx;
        (*b)->m_cpNextY = (*b)->m_y - dy;
        (*b)->m_bBezierNext = true;
    } else {
        (*b)->m_bBezierNext = bOn;
    }
    SetModified();
}

void CPolygonData::SetBezier(Position pos, bool bOn)
{
    (*pos)->m_bSymmetric = false;
    SetBezierNext(pos, bOn);
    SetBezierPrev(pos, bOn);
}

void CPolygonData::MoveTo(POINT point)
{
    RECT bounds = GetBounds();
    double dx = static_cast<double>(point.x) - bounds.left;
    double dy = static_cast<double>(point.y) - bounds.top;
    for (CPolygonNode* p : m_nodes) {
        p->m_x += dx;
        p->m_y += dy;
        p->m_cpNextX += dx;
        p->m_cpNextY += dy;
        p->m_cpPrevX += dx;
        p->m_cpPrevY += dy;
    }
    SetModified();
}

void CPolygonData::FitToRect(const RECT& rect)
{
    RECT bounds = GetBounds();
    double width = static_cast<double>(bounds.right) - bounds.left;
    double height = static_cast<double>(bounds.bottom) - bounds.top;
    double sx = width != 0 ? (rect.right - rect.left) / width : 1;
    double sy = height != 0 ? (rect.bottom - rect.top) / height : 1;
    const double ox = bounds.left;
    const double oy = bounds.top;
    for (CPolygonNode* p : m_nodes) {
        p->m_x = ox + (p->m_x - ox) * sx;
        p->m_y = oy + (p->m_y - oy) * sy;
        p->m_cpNextX = ox + (p->m_cpNextX - ox) * sx;
        p->m_cpNextY = oy + (p->m_cpNextY - oy) * sy;
        p->m_cpPrevX = ox + (p->m_cpPrevX - ox) * sx;
        p->m_cpPrevY = oy + (p->m_cpPrevY - oy) * sy;
    }
    SetModified();
    MoveTo(POINT{rect.left, rect.top});
    SetModified();
}

void CPolygonData::OpenAt(Position pos)
{
    if (pos == m_nodes.end())
        return;
    const bool bWasClosed = m_bClosed;
    m_nodes.splice(m_nodes.begin(), m_nodes, pos, m_nodes.end());
    m_nodes.push_back(new CPolygonNode(**pos));
    SetModified();
    Position first = m_nodes.begin();
    Position second = std::next(first);
    if (second != m_nodes.end()) {
        (*first)->m_x = ((*first)->m_x + (*second)->m_x) / 2;
        (*first)->m_y = ((*first)->m_y + (*second)->m_y) / 2;
    }
    SetModified();
    CPolygonNode* pLast = m_nodes.back();
    if (bWasClosed) {
        pLast->m_bBezierNext = false;
        pLast->m_bSymmetric = false;
        (*first)->m_bSymmetric = false;
        SetModified();
    }
    (*first)->m_bSymmetric = false;
    pLast->m_bSymmetric = false;
    SetModified();
    m_bClosed = false;
    SetModified();
}

void CPolygonData::AppendSegmentOutline(BezierPoints& points, Position pos)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (pos == m_nodes.end())
        return;
    Position e = GetNextNode(pos);
    if (e == m_nodes.end())
        return;
    const CPolygonNode& a = **pos;
    const CPolygonNode& b = **e;
    if (a.m_bBezierNext) {
        SamplePolygonSegment(a, b, points);
        return;
    }
    if (points.empty())
        points.emplace_back(a.m_x, a.m_y);
    points.emplace_back(b.m_x, b.m_y);
}

void CPolygonData::GetOutline(BezierPoints& points, Position first, Position last)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (first == m_nodes.begin() && last == m_nodes.end()) {
        if (m_bModified) {
            m_cache.clear();
            for (Position p = m_nodes.begin(); p != m_nodes.end(); ++p)
                AppendSegmentOutline(m_cache, p);
            m_bModified = false;
        }
        points.insert(points.end(), m_cache.begin(), m_cache.end());
    } else {
        for (Position p = first; p != last && p != m_nodes.end(); ++p)
            AppendSegmentOutline(points, p);
    }
    if (points.empty() && first != last && first != m_nodes.end())
        points.emplace_back((*first)->m_x, (*first)->m_y);
}

double CPolygonData::PointSegmentDistance2(Point p, Point a, Point b)
{
    double abx = b.first - a.first;
    double aby = b.second - a.second;
    double apx = p.first - a.first;
    double apy = p.second - a.second;
    if ((abx == 0 && aby == 0) || apx * abx + apy * aby < 0)
        return apx * apx + apy * apy;
    double bpx = b.first - p.first;
    double bpy = b.second - p.second;
    if (bpx * abx + bpy * aby < 0)
        return bpx * bpx + bpy * bpy;
    double cross = abx * apy - apx * aby;
    return cross * cross / (abx * abx + aby * aby);
}

bool CPolygonData::IsNearSegment(Point point, Point a, Point b)
{
    return PointSegmentDistance2(point, a, b) < 25;
}

void CPolygonData::ReduceOutline(const BezierPoints& in, BezierPoints& out, bool bKeepOnChord)
{
    if (in.size() < 3) {
        out.insert(out.end(), in.begin(), in.end());
        return;
    }
    Point anchor = in[0];
    for (size_t i = 1; i + 1 < in.size(); ++i) {
        double d = PointSegmentDistance2(in[i], anchor, in[i + 1]);
        bool bDrop = bKeepOnChord ? d > 0 && d < 0.1 : d < 0.1;
        if (bDrop)
            continue;
        out.push_back(anchor);
        anchor = in[i];
    }
    out.push_back(anchor);
    out.push_back(in.back());
}

void CPolygonData::GetSimplifiedOutline(BezierPoints& points)
{
    BezierPoints outline;
    GetOutline(outline);
    ReduceOutline(outline, points, false);
}

void CPolygonData::GetCornerOutline(BezierPoints& points)
{
    BezierPoints outline;
    bool bPreviousCurved = false;
    for (Position p = m_nodes.begin(); p != m_nodes.end(); ++p) {
        Position e = GetNextNode(p);
        if (e == m_nodes.end())
            continue;
        const CPolygonNode& a = **p;
        if (a.m_bBezierNext) {
            SamplePolygonSegment(a, **e, outline);
            bPreviousCurved = true;
            continue;
        }
        if (bPreviousCurved)
            outline.emplace_back(a.m_x, a.m_y);
        if (outline.empty())
            outline.emplace_back(a.m_x, a.m_y);
        outline.emplace_back((*e)->m_x, (*e)->m_y);
        outline.emplace_back((*e)->m_x, (*e)->m_y);
        bPreviousCurved = false;
    }
    if (outline.empty() && !m_nodes.empty())
        outline.emplace_back(m_nodes.front()->m_x, m_nodes.front()->m_y);
    ReduceOutline(outline, points, true);
}

void CPolygonData::GetPoints(POINT*& pPoints, int& count)
{
    BezierPoints outline;
    GetSimplifiedOutline(outline);
    count = static_cast<int>(outline.size());
    pPoints = count ? new POINT[outline.size()] : nullptr;
    for (size_t i = 0; i < outline.size(); ++i)
        pPoints[i] = POINT{static_cast<LONG>(PolygonRound(outline[i].first)),
                           static_cast<LONG>(PolygonRound(outline[i].second))};
}

void CPolygonData::GetPointsF(PolygonPointF*& pPoints, int& count)
{
    BezierPoints outline;
    GetSimplifiedOutline(outline);
    count = static_cast<int>(outline.size());
    pPoints = count ? new PolygonPointF[outline.size()] : nullptr;
    for (size_t i = 0; i < outline.size(); ++i)
        pPoints[i] = PolygonPointF{static_cast<float>(outline[i].first),
                                   static_cast<float>(outline[i].second)};
}

void CPolygonData::GetBezierPoints(PolygonPointF*& pPoints, int& count)
{
    pPoints = nullptr;
    count = 0;
    const int n = GetNodeCount();
    if (n == 0)
        return;
    // A closed path of one node has no segment back to itself to draw.
    const bool bClosed = m_bClosed && n > 1;
    count = bClosed ? 3 * n + 1 : 3 * n - 2;
    pPoints = new PolygonPointF[static_cast<size_t>(count)];
    auto f = [](double x, double y) {
        return PolygonPointF{static_cast<float>(x), static_cast<float>(y)};
    };
    int i = 0;
    pPoints[i++] = f(m_nodes.front()->m_x, m_nodes.front()->m_y);
    for (Position p = m_nodes.begin(); p != m_nodes.end(); ++p) {
        Position e = std::next(p);
        if (e == m_nodes.end()) {
            if (!bClosed)
                break;
            e = m_nodes.begin();
        }
        const CPolygonNode& a = **p;
        const CPolygonNode& b = **e;
        pPoints[i++] = a.m_bBezierNext ? f(a.m_cpNextX, a.m_cpNextY) : f(a.m_x, a.m_y);
        pPoints[i++] = a.m_bBezierNext ? f(b.m_cpPrevX, b.m_cpPrevY) : f(b.m_x, b.m_y);
        pPoints[i++] = f(b.m_x, b.m_y);
    }
}

RECT CPolygonData::GetBounds()
{
    BezierPoints outline;
    GetOutline(outline);
    RECT r{INT_MAX, INT_MAX, -INT_MAX, -INT_MAX};
    if (outline.empty())
        return r;
    long minX = LONG_MAX, minY = LONG_MAX, maxX = LONG_MIN, maxY = LONG_MIN;
    for (const Point& p : outline) {
        long x = PolygonRound(p.first);
        long y = PolygonRound(p.second);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    return RECT{static_cast<LONG>(minX), static_cast<LONG>(minY), static_cast<LONG>(maxX + 1),
                static_cast<LONG>(maxY + 1)};
}

bool CPolygonData::IsInside(POINT point)
{
    BezierPoints outline;
    GetOutline(outline);
    if (outline.empty())
        return false;
    bool bInside = false;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        size_t prev = i == 0 ? n - 1 : i - 1;
        long rx = PolygonTrunc(outline[i].first);
        long ry = PolygonTrunc(outline[i].second);
        long qx = PolygonTrunc(outline[prev].first);
        long qy = PolygonTrunc(outline[prev].second);
        if ((point.y >= ry && point.y < qy) || (point.y >= qy && point.y < ry)) {
            long long cross = static_cast<long long>(point.y - ry) * (qx - rx) / (qy - ry) + rx;
            if (point.x < cross)
                bInside = !bInside;
        }
    }
    return bInside;
}

CPolygonData::Position CPolygonData::HitTestSegment(POINT point)
{
    const Point p{static_cast<double>(point.x), static_cast<double>(point.y)};
    for (Position pos = m_nodes.begin(); pos != m_nodes.end(); ++pos) {
        BezierPoints segment;
        AppendSegmentOutline(segment, pos);
        for (size_t i = 1; i < segment.size(); ++i)
            if (PointSegmentDistance2(p, segment[i - 1], segment[i]) < 25)
                return pos;
    }
    return m_nodes.end();
}

void CPolygonData::SelectNodesInRect(const RECT& rect, std::set<CPolygonNode*>& selection)
{
    for (CPolygonNode* p : m_nodes) {
        long x = PolygonTrunc(p->m_x);
        long y = PolygonTrunc(p->m_y);
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
            selection.insert(p);
    }
}

int CPolygonData::IntersectSegments(long x1, long y1, long x2, long y2, long x3, long y3, long x4,
                                    long y4, long* pX, long* pY)
{
    long long a1 = y2 - y1;
    long long b1 = x1 - x2;
    long long c1 = static_cast<long long>(x2) * y1 - static_cast<long long>(x1) * y2;
    long long r3 = a1 * x3 + b1 * y3 + c1;
    long long r4 = a1 * x4 + b1 * y4 + c1;
    if (r3 != 0 && r4 != 0 && (r3 > 0) == (r4 > 0))
        return 0;
    long long a2 = y4 - y3;
    long long b2 = x3 - x4;
    long long c2 = static_cast<long long>(x4) * y3 - static_cast<long long>(x3) * y4;
    long long r1 = a2 * x1 + b2 * y1 + c2;
    long long r2 = a2 * x2 + b2 * y2 + c2;
    if (r1 != 0 && r2 != 0 && (r1 > 0) == (r2 > 0))
        return 0;
    long long denom = a1 * b2 - a2 * b1;
    if (denom == 0)
        return 2;
    long long offset = denom < 0 ? -denom / 2 : denom / 2;
    long long num = b1 * c2 - b2 * c1;
    long long x = (num < 0 ? num - offset : num + offset) / denom;
    num = a2 * c1 - a1 * c2;
    long long y = (num < 0 ? num - offset : num + offset) / denom;
    if (pX)
        *pX = static_cast<long>(x);
    if (pY)
        *pY = static_cast<long>(y);
    return 1;
}

bool CPolygonData::IsSelfIntersecting()
{
    BezierPoints outline;
    GetOutline(outline);
    BezierPoints p;
    for (const Point& q : outline)
        if (p.empty() || p.back() != q)
            p.push_back(q);
    for (size_t i = 1; i < p.size(); ++i)
        for (size_t j = 0; j + 1 < p.size(); ++j) {
            const Point &a = p[i - 1], &b = p[i], &c = p[j], &d = p[j + 1];
            if (a == c || a == d || b == c || b == d)
                continue;
            if (IntersectSegments(PolygonTrunc(a.first), PolygonTrunc(a.second),
                                  PolygonTrunc(b.first), PolygonTrunc(b.second),
                                  PolygonTrunc(c.first), PolygonTrunc(c.second),
                                  PolygonTrunc(d.first), PolygonTrunc(d.second), nullptr, nullptr)
                == 1)
                return true;
        }
    return false;
}

void CPolygonData::SaveM7(CJOutStream* pStream)
{
    // The count is one byte: a longer path cannot be written without losing nodes.
    if (GetNodeCount() > kMaxM7Nodes)
        throw CHResultExcept(E_FAIL);
    CJOutStreamWrapper out(pStream);
    out << static_cast<unsigned char>(m_bClosed ? 1 : 0);
    out << static_cast<unsigned char>(GetNodeCount());
    for (const CPolygonNode* p : m_nodes) {
        out << p->m_x << p->m_y;
        out << static_cast<unsigned char>(p->m_bSymmetric ? 1 : 0);
        out << static_cast<unsigned char>(p->m_bBezierNext ? 1 : 0);
        out << p->m_cpNextX << p->m_cpNextY << p->m_cpPrevX << p->m_cpPrevY;
    }
}

void CPolygonData::LoadM7(CJInStream* pStream, WORD)
{
    CJInStreamWrapper in(pStream);
    unsigned char closed = 0;
    unsigned char count = 0;
    in >> closed >> count;
    DeleteAllNodes();
    for (int i = 0; i < count; ++i) {
        double x = 0, y = 0, nx = 0, ny = 0, px = 0, py = 0;
        unsigned char symmetric = 0, bezierNext = 0;
        in >> x >> y >> symmetric >> bezierNext >> nx >> ny >> px >> py;
        auto* pNode =
            new CPolygonNode(static_cast<double>(PolygonTrunc(x)),
                             static_cast<double>(PolygonTrunc(y)), symmetric != 0, bezierNext != 0);
        m_nodes.push_back(pNode);
        Position pos = std::prev(m_nodes.end());
        SetCPNext(pos, {nx, ny});
        SetCPPrev(pos, {px, py});
    }
    m_bClosed = closed != 0;
    SetModified();
}

bool CPolygonData::Save(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    pStorage->Save("Closed", m_bClosed);
    pStorage->Save("PolygonCount", static_cast<LONG>(GetNodeCount()));
    int i = 1;
    char name[32];
    for (const CPolygonNode* p : m_nodes) {
        std::snprintf(name, sizeof name, "Point%i", i);
        pStorage->Save(name, PolygonStoredPoint(p->m_x, p->m_y));
        std::snprintf(name, sizeof name, "Symmetric%i", i);
        pStorage->Save(name, p->m_bSymmetric);
        std::snprintf(name, sizeof name, "BezierNext%i", i);
        pStorage->Save(name, p->m_bBezierNext);
        std::snprintf(name, sizeof name, "CPNext%i", i);
        pStorage->Save(name, PolygonStoredPoint(p->m_cpNextX, p->m_cpNextY));
        std::snprintf(name, sizeof name, "CPPrev%i", i);
        pStorage->Save(name, PolygonStoredPoint(p->m_cpPrevX, p->m_cpPrevY));
        ++i;
    }
    return true;
}

bool CPolygonData::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    bool bClosed = false;
    LONG count = 0;
    pStorage->Load("Closed", bClosed);
    pStorage->Load("PolygonCount", count);
    DeleteAllNodes();
    char name[32];
    for (int i = 1; i <= count; ++i) {
        POINT point{}, next{}, prev{};
        bool bSymmetric = false, bBezierNext = false;
        std::snprintf(name, sizeof name, "Point%i", i);
        // A count beyond the stored nodes ends with the last node there is.
        if (!pStorage->Load(name, point))
            break;
        std::snprintf(name, sizeof name, "CPNext%i", i);
        pStorage->Load(name, next);
        std::snprintf(name, sizeof name, "CPPrev%i", i);
        pStorage->Load(name, prev);
        std::snprintf(name, sizeof name, "Symmetric%i", i);
        pStorage->Load(name, bSymmetric);
        std::snprintf(name, sizeof name, "BezierNext%i", i);
        pStorage->Load(name, bBezierNext);
        m_nodes.push_back(new CPolygonNode(point.x, point.y, bSymmetric, bBezierNext));
        Position pos = std::prev(m_nodes.end());
        SetCPNext(pos, {static_cast<double>(next.x), static_cast<double>(next.y)});
        SetCPPrev(pos, {static_cast<double>(prev.x), static_cast<double>(prev.y)});
    }
    m_bClosed = bClosed;
    SetModified();
    return true;
}
