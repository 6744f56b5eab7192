/*
 * Sets the two connection points, left one first, at mid-height of the whole view, not the text.
 */
#include "layouts/ShapeSubSquareRound.h"

void CShapeSubSquareRound::UpdateConnectionPoints()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    const int y = r.Y + r.Height / 2;
    m_connectionPoints.clear();
    m_connectionPoints.emplace_back(r.X, y);
    m_connectionPoints.emplace_back(r.X + r.Width, y);
}
