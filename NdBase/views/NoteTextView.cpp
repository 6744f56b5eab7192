/*
 * Extends a text box with a frame and a connector line to the owning node. LateUpdate computes the
 * connector's end points and the hit region, and Draw and HitTest use these stored results, so a
 * moved note keeps its old connector until the late update that Update requests. Both end points
 * at (0, 0) mean that there is no connector. UpdateProperty marks the note dirty before it changes
 * a field, and Save and Load handle the note's own fields before those of the text view.
 */
#include "NoteTextView.h"

#include "DrawingEngine.h"
#include "PropertyIds.h"
#include "internal/ViewDocument.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

CNoteTextView::CNoteTextView()
{
    // Runs after the CTextView constructor, so 2 replaces the layer 3 set there.
    m_nDrawingLayer = 2;
}

void CNoteTextView::SetIncludeInExport(bool bInclude)
{
    if (bInclude == m_bIncludeInExport)
        return;
    SetDirty();
    m_bIncludeInExport = bInclude;
}

bool CNoteTextView::IsOnMapRoot() const
{
    return ndbase::internal::IsOnMapRoot(const_cast<CNoteTextView*>(this));
}

CString CNoteTextView::GetEvaluatedName()
{
    const CString text = GetText();
    int end = text.Find('\r');
    if (end < 0)
        end = text.Find('\n');
    return end < 0 ? text : text.Left(end);
}

bool CNoteTextView::GetProperties(CString& properties)
{
    CTextView::GetProperties(properties);
    CString number;
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_FRAME_COLOR, m_frameColor, m_frameColor, true);
    number.Format("%d", m_nFrameWidth);
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_FRAME_WIDTH, number, 0, 3, 1);
    // A note of the map root draws no connector, so its line colour, line width and export switch
    // are not offered.
    if (IsOnMapRoot())
        return true;
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_LINE_COLOR, m_lineColor, m_lineColor, true);
    number.Format("%d", m_nLineWidth);
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_LINE_WIDTH, number, 1, 3, 1);
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_INCLUDE_IN_EXPORT, IncludeInExport());
    return true;
}

bool CNoteTextView::UpdateProperty(const CString& id, const CString& value)
{
    // Returns false when the value is unchanged; the tests below then fail and the call falls
    // through to CTextView::UpdateProperty.
    auto change = [this](auto& member, auto newValue) {
        if (member == newValue)
            return false;
        SetDirty();
        member = newValue;
        Update(DIRTY_LATE_UPDATE);
        return true;
    };
    if (id == PROP_LINE_COLOR && change(m_lineColor, ndbase::internal::ColorFromText(value)))
        return true;
    if (id == PROP_FRAME_COLOR && change(m_frameColor, ndbase::internal::ColorFromText(value)))
        return true;
    if (id == PROP_LINE_WIDTH && change(m_nLineWidth, std::atoi(value.GetString())))
        return true;
    if (id == PROP_FRAME_WIDTH && change(m_nFrameWidth, std::atoi(value.GetString())))
        return true;
    // There is no return here: the base class still sees this id and supplies the result.
    if (id == PROP_INCLUDE_IN_EXPORT && !IsOnMapRoot())
        SetIncludeInExport(std::atoi(value.GetString()) != 0);
    return CTextView::UpdateProperty(id, value);
}

void CNoteTextView::Update(DirtyType)
{
    CDisplayableObject::Update(DIRTY_LATE_UPDATE);
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->Update(DIRTY_APPEARANCE);
}

void CNoteTextView::LateUpdate()
{
    Gdiplus::Rect rect = m_boundingRect.GetRect();
    // The box is widened by the line width on each side, so a hit just outside its edge still
    // counts.
    rect.Inflate(m_nLineWidth, m_nLineWidth);
    m_localRegion.MakeEmpty();
    m_localRegion.Union(rect);
    CBaseNode* pNode = ndbase::internal::OwnerNode(this);
    CDocumentNode* pDocument = ndbase::internal::ViewDocumentNode(this);
    // Without a node or document, or with the document itself as owner, the end points keep their
    // values and only the box can be hit.
    if (!pNode || !pDocument || static_cast<CBaseNode*>(pDocument) == pNode)
        return;
    if (m_boundingRect.GetRect().IntersectsWith(pNode->GetBoundingRect().GetRect())) {
        // (0, 0) tells Draw to leave the connector out while the note overlaps its node.
        m_startPoint = m_endPoint = Gdiplus::Point(0, 0);
        return;
    }
    pDocument->CalculateClosestConnectionPoints(pNode, this, m_startPoint, m_endPoint,
                                                Gdiplus::Size(0, 0), false);
    // A bare line encloses no area, so it is widened to the pen's width before it joins the
    // region; the pen's colour plays no part.
    Gdiplus::GraphicsPath connector;
    connector.AddLine(m_startPoint, m_endPoint);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), static_cast<Gdiplus::REAL>(m_nLineWidth));
    connector.Widen(&pen, nullptr, 0.25f);
    m_localRegion.Union(&connector);
}

void CNoteTextView::HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects, bool)
{
    // The intersection is made in a region built from the tested rectangle, which leaves
    // m_localRegion untouched.
    Gdiplus::Region area(rect);
    area.Intersect(&m_localRegion);
    if (!area.IsEmpty(CDrawingEngine::m_pStdGraphics))
        objects.push_back(this);
}

void CNoteTextView::Draw(const DrawInfo& info)
{
    // Layer 0 asks for all layers at once; with another number the note draws only if it is its
    // own layer.
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer()) || (info.nFlags & DRAW_NO_NOTES)
        || !CheckColors() || !info.pGraphics)
        return;
    CTextView::Draw(info);
    Gdiplus::Graphics* pGraphics = info.pGraphics;
    if ((info.nRenderMode & RENDER_SCREEN) && m_startPoint.X && m_startPoint.Y && m_endPoint.X
        && m_endPoint.Y && !IsOnMapRoot()) {
        Gdiplus::Pen pen{Gdiplus::Color(m_lineColor), static_cast<Gdiplus::REAL>(m_nLineWidth)};
        pen.SetStartCap(Gdiplus::LineCapRound);
        pen.SetEndCap(Gdiplus::LineCapRound);
        pGraphics->DrawLine(&pen, m_startPoint, m_endPoint);
    }
    // Without RENDER_SCREEN neither text nor connector is drawn, so an outline rendering shows
    // just the frame.
    if (!(info.nRenderMode & (RENDER_SCREEN | RENDER_OUTLINE)))
        return;
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    if (m_nFrameWidth != 0) {
        Gdiplus::Pen frame{Gdiplus::Color(m_frameColor), static_cast<Gdiplus::REAL>(m_nFrameWidth)};
        pGraphics->DrawRectangle(&frame, m_boundingRect.GetRect());
    }
    pGraphics->SetSmoothingMode(info.eSmoothingMode);
}

// The requested size is not used. The first call renders the bitmap and keeps it in m_pPreview;
// later calls return that same picture for as long as the pointer is set.
Gdiplus::Bitmap* CNoteTextView::GetPreview(Gdiplus::Size)
{
    if (m_pPreview)
        return m_pPreview;
    const Gdiplus::Rect rect = m_boundingRect.GetRect();
    auto pBitmap = std::make_unique<Gdiplus::Bitmap>(
        std::max(1, rect.Width + 4), std::max(1, rect.Height + 4), Gdiplus::PixelFormat32bppARGB);
    {
        // The Graphics lives in an inner block so that it is gone before the bitmap is handed to
        // m_pPreview.
        Gdiplus::Graphics graphics(pBitmap.get());
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        // The note lies at its map position: move it into the bitmap, inside the margin.
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(2 - rect.X),
                                    static_cast<Gdiplus::REAL>(2 - rect.Y));
        // White on the white ground makes the connector vanish from the preview. The real colour
        // must be put back afterwards, since Draw and Save read the same field.
        const DWORD lineColor = m_lineColor;
        m_lineColor = 0xFFFFFFFF;
        DrawInfo info;
        info.pGraphics = &graphics;
        info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
        info.nRenderMode = RENDER_SCREEN;
        info.bShadows = false;
        info.nFlags = 0;
        info.bSelection = true;
        for (int nLayer = 1; nLayer <= 4; ++nLayer) {
            info.nLayer = nLayer;
            Draw(info);
        }
        m_lineColor = lineColor;
    }
    m_pPreview = pBitmap.release();
    return m_pPreview;
}

bool CNoteTextView::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("LineWidth", static_cast<LONG>(m_nLineWidth));
    pStorage->Save("FrameWidth", static_cast<LONG>(m_nFrameWidth));
    pStorage->Save("StartPnt", POINT{m_startPoint.X, m_startPoint.Y});
    pStorage->Save("EndPnt", POINT{m_endPoint.X, m_endPoint.Y});
    pStorage->Save("FrameColor", static_cast<LONG>(m_frameColor));
    pStorage->Save("LineColor", static_cast<LONG>(m_lineColor));
    pStorage->Save("IncludeInExport", m_bIncludeInExport);
    return CTextView::Save(pStorage, bDeep);
}

bool CNoteTextView::Load(CStorage* pStorage)
{
    // Missing widths keep the values the object already has, while missing end points fall back to
    // (0, 0), which means no connector.
    LONG value = 0;
    if (pStorage->Load("LineWidth", value))
        m_nLineWidth = value;
    if (pStorage->Load("FrameWidth", value))
        m_nFrameWidth = value;
    POINT point{0, 0};
    if (!pStorage->Load("StartPnt", point))
        point = POINT{0, 0};
    m_startPoint = Gdiplus::Point(point.x, point.y);
    if (!pStorage->Load("EndPnt", point))
        point = POINT{0, 0};
    m_endPoint = Gdiplus::Point(point.x, point.y);
    // Missing colours load as 0, not as the new note's grey and black.
    value = 0;
    pStorage->Load("FrameColor", value);
    m_frameColor = static_cast<DWORD>(value);
    // Cleared again, or a missing line colour would take over the frame colour just read.
    value = 0;
    pStorage->Load("LineColor", value);
    m_lineColor = static_cast<DWORD>(value);
    pStorage->Load("IncludeInExport", m_bIncludeInExport);
    return CTextView::Load(pStorage);
}
