/*
 * Draws a filled and stroked outline round a node, taken from the map root. UpdatePath fetches the
 * outline and rounds its corners, LateUpdate turns it into the local region, and Draw paints the
 * kept path without computing it anew. A property change empties the path and requests a late
 * update, which has to build the new shape before it can show. Edited and loaded values pass the
 * same limits for roundness, dash style and line width.
 */
#include "BoundaryView.h"

#include "PropertyIds.h"
#include "internal/RoundCorners.h"
#include "internal/ViewDocument.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr UINT IDS_DASH_STYLES = 684;

// The names of the five dash styles, as the property list offers them.
CString DashStyleNames()
{
    // The names are separated by tabs and their order is the numbering of m_nDashStyle; the
    // built-in list serves when the string resource is missing or empty.
    CString names;
    if (!names.LoadString(IDS_DASH_STYLES) || names.IsEmpty())
        names = "Solid\tDash\tDot\tDashDot\tDashDotDot";
    return names;
}

CString DashStyleName(const CString& names, int index)
{
    // Each pass steps past one tab. Index 2 in the built-in list moves start from 0 to 6 to 11,
    // and the tab at 14 ends "Dot"; an index beyond the last name gives an empty text.
    int start = 0;
    for (int i = 0; i < index; ++i) {
        start = names.Find('\t', start);
        if (start < 0)
            return CString();
        ++start;
    }
    const int end = names.Find('\t', start);
    return end < 0 ? names.Mid(start) : names.Mid(start, end - start);
}

// Colours of the view as they draw: an unresolved id draws as opaque black.
DWORD ColorValue(const ColorStruct& color)
{
    return color.pColor ? static_cast<DWORD>(color.pColor->GetValue()) : 0xFF000000;
}

} // namespace

CBoundaryView::CBoundaryView()
{
    m_nDrawingLayer = 1;
    m_lineColor.SetValue(0xFF000000);
    m_fillColor.SetValue(0xFF000000);
}

CBoundaryView::~CBoundaryView() = default;

void CBoundaryView::Create(Gdiplus::Color color)
{
    const DWORD argb = color.GetValue();
    m_lineColor.SetValue(argb);
    // Alpha 0x64 is 100 of 255, so what lies beneath shows through: 0xFF336699 gives the fill
    // 0x64336699.
    m_fillColor.SetValue((argb & 0x00FFFFFF) | 0x64000000);
}

void CBoundaryView::RoundCorners(Gdiplus::GraphicsPath& path) const
{
    ndbase::internal::RoundPolygonCorners(path, static_cast<float>(m_nRoundness));
}

bool CBoundaryView::UpdatePath()
{
    // Outside a map the present path is kept; a node for which the map gives no outline loses it
    // below.
    CBaseNode* pNode = ndbase::internal::OwnerNode(this);
    CDocumentNode* pDocument = ndbase::internal::ViewDocumentNode(this);
    if (!pNode || !pDocument)
        return false;
    Gdiplus::GraphicsPath* pNew = nullptr;
    pDocument->GetBoundaryPath(pNode, &pNew);
    if (!pNew) {
        m_pPath.reset();
        return false;
    }
    // The view takes over the new path and must free it; rounding is done before it replaces the
    // old one.
    std::unique_ptr<Gdiplus::GraphicsPath> path(pNew);
    if (m_nRoundness >= 1)
        RoundCorners(*path);
    m_pPath = std::move(path);
    return true;
}

void CBoundaryView::LateUpdate()
{
    if (!UpdatePath())
        return;
    m_localRegion.MakeEmpty();
    if (m_pPath) {
        Gdiplus::Region outline(m_pPath.get());
        m_localRegion.Union(&outline);
    }
}

void CBoundaryView::Draw(const DrawInfo& info)
{
    // Layer 0 or the view's own layer paints. The mode needs the RENDER_SCREEN bit even for
    // printing, as this test comes before the print branch.
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer())
        || !(info.nRenderMode & RENDER_SCREEN))
        return;
    if (!m_pPath || !info.pGraphics)
        return;
    // A colour by id is resolved through the map's colour list where there is one.
    if (m_lineColor.bUseID)
        ndbase::internal::ResolveColor(this, m_lineColor);
    if (m_fillColor.bUseID)
        ndbase::internal::ResolveColor(this, m_fillColor);
    std::unique_ptr<Gdiplus::GraphicsPath> copy(m_pPath->Clone());
    DWORD fill = ColorValue(m_fillColor);
    if ((info.nRenderMode & RENDER_PRINT) == RENDER_PRINT) {
        // Printers know no transparency: the fill as it shows over white paper.
        const DWORD alpha = fill >> 24;
        // Each channel is mixed with 255 by alpha: for black at alpha 100 it is (0 * 100 + 255 *
        // 155) / 255 = 155, so the printed fill is 0xFF9B9B9B.
        auto blend = [alpha](DWORD channel) {
            return (channel * alpha + 255 * (255 - alpha)) / 255;
        };
        fill = 0xFF000000 | (blend((fill >> 16) & 0xFF) << 16) | (blend((fill >> 8) & 0xFF) << 8)
               | blend(fill & 0xFF);
    }
    Gdiplus::SolidBrush brush{Gdiplus::Color(fill)};
    // Filled before stroked, so the line lies on top of the fill's edge.
    info.pGraphics->FillPath(&brush, copy.get());
    Gdiplus::Pen pen(Gdiplus::Color(ColorValue(m_lineColor)), 1.0f);
    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(m_nDashStyle));
    pen.SetWidth(static_cast<Gdiplus::REAL>(m_nLineWidth));
    info.pGraphics->DrawPath(&pen, copy.get());
}

bool CBoundaryView::GetProperties(CString& properties)
{
    CString text;
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_BOUNDARY_COLOR, ColorValue(m_lineColor),
                                    0xFF000000, true);
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_BOUNDARY_FILL_COLOR,
                                    ColorValue(m_fillColor), 0xFF000000, true);
    text.Format("%d", m_nRoundness);
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_BOUNDARY_ROUNDNESS, text, 0, 255, 0);
    text.Format("%d", m_nLineWidth);
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_BOUNDARY_LINE_WIDTH, text, 0, 255, 0);
    const CString names = DashStyleNames();
    properties += ConvertToComboBoxTag(PROP_TAB_GENERAL, PROP_BOUNDARY_DASH_STYLE,
                                       DashStyleName(names, m_nDashStyle), names);
    return true;
}

bool CBoundaryView::UpdateProperty(const CString& id, const CString& value)
{
    auto changed = [this]() {
        // Reset empties the path but keeps the object, so Draw has no shape to paint until
        // LateUpdate rebuilds it.
        if (m_pPath)
            m_pPath->Reset();
        Update(DIRTY_LATE_UPDATE);
    };
    if (id == PROP_BOUNDARY_COLOR || id == PROP_BOUNDARY_FILL_COLOR) {
        ColorStruct& color = id == PROP_BOUNDARY_COLOR ? m_lineColor : m_fillColor;
        const DWORD argb = ndbase::internal::ColorFromText(value);
        // The same fixed colour changes nothing, but a colour held by id is replaced by a fixed
        // one even of equal value.
        if (!color.bUseID && color.pColor && color.pColor->GetValue() == argb)
            return true;
        SetDirty();
        color.SetValue(argb);
        changed();
    } else if (id == PROP_BOUNDARY_ROUNDNESS || id == PROP_BOUNDARY_LINE_WIDTH) {
        const bool bRoundness = id == PROP_BOUNDARY_ROUNDNESS;
        // Text that is no number reads as 0, giving roundness 0 or width 1; "80" is brought to 50
        // or 5.
        const int number = std::atoi(value.GetString());
        const int clamped = bRoundness ? std::clamp(number, 0, 50) : std::clamp(number, 1, 5);
        int& member = bRoundness ? m_nRoundness : m_nLineWidth;
        if (clamped == member)
            return true;
        SetDirty();
        member = clamped;
        changed();
    } else if (id == PROP_BOUNDARY_DASH_STYLE) {
        const CString names = DashStyleNames();
        for (int index = 0; index < 5; ++index) {
            // An empty value is refused because DashStyleName also returns an empty text for a
            // name the list lacks.
            if (DashStyleName(names, index) != value || value.IsEmpty())
                continue;
            if (index != m_nDashStyle) {
                SetDirty();
                m_nDashStyle = index;
                changed();
            }
            break;
        }
    }
    return true;
}

bool CBoundaryView::Save(CStorage* pStorage, bool bDeep)
{
    m_lineColor.Save(pStorage, "BoundaryColor");
    m_fillColor.Save(pStorage, "BoundaryFillColor");
    pStorage->Save("BoundaryRoundness", static_cast<LONG>(m_nRoundness));
    pStorage->Save("BoundaryDashStyle", static_cast<LONG>(m_nDashStyle));
    pStorage->Save("BoundaryLineWidth", static_cast<LONG>(m_nLineWidth));
    return CBaseView::Save(pStorage, bDeep);
}

bool CBoundaryView::Load(CStorage* pStorage)
{
    m_lineColor.Load(pStorage, "BoundaryColor");
    m_fillColor.Load(pStorage, "BoundaryFillColor");
    // An entry missing from the storage keeps the present value. clamp<LONG> is spelled out below
    // because a LONG value and int limits would not deduce one common type.
    LONG value = 0;
    // Values out of range in a damaged map are brought back into it.
    if (pStorage->Load("BoundaryRoundness", value))
        m_nRoundness = std::clamp<LONG>(value, 0, 50);
    if (pStorage->Load("BoundaryDashStyle", value))
        m_nDashStyle = std::clamp<LONG>(value, 0, 4);
    if (pStorage->Load("BoundaryLineWidth", value))
        m_nLineWidth = std::clamp<LONG>(value, 1, 5);
    return CBaseView::Load(pStorage);
}
