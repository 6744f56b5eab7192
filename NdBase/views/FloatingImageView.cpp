/*
 * Shows a picture that sits on the map and draws a line from it to its owner node. LateUpdate
 * works out the two ends of that line and the region that HitTest checks; Draw only uses the
 * stored points, so they are as current as the last late update. A zero coordinate in either point
 * stands for no line, a convention shared by LateUpdate, Draw and Load. Picture handling, caching
 * and the picture's own properties stay in CImageView.
 */
#include "FloatingImageView.h"

#include "DrawingEngine.h"
#include "PropertyIds.h"
#include "internal/LibraryStrings.h"
#include "internal/ViewDocument.h"

#include <Vault/Storage.h>

#include <cstdlib>

namespace {

CString FloatingNumber(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

} // namespace

CFloatingImageView::CFloatingImageView()
{
    m_nDrawingLayer = 2;
}

// Lists the picture rows itself instead of calling CImageView::GetProperties, so a row added there
// has to be added here too. On the map root the line and export rows are left out.
bool CFloatingImageView::GetProperties(CString& properties)
{
    properties +=
        ConvertToBrowseTag(PROP_TAB_PICTURE, PROP_PICTURE_PATH, GetPath(),
                           ndbase::internal::LibraryString(ndbase::internal::IDS_FILTER_IMAGE));
    properties += ConvertToEditTag(PROP_TAB_PICTURE, PROP_PICTURE_WIDTH, FloatingNumber(GetWidth()),
                                   1, 1000, 1);
    properties += ConvertToEditTag(PROP_TAB_PICTURE, PROP_PICTURE_HEIGHT,
                                   FloatingNumber(GetHeight()), 1, 1000, 1);
    properties +=
        ConvertToCheckBoxTag(PROP_TAB_PICTURE, PROP_MAINTAIN_ASPECT_RATIO, MaintainAspectRatio());
    if (!ndbase::internal::IsOnMapRoot(this)) {
        properties +=
            ConvertToColorTag(PROP_TAB_GENERAL, PROP_LINE_COLOR, m_lineColor, m_lineColor, true);
        properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_LINE_WIDTH,
                                       FloatingNumber(m_nLineWidth), 1, 3, 1);
        properties +=
            ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_INCLUDE_IN_EXPORT, IncludeInExport());
    }
    properties +=
        ConvertToEditTag(PROP_TAB_PICTURE, PROP_OPACITY, FloatingNumber(m_nOpacity), 1, 100, 1);
    properties += ConvertToEditTag(PROP_TAB_PICTURE, PROP_PICTURE_NAME, m_strName, 0, 255, 0);
    return true;
}

// Handles the two line properties here. An unchanged line value falls through to CImageView, which
// returns true as well, but nothing is marked dirty or redrawn.
bool CFloatingImageView::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_LINE_COLOR) {
        const DWORD color = ndbase::internal::ColorFromText(value);
        if (color != m_lineColor) {
            SetDirty();
            m_lineColor = color;
            Update(DIRTY_LATE_UPDATE);
            return true;
        }
    } else if (id == PROP_LINE_WIDTH) {
        const int width = std::atoi(value.GetString());
        if (width != m_nLineWidth) {
            SetDirty();
            m_nLineWidth = width;
            Update(DIRTY_LATE_UPDATE);
            return true;
        }
    }
    return CImageView::UpdateProperty(id, value);
}

// The requested type is ignored: the picture always gets a late update, which recomputes the
// connector.
void CFloatingImageView::Update(DirtyType)
{
    CImageView::Update(DIRTY_LATE_UPDATE);
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->Update(DIRTY_APPEARANCE);
}

void CFloatingImageView::LateUpdate()
{
    CImageView::LateUpdate();
    Gdiplus::Rect rect = m_boundingRect.GetRect();
    // Grows the area by 5 on every side, so an 80 by 40 picture can be hit within 90 by 50.
    rect.Inflate(5, 5);
    m_localRegion.MakeEmpty();
    m_localRegion.Union(rect);
    CBaseNode* pNode = ndbase::internal::OwnerNode(this);
    CDocumentNode* pDocument = ndbase::internal::ViewDocumentNode(this);
    if (!pNode || !pDocument || static_cast<CBaseNode*>(pDocument) == pNode)
        return;
    // A picture overlapping its node needs no line. Zeroing both points makes Draw skip it, and
    // the hit region stays the picture's alone.
    if (m_boundingRect.GetRect().IntersectsWith(pNode->GetBoundingRect().GetRect())) {
        m_startPoint = m_endPoint = Gdiplus::Point(0, 0);
        return;
    }
    pDocument->CalculateClosestConnectionPoints(pNode, this, m_startPoint, m_endPoint,
                                                Gdiplus::Size(0, 0), false);
    Gdiplus::GraphicsPath connector;
    connector.AddLine(m_startPoint, m_endPoint);
    // The pen is never drawn with: widening the path by it turns a line without area into a strip
    // reaching 5 units to each side, which the region can take in.
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 10.0f);
    connector.Widen(&pen, nullptr, 0.25f);
    m_localRegion.Union(&connector);
}

void CFloatingImageView::HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects, bool)
{
    Gdiplus::Region area(rect);
    area.Intersect(&m_localRegion);
    // Region::IsEmpty needs a Graphics to evaluate against, and no drawing target is passed to a
    // hit test, so the shared one serves.
    if (!area.IsEmpty(CDrawingEngine::m_pStdGraphics))
        objects.push_back(this);
}

void CFloatingImageView::Draw(const DrawInfo& info)
{
    if ((info.nFlags & DRAW_NO_FLOATING_IMAGES) || !info.pGraphics)
        return;
    CImageView::Draw(info);
    // CImageView::Draw checks the layer for itself but reports nothing back, so the test is
    // repeated for the line. The line is also limited to screen rendering.
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer())
        || !(info.nRenderMode & RENDER_SCREEN))
        return;
    if (!m_startPoint.X || !m_startPoint.Y || !m_endPoint.X || !m_endPoint.Y
        || ndbase::internal::IsOnMapRoot(this))
        return;
    Gdiplus::Pen pen{Gdiplus::Color(m_lineColor), static_cast<Gdiplus::REAL>(m_nLineWidth)};
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    info.pGraphics->DrawLine(&pen, m_startPoint, m_endPoint);
}

bool CFloatingImageView::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("StartPnt", POINT{m_startPoint.X, m_startPoint.Y});
    pStorage->Save("EndPnt", POINT{m_endPoint.X, m_endPoint.Y});
    // The colour is stored as a signed LONG with its bits unchanged: 0xFFC0C0C0 is written as
    // -4144960, and the cast in Load turns it back.
    pStorage->Save("LineColor", static_cast<LONG>(m_lineColor));
    pStorage->Save("LineWidth", static_cast<LONG>(m_nLineWidth));
    return CImageView::Save(pStorage, bDeep);
}

bool CFloatingImageView::Load(CStorage* pStorage)
{
    POINT point{0, 0};
    // A point that cannot be read becomes 0, 0, which Draw takes as no line until LateUpdate
    // computes one.
    if (!pStorage->Load("StartPnt", point))
        point = POINT{0, 0};
    m_startPoint = Gdiplus::Point(point.x, point.y);
    if (!pStorage->Load("EndPnt", point))
        point = POINT{0, 0};
    m_endPoint = Gdiplus::Point(point.x, point.y);
    LONG value = 0;
    pStorage->Load("LineColor", value);
    m_lineColor = static_cast<DWORD>(value);
    if (pStorage->Load("LineWidth", value))
        m_nLineWidth = value;
    return CImageView::Load(pStorage);
}
