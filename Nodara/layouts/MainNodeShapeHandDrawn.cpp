/*
 * Paints a main topic as a filled oval with four overlapping pen strokes, and reads an outline
 * path from a metafile. The constructor does the reading once: ReadOutline enumerates the
 * picture's records, and OnRecord collects the first Bezier figure into the outline. Draw works
 * from the bounding rectangle alone, with nibs that NibFactor and MakeCalligraphic fit to the page
 * scale.
 */
#include "layouts/MainNodeShapeHandDrawn.h"

#include "document/IDocumentApp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Classic EMF record numbers, cast because the callback receives them as the EMF+ enum type.
constexpr Gdiplus::EmfPlusRecordType kMoveTo = static_cast<Gdiplus::EmfPlusRecordType>(27);
constexpr Gdiplus::EmfPlusRecordType kPolyBezierTo16 = static_cast<Gdiplus::EmfPlusRecordType>(88);

// Copies the bytes instead of casting the pointer, since record data need not be aligned for the
// wider type.
std::int32_t Int32At(const BYTE* pData)
{
    std::int32_t value = 0;
    std::memcpy(&value, pData, sizeof value);
    return value;
}

std::int16_t Int16At(const BYTE* pData)
{
    std::int16_t value = 0;
    std::memcpy(&value, pData, sizeof value);
    return value;
}

} // namespace

CMainNodeShapeHandDrawn::CMainNodeShapeHandDrawn()
    : m_pOutline(std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeWinding))
    , m_pSecondPath(std::make_unique<Gdiplus::GraphicsPath>())
{
    CMainNodeShapeHandDrawn::ResetGaps();
    ReadOutline();
}

CMainNodeShapeHandDrawn::~CMainNodeShapeHandDrawn() = default;

void CMainNodeShapeHandDrawn::ReadOutline()
{
    const CString path = GetDocumentApp().GetProfileString("Options", "ResourceImagePath", "")
                         + "root_handdrawn.emf";
    const CStringW wide(path.GetString());
    Gdiplus::Metafile metafile(wide.GetString());
    // A picture that cannot be loaded leaves the outline empty, and construction goes on.
    if (metafile.GetLastStatus() != Gdiplus::Ok)
        return;
    // Enumeration needs a graphics to run on, but OnRecord never plays a record, so one pixel is
    // enough.
    Gdiplus::Bitmap canvas(1, 1, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&canvas);
    graphics.EnumerateMetafile(&metafile, Gdiplus::Rect(0, 0, 100, 100), OnRecord, this);
}

// Returns TRUE for every record so that the enumeration continues; once the first figure is taken,
// m_bFirstFigure turns the later records away.
BOOL CALLBACK CMainNodeShapeHandDrawn::OnRecord(Gdiplus::EmfPlusRecordType type, UINT, UINT size,
                                                const BYTE* pData, void* pThis)
{
    auto* pShape = static_cast<CMainNodeShapeHandDrawn*>(pThis);
    if (!pShape || !pShape->m_bFirstFigure || !pData)
        return TRUE;
    // Two 32-bit coordinates make up the 8 bytes; the point becomes the start of the first curve.
    if (type == kMoveTo && size >= 8) {
        pShape->m_current = Gdiplus::Point(Int32At(pData), Int32At(pData + 4));
    } else if (type == kPolyBezierTo16 && size >= 20) {
        pShape->m_bFirstFigure = false;
        // Only as many points as the record holds, whatever its count says.
        const UINT nCount = std::min<UINT>(static_cast<UINT>(Int32At(pData + 16)), (size - 20) / 4);
        // The points follow 20 bytes of bounds and count, at 4 bytes each: a record of 68 bytes
        // has room for 12 points, or 4 curves.
        const BYTE* pPoint = pData + 20;
        // Each curve takes two control points and an end, and that end starts the next one. A
        // remainder of one or two points is dropped, so 7 points give 2 curves.
        for (UINT i = 0; i + 3 <= nCount; i += 3, pPoint += 12) {
            const Gdiplus::Point p1(Int16At(pPoint), Int16At(pPoint + 2));
            const Gdiplus::Point p2(Int16At(pPoint + 4), Int16At(pPoint + 6));
            const Gdiplus::Point p3(Int16At(pPoint + 8), Int16At(pPoint + 10));
            pShape->m_pOutline->AddBezier(pShape->m_current, p1, p2, p3);
            pShape->m_current = p3;
        }
        pShape->m_pOutline->CloseFigure();
    }
    return TRUE;
}

void CMainNodeShapeHandDrawn::ResetGaps()
{
    m_nLeftGap = 20;
    m_nTopGap = 20;
    m_nRightGap = 20;
    m_nBottomGap = 20;
}

Gdiplus::Point CMainNodeShapeHandDrawn::GetObjectDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + r.Width, r.Y);
}

Gdiplus::Point CMainNodeShapeHandDrawn::GetCommentDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + r.Width, r.Y + 11);
}

Gdiplus::Point CMainNodeShapeHandDrawn::GetInfoViewPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + 2, r.Y + r.Height + 7);
}

// Below 0.8 the factor grows so that factor times scale stays at 3.2: a scale of 0.4 gives 8. The
// scale must be above zero, which Draw ensures by raising it to at least 0.01.
float CMainNodeShapeHandDrawn::NibFactor(float scale)
{
    return scale >= 0.8f ? 4.0f : 4.0f * 0.8f / scale;
}

void CMainNodeShapeHandDrawn::MakeCalligraphic(Gdiplus::Pen& pen, float factor, float sx, float sy,
                                               float minimum, float scale)
{
    pen.ResetTransform();
    pen.SetWidth(factor);
    Gdiplus::Matrix transform;
    pen.GetTransform(&transform);
    transform.Scale(sx, sy, Gdiplus::MatrixOrderAppend);
    pen.SetTransform(&transform);
    // The thinner side decides. At scale 0.4, pen1 has factor 8 and sx 0.25, so it would be 0.8
    // pixels thin; the width becomes 1 / (0.4 * 0.25) + 0.1 = 10.1, which gives 1.01 pixels. The
    // new width enlarges the long side as well.
    const float thinner = std::min(sx, sy);
    if (thinner * factor * scale <= minimum)
        pen.SetWidth(minimum / (scale * thinner) + 0.1f);
}

void CMainNodeShapeHandDrawn::Draw(const DrawInfo& info)
{
    CBaseView::Draw(info);
    if (!info.pGraphics || (info.nLayer != 0 && info.nLayer != GetDrawingLayer()) || !CheckColors())
        return;
    Gdiplus::Graphics& g = *info.pGraphics;
    const float s = std::max(g.GetPageScale(), 0.01f);
    const float e = NibFactor(s);
    Gdiplus::Pen pen1(m_lineColor, 1.0f);
    Gdiplus::Pen pen2(m_lineColor, 1.0f);
    Gdiplus::Pen pen3(m_lineColor, 1.0f);
    Gdiplus::Pen pen4(m_lineColor, 1.0f);
    // Dividing by e cancels the pen width, so this nib measures 2 by 8 units at any scale until
    // the minimum takes over.
    MakeCalligraphic(pen1, e, 2 / e, 8 / e, 1, s);
    MakeCalligraphic(pen2, e, 4 / e, 1.1f / e, 1, s);
    MakeCalligraphic(pen3, e, 4 / e, 8 / e, 2, s);
    MakeCalligraphic(pen4, e, 2 / e, 8 / e, 1, s);

    const Gdiplus::Rect r = m_boundingRect.GetRect();
    const int x = r.X;
    const int y = r.Y;
    const int w = r.Width;
    const int h = r.Height;
    const int cx = x + w / 2;
    const int cy = y + h / 2;
    Gdiplus::GraphicsPath shape;
    shape.AddBezier(Gdiplus::Point(x, cy), Gdiplus::Point(x, y + h / 5),
                    Gdiplus::Point(x + w / 4, y), Gdiplus::Point(cx, y));
    // Angles run clockwise from the right, with the top at 270, so this arc starts 10 degrees
    // before the point where the curve ended.
    shape.AddArc(r, 260.0f, 100.0f);
    shape.AddArc(r, 0.0f, 90.0f);
    shape.AddArc(r, 90.0f, 90.0f);
    shape.CloseFigure();
    const Gdiplus::SmoothingMode mode = g.GetSmoothingMode();
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Without a background colour, or with 0x800 set in the flags, only the strokes are drawn.
    if (const Gdiplus::Color* pBackground = GetBGColor(); pBackground && !(info.nFlags & 0x800)) {
        Gdiplus::SolidBrush brush(*pBackground);
        g.FillPath(&brush, &shape);
    }
    // The strokes overlap and overshoot the fill, as a hand would.
    g.DrawBezier(&pen1, Gdiplus::Point(x, cy + 2), Gdiplus::Point(x, y + h / 5),
                 Gdiplus::Point(x + w / 4, y), Gdiplus::Point(cx + 8, y - 6));
    // The arcs cover 245 to 360, -2 to 91 and 88 to 180 degrees, so neighbours overlap by 2 and 3
    // degrees.
    g.DrawArc(&pen2, r, 245.0f, 115.0f);
    g.DrawArc(&pen3, r, -2.0f, 93.0f);
    g.DrawArc(&pen4, r, 88.0f, 92.0f);
    g.SetSmoothingMode(mode);
}
