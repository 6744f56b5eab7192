#pragma once

#include "RelationLink.h"

#include <ndbase_export.h>

#include <vector>

/// The relation the map draws between two topics: a cubic curve from the start node to the
/// target whose two control points the user can drag. The start-point field holds the target's
/// position and the end-point field the start node's; control point 1 is kept relative to the
/// first, control point 2 relative to the second.
class NDBASE_EXPORT CRelationLinkBezier : public CRelationLink
{
public:
    CRelationLinkBezier();
    ~CRelationLinkBezier() override;

    Gdiplus::Point GetCtrlPointPos1() const;
    Gdiplus::Point GetCtrlPointPos2() const;
    Gdiplus::Point GetCtrlOffset1() const { return m_ctrlOffset1; }
    Gdiplus::Point GetCtrlOffset2() const { return m_ctrlOffset2; }
    /// Moves a control point to an absolute position.
    void OffsetCtrlPointPos1(Gdiplus::Point point);
    void OffsetCtrlPointPos2(Gdiplus::Point point);
    /// The next late update in which the nodes moved relative to each other proposes new ones.
    void ResetControlPoints();
    /// The 10 x 10 handle squares around the control points.
    Gdiplus::Rect GetControlRect1() const;
    Gdiplus::Rect GetControlRect2() const;
    /// The curve's ends at the start node's and at the target's border; (0, 0) before the
    /// curve exists.
    Gdiplus::Point GetStartPointPos() const;
    Gdiplus::Point GetEndPointPos() const;
    /// The flattened curve between the two borders, from the start node to the target.
    const std::vector<Gdiplus::PointF>& GetCurvePoints() const { return m_points; }

    /// The crossing of the segment with the first of the rectangle's edges (top, bottom, left,
    /// right) that it crosses; false when it crosses none.
    static bool GetLineIntersectionPoints(Gdiplus::PointF p1, Gdiplus::PointF p2,
                                          Gdiplus::Rect rect, Gdiplus::PointF& crossing);
    /// Proposes control points from the geometry of the two nodes and the map's root; does
    /// nothing unless `bRecompute`.
    void CalculateControlPoints(bool bRecompute);

    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override;
    CDisplayableObject* HitTest(Gdiplus::Point point, bool bRecursive) override;
    using CRelationLink::HitTest;
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    void DrawArrow(Gdiplus::Graphics& graphics, const Gdiplus::Color& color);
    void TrimEnd(std::vector<Gdiplus::PointF>& points, Gdiplus::Rect rect);
    void TrimStart(std::vector<Gdiplus::PointF>& points, Gdiplus::Rect rect);

    Gdiplus::Point m_ctrlOffset1;
    Gdiplus::Point m_ctrlOffset2;
    std::vector<Gdiplus::PointF> m_points;
    std::vector<BYTE> m_types; // one line point type per point
};
