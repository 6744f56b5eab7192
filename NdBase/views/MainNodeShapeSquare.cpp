/*
 * Keeps a rectangular outline path, rounded on demand, and paints the node by filling and stroking
 * it. Update rebuilds the path from the bounding box and the roundness, and Draw reuses it, so a
 * change to either needs an Update before it shows. The second colour, gradient direction and
 * roundness are edited as text properties and stored beside the base class's data.
 */
#include "MainNodeShapeSquare.h"

#include "GraphicEngine.h"
#include "PropertyIds.h"
#include "internal/RoundCorners.h"
#include "internal/ShapeGeometry.h"
#include "internal/ViewDocument.h"

#include <Vault/Storage.h>

#include <cstdlib>

using ndbase::internal::ShapeBox;

// Both paths exist from the start, as Draw uses them without a null check.
CMainNodeShapeSquare::CMainNodeShapeSquare()
    : m_pHighlightPath(std::make_unique<Gdiplus::GraphicsPath>())
    , m_pOutlinePath(std::make_unique<Gdiplus::GraphicsPath>())
{}

CMainNodeShapeSquare::~CMainNodeShapeSquare() = default;

bool CMainNodeShapeSquare::UpdatePath(Gdiplus::GraphicsPath& path)
{
    if (m_nBorderRoundness == 0)
        return false;
    ndbase::internal::RoundPolygonCorners(path, static_cast<float>(m_nBorderRoundness));
    return true;
}

void CMainNodeShapeSquare::RebuildOutline()
{
    const ShapeBox b(m_boundingRect);
    m_pOutlinePath->Reset();
    m_pOutlinePath->AddRectangle(Gdiplus::Rect(b.L, b.T, b.W - 1, b.H - 1));
    // The result can be ignored: with roundness 0 the plain rectangle is the outline.
    UpdatePath(*m_pOutlinePath);
}

void CMainNodeShapeSquare::Update(DirtyType type)
{
    RebuildOutline();
    CNodeView::Update(type);
    UpdateConnectionPoints();
}

void CMainNodeShapeSquare::Draw(const DrawInfo& info)
{
    if (!CanDrawShape(info))
        return;
    Gdiplus::Graphics* g = info.pGraphics;
    // Covers a Draw that comes before the first Update.
    if (m_pOutlinePath->GetPointCount() == 0)
        RebuildOutline();
    if (const Gdiplus::Color* bg = GetBGColor(); bg && !(info.nFlags & DRAW_NO_GRADIENTS)) {
        // Equal colours need no gradient, so a solid brush does.
        if (bg->GetValue() == m_secondColorValue.GetValue()) {
            Gdiplus::SolidBrush brush(*bg);
            g->FillPath(&brush, m_pOutlinePath.get());
        } else {
            Gdiplus::Rect bounds;
            m_pOutlinePath->GetBounds(&bounds);
            // A gradient brush needs an area to span; with empty bounds the fill is skipped and
            // the outline still drawn.
            std::unique_ptr<Gdiplus::LinearGradientBrush> brush(
                bounds.Width > 0 && bounds.Height > 0
                    ? CreateGradeBrush(bounds, m_bHorizontalGradient, *bg, m_secondColorValue)
                    : nullptr);
            if (brush)
                g->FillPath(brush.get(), m_pOutlinePath.get());
        }
    }
    if (m_pHighlightPath->GetPointCount() > 0) {
        Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFF), 1.1f);
        g->DrawPath(&white, m_pHighlightPath.get());
    }
    Gdiplus::Pen line(m_lineColor, 1.0f);
    g->DrawPath(&line, m_pOutlinePath.get());
}

bool CMainNodeShapeSquare::GetProperties(CString& properties)
{
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_BRANCH_BG_COLOR_1, m_secondColorValue.GetValue(),
                          m_secondColorValue.GetValue(), true);
    return CMainNode::GetProperties(properties);
}

CString CMainNodeShapeSquare::GetProperty(const CString& id)
{
    if (id == PROP_BRANCH_BG_COLOR_1)
        return UnsignedToText(m_secondColorValue.GetValue());
    return CMainNode::GetProperty(id);
}

bool CMainNodeShapeSquare::UpdateProperty(const CString& id, const CString& value)
{
    // The new value must be in place before Update, which rebuilds the outline from it. An
    // unchanged value does nothing.
    auto change = [this](auto& member, auto newValue) {
        if (member == newValue)
            return;
        SetDirty();
        member = newValue;
        Update(DIRTY_APPEARANCE);
    };
    if (id == PROP_BRANCH_BG_COLOR_1) {
        const DWORD argb = ndbase::internal::ColorFromText(value);
        // Compared by value because Gdiplus::Color has no equality operator, which the lambda
        // needs.
        if (m_secondColorValue.GetValue() != argb) {
            SetDirty();
            m_secondColorValue = Gdiplus::Color(argb);
            Update(DIRTY_APPEARANCE);
        }
    } else if (id == PROP_GRADIENT_HORIZONTAL) {
        // Only text that reads as 1 turns this on; text without a number reads as 0.
        change(m_bHorizontalGradient, std::atoi(value.GetString()) == 1);
    } else if (id == PROP_BORDER_ROUNDNESS) {
        change(m_nBorderRoundness, std::atoi(value.GetString()));
    }
    // The base class gets every identifier, including those handled above.
    return CMainNode::UpdateProperty(id, value);
}

bool CMainNodeShapeSquare::Save(CStorage* pStorage, bool bDeep)
{
    // Opaque colours turn negative as LONG, and the cast in Load restores them: 0xFFFFFFFF is
    // stored as -1.
    pStorage->Save("BGColorValue1", static_cast<LONG>(m_secondColorValue.GetValue()));
    pStorage->Save("HrzGrade", m_bHorizontalGradient);
    pStorage->Save("BorderRoundness", static_cast<LONG>(m_nBorderRoundness));
    return CMainNode::Save(pStorage, bDeep);
}

bool CMainNodeShapeSquare::Load(CStorage* pStorage)
{
    LONG value = 0;
    if (pStorage->Load("BGColorValue1", value))
        m_secondColorValue = Gdiplus::Color(static_cast<DWORD>(value));
    pStorage->Load("HrzGrade", m_bHorizontalGradient);
    if (pStorage->Load("BorderRoundness", value))
        m_nBorderRoundness = value;
    return CMainNode::Load(pStorage);
}
