/*
 * Holds a branch as two end points and a colour, which is kept either by id or as a fixed value.
 * The point setters keep the bounding box in step with the ends, and MoveTo and Move go through
 * them. A colour by id is resolved by CheckColors before the colour property is read or changed.
 */
#include "BranchView.h"

#include "PropertyIds.h"
#include "internal/ViewDocument.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <cstdlib>

CBranchView::CBranchView()
{
    m_nDrawingLayer = 3;
    m_branchColor.SetID(2);
}

CBaseNode* CBranchView::GetNode() const
{
    return dynamic_cast<CBaseNode*>(GetOwner());
}

void CBranchView::Create(Gdiplus::Point start, Gdiplus::Point end, CBaseNode* pNode)
{
    // Without a node the present owner stays.
    if (pNode)
        SetOwner(pNode);
    m_startPoint = start;
    m_endPoint = end;
    // The ends may lie in any order: (50, 10) and (20, 40) give x 20, y 10, width 30, height 30.
    CBaseView::Create(Gdiplus::Rect(std::min(start.X, end.X), std::min(start.Y, end.Y),
                                    std::abs(end.X - start.X), std::abs(end.Y - start.Y)));
}

void CBranchView::CreateLike(IBranchView& old)
{
    CBranchView* pOld = old.GetBranchView();
    Create(pOld->GetStartPoint(), pOld->GetEndPoint(), pOld->GetNode());
    // A colour by id is copied as its id, so the new branch goes on following the map's colour
    // list; a fixed colour is copied by value.
    ColorStruct* pColor = pOld->GetBranchColorStruct();
    if (pColor && pColor->bUseID)
        SetBranchColor(pColor->nColorID);
    else
        SetBranchColor(pOld->GetBranchColor());
}

namespace {

Gdiplus::Rect Span(Gdiplus::Point a, Gdiplus::Point b)
{
    return Gdiplus::Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X),
                         std::abs(b.Y - a.Y));
}

} // namespace

void CBranchView::SetStartPoint(Gdiplus::Point point)
{
    // An unmoved end returns before the branch is marked dirty or an update requested.
    if (point.Equals(m_startPoint))
        return;
    SetDirty();
    m_startPoint = point;
    // The bounds follow the ends: the update pass repaints a moved branch by them.
    m_boundingRect = CGDIRect(Span(m_startPoint, m_endPoint));
    Update(DIRTY_LATE_UPDATE);
}

void CBranchView::SetEndPoint(Gdiplus::Point point)
{
    if (point.Equals(m_endPoint))
        return;
    SetDirty();
    m_endPoint = point;
    m_boundingRect = CGDIRect(Span(m_startPoint, m_endPoint));
    Update(DIRTY_LATE_UPDATE);
}

void CBranchView::MoveTo(Gdiplus::Point start, Gdiplus::Point end)
{
    SetStartPoint(start);
    SetEndPoint(end);
}

void CBranchView::Move(Gdiplus::Point offset, bool)
{
    if (offset.X == 0 && offset.Y == 0)
        return;
    CDisplayableObject::Move(offset, true);
    // After the first setter the box spans the moved end and the old start; the second brings it
    // right, so both must run.
    SetEndPoint(Gdiplus::Point(m_endPoint.X + offset.X, m_endPoint.Y + offset.Y));
    SetStartPoint(Gdiplus::Point(m_startPoint.X + offset.X, m_startPoint.Y + offset.Y));
}

void CBranchView::SetBranchColor(unsigned int nColorID)
{
    SetDirty();
    m_branchColor.SetID(nColorID);
}

void CBranchView::SetBranchColor(Gdiplus::Color* pColor)
{
    SetDirty();
    // The value is copied, so the caller keeps its colour object; null means opaque black.
    m_branchColor.SetValue(pColor ? pColor->GetValue() : 0xFF000000);
}

Gdiplus::Color* CBranchView::GetBranchColor()
{
    return m_branchColor.pColor;
}

ColorStruct* CBranchView::GetBranchColorStruct()
{
    return &m_branchColor;
}

bool CBranchView::CheckColors()
{
    return ndbase::internal::ResolveColor(this, m_branchColor);
}

void CBranchView::SetHoovered(bool bHoovered)
{
    m_bHoovered = bHoovered;
}

bool CBranchView::GetProperties(CString& properties)
{
    if (!CheckColors())
        return false;
    const DWORD color = m_branchColor.pColor ? m_branchColor.pColor->GetValue() : 0;
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_BRANCH_COLOR, color, color, true);
    return true;
}

CString CBranchView::GetProperty(const CString& id)
{
    CString text;
    if (id == PROP_BRANCH_COLOR)
        CheckColors(); // an id's colour is resolved only on demand
    // Written as a decimal ARGB number: opaque black, 0xFF000000, reads 4278190080. Other ids give
    // an empty text.
    if (id == PROP_BRANCH_COLOR && m_branchColor.pColor)
        text.Format("%u", static_cast<unsigned>(m_branchColor.pColor->GetValue()));
    return text;
}

bool CBranchView::UpdateProperty(const CString& id, const CString& value)
{
    if (!CheckColors())
        return false;
    if (id != PROP_BRANCH_COLOR)
        return true;
    const DWORD color = ndbase::internal::ColorFromText(value);
    // The comparison uses the resolved colour, so choosing the colour an id already shows keeps
    // the id; another colour replaces it with a fixed one.
    if (m_branchColor.pColor && m_branchColor.pColor->GetValue() == color)
        return true;
    SetDirty();
    m_branchColor.SetValue(color);
    Update(DIRTY_LATE_UPDATE);
    return true;
}

bool CBranchView::Save(CStorage* pStorage, bool bDeep)
{
    m_branchColor.Save(pStorage, "BranchColor");
    pStorage->Save("StartPnt", static_cast<const POINT&>(POINT{m_startPoint.X, m_startPoint.Y}));
    pStorage->Save("EndPnt", static_cast<const POINT&>(POINT{m_endPoint.X, m_endPoint.Y}));
    return CBaseView::Save(pStorage, bDeep);
}

bool CBranchView::Load(CStorage* pStorage)
{
    m_branchColor.Load(pStorage, "BranchColor");
    POINT point{0, 0};
    if (!pStorage->Load("StartPnt", point))
        point = POINT{0, 0};
    m_startPoint = Gdiplus::Point(point.x, point.y);
    // point still holds the start here, so a missing entry is set to (0, 0) rather than taking the
    // start's value.
    if (!pStorage->Load("EndPnt", point))
        point = POINT{0, 0};
    m_endPoint = Gdiplus::Point(point.x, point.y);
    return CBaseView::Load(pStorage);
}
