#pragma once

#include "PolygonNode.h"

#include <Px8ImpExp/BezierSampler.h>

#include <px8impexp_export.h>
#include <windows.h>

#include <list>
#include <mutex>
#include <set>

class CJInStream;
class CJOutStream;
class CStorage;

/// A point of the float arrays handed to drawing.
struct PolygonPointF
{
    float X;
    float Y;
};

/// The nodes of a polygon or Bezier path, open or closed, and the geometry drawn, hit-tested
/// and stored from them. The flattened outline is cached until the next edit.
class PX8IMPEXP_EXPORT CPolygonData
{
public:
    using NodeList = std::list<CPolygonNode*>;
    using Position = NodeList::iterator;
    using Point = std::pair<double, double>;

    CPolygonData() = default;
    CPolygonData(const CPolygonData& other);
    CPolygonData& operator=(const CPolygonData& other);
    virtual ~CPolygonData();

    /// The record form holds at most this many nodes.
    static constexpr int kMaxM7Nodes = 255;

    /// Throw CHResultExcept(E_FAIL) on a short read or a failed write; saving a path of more
    /// than 255 nodes fails rather than writing a count that wraps.
    virtual void LoadM7(CJInStream* pStream, WORD version);
    virtual bool Load(CStorage* pStorage);
    virtual void SaveM7(CJOutStream* pStream);
    virtual bool Save(CStorage* pStorage);
    /// New arrays the caller frees with delete[]; null and 0 when there are no points.
    virtual void GetPoints(POINT*& pPoints, int& count);
    virtual void GetPointsF(PolygonPointF*& pPoints, int& count);
    virtual void GetSimplifiedOutline(BezierPoints& points);
    /// Start point, then three entries per segment, straight ones as degenerate curves.
    virtual void GetBezierPoints(PolygonPointF*& pPoints, int& count);
    virtual void GetCornerOutline(BezierPoints& points);
    virtual void SetModified() { m_bModified = true; }

    Position GetFirstNode() { return m_nodes.begin(); }
    Position GetLastNode() { return m_nodes.empty() ? m_nodes.end() : std::prev(m_nodes.end()); }
    Position GetNodeListEnd() { return m_nodes.end(); }
    /// Wraps round a closed path; the end otherwise.
    Position GetNextNode(Position pos);
    Position GetPrevNode(Position pos);
    bool AreNeighbours(Position a, Position b);
    Position GetFirstOf(Position a, Position b);
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    bool IsClosed() const { return m_bClosed; }
    void SetClosed(bool bClosed)
    {
        m_bClosed = bClosed;
        SetModified();
    }
    bool IsModified() const { return m_bModified; }

    bool IsBezierNext(Position pos);
    bool IsBezierPrev(Position pos);
    bool IsBezier(Position pos) { return IsBezierNext(pos) || IsBezierPrev(pos); }
    Point GetPoint(Position pos) { return {(*pos)->m_x, (*pos)->m_y}; }
    Point GetCPNext(Position pos) { return {(*pos)->m_cpNextX, (*pos)->m_cpNextY}; }
    Point GetCPPrev(Position pos) { return {(*pos)->m_cpPrevX, (*pos)->m_cpPrevY}; }
    bool IsSymmetric(Position pos) { return (*pos)->m_bSymmetric; }

    /// A node at the point, inserted before pos.
    Position InsertPoint(Position pos, POINT point);
    /// Takes ownership of the node.
    Position InsertNode(Position pos, CPolygonNode* pNode);
    /// Fewer than two nodes left open the path.
    void DeleteNode(Position pos);
    void DeleteAllNodes();
    void SetPoint(Position pos, double x, double y);
    void SetCPNext(Position pos, Point point);
    void SetCPPrev(Position pos, Point point);
    void SetSymmetric(Position pos, bool bSymmetric);
    void SetBezierNext(Position pos, bool bOn);
    void SetBezierPrev(Position pos, bool bOn);
    void SetBezier(Position pos, bool bOn);
    void MoveTo(POINT point);
    void FitToRect(const RECT& rect);
    /// Turns a closed path into an open one that starts and ends beside the node.
    void OpenAt(Position pos);

    void AppendSegmentOutline(BezierPoints& points, Position pos);
    /// The nodes from first up to last (exclusive); the whole path comes from the cache.
    void GetOutline(BezierPoints& points, Position first, Position last);
    void GetOutline(BezierPoints& points) { GetOutline(points, GetFirstNode(), GetNodeListEnd()); }

    /// An empty path gives (INT_MAX, INT_MAX, -INT_MAX, -INT_MAX).
    RECT GetBounds();
    /// Even-odd, half-open: a point on a left edge is inside, on a right edge outside.
    bool IsInside(POINT point);
    /// The first node whose segment passes within 5 pixels; the end when none.
    Position HitTestSegment(POINT point);
    static bool IsNearSegment(Point point, Point a, Point b);
    void SelectNodesInRect(const RECT& rect, std::set<CPolygonNode*>& selection);
    bool IsSelfIntersecting();

    static double PointSegmentDistance2(Point p, Point a, Point b);
    /// 0 apart, 1 crossing (at *pX, *pY), 2 collinear.
    static int IntersectSegments(long x1, long y1, long x2, long y2, long x3, long y3, long x4,
                                 long y4, long* pX, long* pY);
    static int Sign(double x) { return x >= 0 ? 1 : -1; }

protected:
    void CopyNodes(const CPolygonData& other);
    /// Drops points within sqrt(0.1) of the chord of their neighbours; bKeepOnChord keeps the
    /// points exactly on it.
    static void ReduceOutline(const BezierPoints& in, BezierPoints& out, bool bKeepOnChord);

    NodeList m_nodes;
    bool m_bClosed = false;
    std::recursive_mutex m_mutex;
    bool m_bModified = true;
    BezierPoints m_cache;
};
