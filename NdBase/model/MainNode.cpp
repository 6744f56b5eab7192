/*
 * Holds the colours, gaps and connection point of a main node's body and gives the derived shapes
 * their painting tools. A shape asks CanDrawShape first, which also resolves the background id
 * through the map document, and then paints with the brush, rectangle and binder helpers. The
 * resolved colour stays in m_bgColor, where properties, drawing and GetBGColor share it.
 * Background and line colour are stored with the node; the second and third colours and the tab's
 * measures are not stored here.
 */
#include "MainNode.h"

#include "DocumentNode.h"
#include "NdBaseDocument.h"
#include "PropertyIds.h"
#include "internal/ViewDocument.h"

#include <Vault/Storage.h>

#include <algorithm>

CMainNode::CMainNode()
{
    m_nDrawingLayer = 3;
    m_bgColor.SetID(4);
    m_secondColor.SetID(6);
    m_thirdColor.bUseID = false;
    // The same values as in ResetGaps, which is virtual: called from a constructor it would not
    // reach a derived override.
    m_nLeftGap = m_nTopGap = m_nRightGap = m_nBottomGap = 15;
    m_connectionPoints.emplace_back(0, 0);
}

CMainNode::~CMainNode() = default;

void CMainNode::Create(Gdiplus::Point centre, std::list<ViewInfo*>& list, CBaseNode* pNode)
{
    // Runs the override of the actual shape, so gaps changed earlier are back at the shape's
    // defaults before the view is attached and sized.
    ResetGaps();
    CNodeView::Create(centre, list, pNode);
    CBaseView::Create(Gdiplus::Rect(centre.X - 50, centre.Y - 25, 200, 50));
}

void CMainNode::ResetGaps()
{
    m_nLeftGap = m_nTopGap = m_nRightGap = m_nBottomGap = 15;
}

void CMainNode::UpdateConnectionPoints()
{
    if (m_connectionPoints.empty())
        m_connectionPoints.emplace_back(0, 0);
    const CGDIRect& r = m_boundingRect;
    // A box from 50 to 250 gives 50 + 200 * 0.5 = 150; fractions are cut off by the cast.
    m_connectionPoints.front() =
        Gdiplus::Point(static_cast<int>(r.left + (r.right - r.left) * 0.5f),
                       static_cast<int>(r.top + (r.bottom - r.top) * 0.5f));
}

void CMainNode::Update(DirtyType type)
{
    CNodeView::Update(type);
    UpdateConnectionPoints();
}

bool CMainNode::CheckColors()
{
    if (!GetOwner() || !GetNdBaseDocument())
        return false;
    // A colour that is present, own or resolved earlier, ends the work here, so the document is
    // asked again only while there is none.
    if (m_bgColor.pColor)
        return true;
    m_bgColor.bUseID = true;
    if (CDocumentNode* pDocument = ndbase::internal::ViewDocumentNode(this))
        m_bgColor.pColor = pDocument->GetColorFromStyleID(m_bgColor.nColorID);
    // True means that the view is in a map, not that a colour was found: pColor can still be null,
    // and callers have to test it.
    return true;
}

bool CMainNode::CanDrawShape(const DrawInfo& info)
{
    // The order matters: the graphics pointer is tested before MayShow receives it, and colours
    // are resolved last, for shapes that will really be painted.
    return info.pGraphics && (info.nLayer == 0 || info.nLayer == GetDrawingLayer())
           && ndbase::internal::MayShow(info.pGraphics, m_boundingRect.GetRect()) && CheckColors();
}

void CMainNode::Draw(const DrawInfo& info)
{
    CBaseView::Draw(info);
    // Resolves the colour for later readers such as GetBGColor, which does no resolving itself.
    // The result is ignored because nothing here paints with it.
    if (info.nLayer == 0 || info.nLayer == GetDrawingLayer())
        CheckColors();
}

bool CMainNode::GetProperties(CString& properties)
{
    if (!CheckColors())
        return false;
    const DWORD bg = m_bgColor.pColor ? m_bgColor.pColor->GetValue() : 0;
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_BRANCH_BG_COLOR, bg, bg, true);
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_BORDER_COLOR, m_lineColor.GetValue(),
                                    m_lineColor.GetValue(), true);
    return true;
}

CString CMainNode::GetProperty(const CString& id)
{
    // Does not resolve the colour, so the text is empty until CheckColors has found one.
    if (id == PROP_BG_COLOR || id == PROP_BRANCH_BG_COLOR)
        return m_bgColor.pColor ? UnsignedToText(m_bgColor.pColor->GetValue()) : CString();
    if (id == PROP_LINE_COLOR || id == PROP_BORDER_COLOR)
        return UnsignedToText(m_lineColor.GetValue());
    return CNodeView::GetProperty(id);
}

bool CMainNode::UpdateProperty(const CString& id, const CString& value)
{
    if (!CheckColors())
        return false;
    const DWORD argb = ndbase::internal::ColorFromText(value);
    // A colour the map's list lacks is no colour: any value differs from it.
    if (id == PROP_BRANCH_BG_COLOR && (!m_bgColor.pColor || m_bgColor.pColor->GetValue() != argb)) {
        SetDirty();
        m_bgColor.SetValue(argb);
    } else if ((id == PROP_LINE_COLOR || id == PROP_BORDER_COLOR)
               && m_lineColor.GetValue() != argb) {
        SetDirty();
        m_lineColor = Gdiplus::Color(argb);
    }
    return true;
}

bool CMainNode::Save(CStorage* pStorage, bool bDeep)
{
    m_bgColor.Save(pStorage, "BGColor");
    // Stored as a signed LONG: opaque black, 0xFF000000, is written as -16777216, and the cast to
    // DWORD in Load brings back the same bits.
    pStorage->Save("LineColor", static_cast<LONG>(m_lineColor.GetValue()));
    return CNodeView::Save(pStorage, bDeep);
}

bool CMainNode::Load(CStorage* pStorage)
{
    m_bgColor.Load(pStorage, "BGColor");
    LONG value = 0;
    // Without a stored value the current line colour stays.
    if (pStorage->Load("LineColor", value))
        m_lineColor = Gdiplus::Color(static_cast<DWORD>(value));
    return CNodeView::Load(pStorage);
}

unsigned char CMainNode::Add(unsigned char component, int amount)
{
    // The sum is an int and is clamped before narrowing: 250 + 20 gives 255, where a plain cast of
    // 270 would wrap to 14. Negative amounts darken, and 10 - 30 gives 0.
    return static_cast<unsigned char>(std::clamp(component + amount, 0, 255));
}

Gdiplus::Color CMainNode::Lighten(Gdiplus::Color color, int amount)
{
    return Gdiplus::Color(color.GetA(), Add(color.GetR(), amount), Add(color.GetG(), amount),
                          Add(color.GetB(), amount));
}

Gdiplus::LinearGradientBrush* CMainNode::CreateGradeBrush(Gdiplus::Rect rect, bool bHorizontal,
                                                          Gdiplus::Color first,
                                                          Gdiplus::Color second)
{
    const Gdiplus::Point start(rect.X, rect.Y);
    const Gdiplus::Point end = bHorizontal ? Gdiplus::Point(rect.X + rect.Width, rect.Y)
                                           : Gdiplus::Point(rect.X, rect.Y + rect.Height);
    return new (std::nothrow) Gdiplus::LinearGradientBrush(start, end, first, second);
}

Gdiplus::Rect CMainNode::GetAdjustedRect(Gdiplus::Rect rect)
{
    // An outline one pixel wide covers one pixel more than its width, so a box 200 by 50 is
    // outlined as 199 by 49 to stay inside.
    return Gdiplus::Rect(rect.X, rect.Y, rect.Width - 1, rect.Height - 1);
}

namespace {

struct Segment
{
    // Both ends are offsets from the point handed to DrawSegments, not map coordinates.
    int x1, y1, x2, y2;
};

void DrawSegments(Gdiplus::Graphics* pGraphics, Gdiplus::Pen& pen, Gdiplus::Point p,
                  std::initializer_list<Segment> segments)
{
    for (const Segment& s : segments)
        pGraphics->DrawLine(&pen, p.X + s.x1, p.Y + s.y1, p.X + s.x2, p.Y + s.y2);
}

} // namespace

void CMainNode::DrawVrtBinder(Gdiplus::Graphics* pGraphics, Gdiplus::Point p, Gdiplus::Pen& pen1,
                              Gdiplus::Pen& pen2, Gdiplus::Pen& pen3)
{
    if (!pGraphics)
        return;
    // The ring spans offsets 0 to 6 across and 0 to 4 down. Strokes of different pens meet, as at
    // (0, 3) for pen1 and pen2, so the later pen wins there and the order of the three calls
    // shapes the picture.
    DrawSegments(
        pGraphics, pen1, p,
        {{0, 2, 0, 3}, {1, 2, 1, 3}, {2, 2, 2, 3}, {3, 2, 3, 3}, {4, 2, 4, 4}, {5, 2, 5, 4}});
    DrawSegments(pGraphics, pen2, p, {{0, 3, 0, 4}, {1, 3, 1, 4}, {6, 2, 6, 4}});
    DrawSegments(pGraphics, pen3, p, {{0, 1, 0, 2}, {1, 0, 1, 1}});
}

void CMainNode::DrawHrzBinder(Gdiplus::Graphics* pGraphics, Gdiplus::Point p, Gdiplus::Pen& pen1,
                              Gdiplus::Pen& pen2, Gdiplus::Pen& pen3)
{
    if (!pGraphics)
        return;
    // For pen1 and pen3 these are the strokes of DrawVrtBinder turned, with (x, y) becoming (4 -
    // y, x): its (0, 1) to (0, 2) is (3, 0) to (2, 0) here. The strokes of pen2 are a set of their
    // own, so a change to one ring has to be worked out separately for the other.
    DrawSegments(
        pGraphics, pen1, p,
        {{1, 0, 2, 0}, {1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 2, 3}, {0, 4, 2, 4}, {0, 5, 2, 5}});
    DrawSegments(pGraphics, pen2, p, {{2, 3, 3, 3}, {2, 4, 3, 4}, {2, 5, 3, 5}, {0, 6, 3, 6}});
    DrawSegments(pGraphics, pen3, p, {{2, 0, 3, 0}, {3, 1, 4, 1}});
}
