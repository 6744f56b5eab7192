#include "layouts/MMVLineBranch.h"

#include <NdBase/PropertyIds.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <cstdlib>

namespace {

/// False when nothing of the line from `start` to `end` can reach what the graphics shows. A
/// map drawn whole lists every line, most of them outside the clip, and stroking those was most
/// of the paint; the test is kept loose enough for the pen, its end cap, the shadow and the
/// smoothing around them, at any zoom.
bool MayShow(Gdiplus::Graphics* pGraphics, Gdiplus::Point start, Gdiplus::Point end, int nWidth,
             bool bShadow)
{
    const float fWidth = static_cast<float>(std::max(nWidth, 1));
    const float fScale = pGraphics->GetPageScale();
    const float fPixel = fScale > 0 ? 1.0f / fScale : 1.0f;
    const float fMargin = 2 * fWidth + (bShadow ? fWidth : 0) + 3 * fPixel + 3;
    const float left = static_cast<float>(std::min(start.X, end.X)) - fMargin;
    const float top = static_cast<float>(std::min(start.Y, end.Y)) - fMargin;
    const float right = static_cast<float>(std::max(start.X, end.X)) + fMargin;
    const float bottom = static_cast<float>(std::max(start.Y, end.Y)) + fMargin;
    return pGraphics->IsVisible(Gdiplus::RectF(left, top, right - left, bottom - top));
}

} // namespace

CMMVLineBranch::CMMVLineBranch()
{
    m_nDrawingLayer = 3;
}

bool CMMVLineBranch::GetProperties(CString& properties)
{
    if (!CBranchView::GetProperties(properties))
        return false;
    CString width;
    width.Format("%d", m_nLineWidth);
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_LINE_WIDTH, width, 1, 5, 1);
    return true;
}

CString CMMVLineBranch::GetProperty(const CString& id)
{
    if (id == PROP_LINE_WIDTH) {
        CString width;
        width.Format("%d", m_nLineWidth);
        return width;
    }
    return CBranchView::GetProperty(id);
}

bool CMMVLineBranch::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_LINE_WIDTH) {
        const int nWidth = std::atoi(value.GetString());
        if (nWidth != m_nLineWidth) {
            SetDirty();
            m_nLineWidth = nWidth;
            Update(DIRTY_LATE_UPDATE);
        }
    }
    return CBranchView::UpdateProperty(id, value);
}

void CMMVLineBranch::Update(DirtyType)
{
    CDisplayableObject::Update(DIRTY_LATE_UPDATE);
}

void CMMVLineBranch::LateUpdate()
{
    m_localRegion.MakeEmpty();
    Gdiplus::GraphicsPath path;
    path.AddLine(m_startPoint, m_endPoint);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), static_cast<Gdiplus::REAL>(m_nLineWidth + 2));
    path.Widen(&pen, nullptr, 0.25f);
    Gdiplus::Region region(&path);
    m_localRegion.Union(&region);
}

void CMMVLineBranch::Draw(const DrawInfo& info)
{
    if (info.nLayer != 3 && info.nLayer != 0)
        return;
    // The clip first: the colour is looked up through the map, and many lines listed with a
    // node that reaches the clip do not.
    if (!info.pGraphics
        || !MayShow(info.pGraphics, m_startPoint, m_endPoint, m_nLineWidth, info.bShadows)
        || !CheckColors() || !GetBranchColor())
        return;
    const auto width = static_cast<Gdiplus::REAL>(m_nLineWidth);
    if (info.bShadows) {
        const int m = static_cast<int>(0.6f * width);
        Gdiplus::Pen shadow(Gdiplus::Color(0x64000000), width);
        info.pGraphics->DrawLine(&shadow, m_startPoint.X + m, m_startPoint.Y + m, m_endPoint.X + m,
                                 m_endPoint.Y + m);
    }
    Gdiplus::Pen pen(*GetBranchColor(), width);
    pen.SetEndCap(Gdiplus::LineCapTriangle);
    info.pGraphics->DrawLine(&pen, m_startPoint.X, m_startPoint.Y, m_endPoint.X, m_endPoint.Y);
}

bool CMMVLineBranch::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("LineWidth", static_cast<LONG>(m_nLineWidth));
    return CBranchView::Save(pStorage, bDeep);
}

bool CMMVLineBranch::Load(CStorage* pStorage)
{
    LONG width = 1;
    pStorage->Load("LineWidth", width);
    m_nLineWidth = static_cast<int>(width);
    return CBranchView::Load(pStorage);
}
