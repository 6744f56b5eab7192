/*
 * Keeps both sides of a node-to-node arrow consistent: the arrow points at its target, and the
 * target lists the arrow among its linker objects. The start node is not stored but reached
 * through the owner chain. A new target, colour or width marks the object dirty and asks for a
 * late update; LateUpdate then settles visibility, end points and region, and Draw paints from
 * those results. Load resolves the target but leaves the registration pending until the first
 * LateUpdate, and Destroy leaves the target's list before the base class does its part.
 */
#include "RelationLink.h"

#include "BaseNode.h"
#include "DocumentNode.h"
#include "DrawInfo.h"
#include "GraphicEngine.h"
#include "ObjectRes.h"
#include "PropertyIds.h"
#include "internal/IntClamp.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/StorageManager.h>

#include <objbase.h>

#include <cmath>
#include <cstdlib>

using ndbase::internal::ClampToInt;

namespace {

// About 20 degrees: the half angle of an arrow head.
constexpr double kWingAngle = 0.3488889;

CString GuidText(const GUID& id)
{
    // A GUID in braces takes 38 characters and a terminator, so 64 is ample; a failed conversion
    // yields an empty string.
    WCHAR wide[64] = {};
    if (StringFromGUID2(id, wide, 64) <= 0)
        return CString();
    return CString(CStringW(wide));
}

// Wing points of an arrow head at `end` along the line from `start`.
void ArrowWings(Gdiplus::PointF start, Gdiplus::PointF end, double length, Gdiplus::PointF& wing1,
                Gdiplus::PointF& wing2)
{
    const double dx = end.X - start.X;
    const double dy = end.Y - start.Y;
    // A vertical line is split off because dy / dx would divide by zero. Two equal points land
    // here too and get the negative angle, so the head still has a direction.
    double angle;
    if (dx == 0)
        angle = dy > 0 ? 1.5707963 : -1.5707963;
    else
        angle = std::atan(dy / dx);
    // The arctangent cannot tell a line to the left from one to the right.
    const double sign = start.X > end.X ? 1.0 : -1.0;
    // From (0, 0) to (100, 0) with length 10 the angle is 0 and the sign -1, so the wings fall
    // behind the tip at about (90.6, -3.4) and (90.6, 3.4).
    wing1 =
        Gdiplus::PointF(static_cast<float>(end.X + sign * length * std::cos(angle + kWingAngle)),
                        static_cast<float>(end.Y + sign * length * std::sin(angle + kWingAngle)));
    wing2 =
        Gdiplus::PointF(static_cast<float>(end.X + sign * length * std::cos(angle - kWingAngle)),
                        static_cast<float>(end.Y + sign * length * std::sin(angle - kWingAngle)));
}

} // namespace

CRelationLink::CRelationLink()
{
    // Layer 2 is the resting layer; SetHoovered switches between it and 4.
    m_nDrawingLayer = 2;
}

CRelationLink::~CRelationLink() = default;

// Setting the same target again changes nothing and does not dirty the map. Null is allowed and
// just detaches the relation, without asking for an update.
void CRelationLink::SetLinkTarget(CBaseNode* pNode)
{
    if (pNode == m_pLinkTarget)
        return;
    SetDirty();
    if (m_pLinkTarget)
        m_pLinkTarget->RemoveLinkerObject(this);
    m_pLinkTarget = pNode;
    // A registration left over from Load concerned the old target. The new one is registered right
    // here, and a flag still set would add the relation to its list a second time.
    m_bRegisterWithTarget = false;
    if (pNode) {
        pNode->AddLinkerObject(this);
        Update(DIRTY_LATE_UPDATE);
    }
}

// Climbs two owners: the relation belongs to a resource object, and that one belongs to the node.
// Either cast may fail, so callers must expect null.
CBaseNode* CRelationLink::GetLinkParent()
{
    auto* pResource = dynamic_cast<CObjectRes*>(GetOwner());
    return pResource ? dynamic_cast<CBaseNode*>(pResource->GetOwner()) : nullptr;
}

// Moves the resource object that carries the relation, not the relation itself. Without such an
// owner, or with a null node, the relation stays where it is.
void CRelationLink::SetLinkParent(CBaseNode* pNode)
{
    auto* pResource = dynamic_cast<CObjectRes*>(GetOwner());
    if (pResource && pNode)
        pNode->AddResourceObject(pResource);
}

void CRelationLink::Execute()
{
    if (!m_pLinkTarget || !GetGraphicEngine())
        return;
    GetGraphicEngine()->ShellExecuteA("", GuidText(m_pLinkTarget->GetObjectId()));
}

bool CRelationLink::GetProperties(CString& properties)
{
    CString width;
    width.Format("%d", m_nLineWidth);
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_LINE_COLOR, m_lineColor, m_lineColor, true);
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_HOVER_COLOR, m_hoverColor, m_hoverColor, true);
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_LINE_WIDTH, width, 1, 5, 1);
    return true;
}

// Expects colours as decimal text: 4278190335 is 0xFF0000FF, opaque blue, and exceeds the signed
// maximum of 2147483647. Unknown ids are ignored and still return true.
bool CRelationLink::UpdateProperty(const CString& id, const CString& value)
{
    // Colours are unsigned ARGB: opaque ones do not fit a signed integer.
    const auto number = static_cast<DWORD>(std::strtoul(value.GetString(), nullptr, 10));
    DWORD* pTarget = nullptr;
    if (id == PROP_LINE_COLOR)
        pTarget = &m_lineColor;
    else if (id == PROP_HOVER_COLOR)
        pTarget = &m_hoverColor;
    // An unchanged value leaves the map clean. SetDirty comes before the assignment, as it does
    // before the other changes in this class.
    if (pTarget && *pTarget != number) {
        SetDirty();
        *pTarget = number;
        Update(DIRTY_APPEARANCE);
    } else if (id == PROP_LINE_WIDTH) {
        const int width = std::atoi(value.GetString());
        if (width != m_nLineWidth) {
            SetDirty();
            m_nLineWidth = width;
            Update(DIRTY_APPEARANCE);
        }
    }
    return true;
}

void CRelationLink::SetHoovered(bool bHoovered)
{
    CObjectLink::SetHoovered(bHoovered);
    // Hovering is no change to the map: the layer moves without SetDirty.
    m_nDrawingLayer = bHoovered ? 4 : 2;
}

// Whatever type is asked for, the base class receives a late-update request, because the geometry
// and region are only computed in LateUpdate.
void CRelationLink::Update(DirtyType type)
{
    CObjectLink::Update(DIRTY_LATE_UPDATE);
}

// With nothing pending the answer is true even if there is no target, so a caller that needs the
// target must still test it. Clearing the flag makes repeated calls harmless to the target's list.
bool CRelationLink::RegisterWithTargetIfPending()
{
    if (!m_bRegisterWithTarget)
        return true;
    if (!m_pLinkTarget)
        return false;
    m_pLinkTarget->AddLinkerObject(this);
    m_bRegisterWithTarget = false;
    return true;
}

CDocumentNode* CRelationLink::GetStartDocumentNode()
{
    CBaseNode* pStart = GetLinkParent();
    return pStart ? pStart->GetDocumentNode() : nullptr;
}

// A start node outside any document has nobody to hide its relations, so they count as shown.
bool CRelationLink::RelationsShown()
{
    CDocumentNode* pDocument = GetStartDocumentNode();
    return !pDocument || pDocument->ShowRelationLinks();
}

void CRelationLink::LateUpdate()
{
    // Set before the early return below, so that a relation whose target is gone also stops being
    // drawn.
    m_bLinkVisible = m_pLinkTarget && !m_pLinkTarget->NodeFilteredOut();
    if (!RegisterWithTargetIfPending())
        return;

    CBaseNode* pStart = GetLinkParent();
    // If either node is missing, the end points keep their last values, which may come from Load,
    // and the region is still built from them.
    if (pStart && m_pLinkTarget) {
        if (CDocumentNode* pDocument = GetStartDocumentNode()) {
            pDocument->CalculateConnectionPoints(pStart, m_pLinkTarget, m_startPoint, m_endPoint);
        } else {
            const Gdiplus::Point origin(0, 0);
            m_endPoint = m_pLinkTarget->GetNearestConnectionPoint(pStart->GetFixedPosition(origin));
            m_startPoint =
                pStart->GetNearestConnectionPoint(m_pLinkTarget->GetFixedPosition(origin));
        }
    }

    Gdiplus::GraphicsPath path;
    path.AddLine(m_startPoint, m_endPoint);
    // A bare line has no area. Widening it by a pen of 10 turns it into a strip reaching 5 units
    // to each side.
    Gdiplus::Pen widener(Gdiplus::Color(0xFF000000), 10);
    path.Widen(&widener, nullptr, 0.25f);
    Gdiplus::Region region(&path);
    // The ends may have saturated at the ends of int: the handles' corners saturate too.
    for (const Gdiplus::Point& end : {m_startPoint, m_endPoint})
        region.Union(Gdiplus::Rect(ClampToInt(end.X - 5.0), ClampToInt(end.Y - 5.0), 10, 10));
    SetLocalRegion(&region);
    if (CGraphicEngine* pEngine = GetGraphicEngine())
        pEngine->SetClippingRegion(&region, Gdiplus::CombineModeUnion);
}

// Hands the chosen colour back as well, so that callers can fill the arrow head and the start dot
// to match the line.
void CRelationLink::MakePen(Gdiplus::Pen& pen, Gdiplus::Color& color, int width)
{
    const bool bHighlighted = IsHoovered() || IsSelected();
    color = Gdiplus::Color(bHighlighted ? m_hoverColor : m_lineColor);
    pen.SetColor(color);
    pen.SetWidth(static_cast<Gdiplus::REAL>(width));
    pen.SetDashStyle(bHighlighted ? Gdiplus::DashStyleSolid : Gdiplus::DashStyleDash);
}

void CRelationLink::Draw(const DrawInfo& info)
{
    // Layer 0 stands for a pass over all layers; any other pass must match the relation's own
    // layer.
    if (!m_bLinkVisible || (info.nLayer != 0 && info.nLayer != GetDrawingLayer())
        || !(info.nRenderMode & RENDER_SCREEN) || (info.nFlags & DRAW_NO_RELATIONS)
        || !info.pGraphics)
        return;
    if (!RelationsShown())
        return;
    CBaseNode* pStart = GetLinkParent();
    if (!pStart || !m_pLinkTarget || !pStart->IsVisible() || !m_pLinkTarget->IsVisible())
        return;

    Gdiplus::Color color;
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1);
    MakePen(pen, color, m_nLineWidth);
    Gdiplus::SolidBrush brush(color);
    Gdiplus::Graphics& graphics = *info.pGraphics;
    graphics.DrawLine(&pen, m_startPoint, m_endPoint);
    // A dot 6 units across, centred on the start point by stepping back 3.
    graphics.FillEllipse(&brush, m_startPoint.X - 3, m_startPoint.Y - 3, 6, 6);

    Gdiplus::PointF wing1;
    Gdiplus::PointF wing2;
    const Gdiplus::PointF end(static_cast<float>(m_endPoint.X), static_cast<float>(m_endPoint.Y));
    ArrowWings(
        Gdiplus::PointF(static_cast<float>(m_startPoint.X), static_cast<float>(m_startPoint.Y)),
        end, 10, wing1, wing2);
    const Gdiplus::PointF triangle[] = {wing1, end, wing2};
    graphics.FillPolygon(&brush, triangle, 3);
}

void CRelationLink::Destroy()
{
    // The target must forget this relation before it goes away, or its list would keep a dangling
    // pointer. Clearing the member makes later calls see a relation without target.
    if (m_pLinkTarget) {
        SetDirty();
        m_pLinkTarget->RemoveLinkerObject(this);
        m_pLinkTarget = nullptr;
    }
    CObjectLink::Destroy();
}

// Each call stands before the `&& bOk`, so a failed field does not keep the later ones from being
// written. The id is stored beside the reference for Load to fall back on.
bool CRelationLink::Save(CStorage* pStorage, bool bDeep)
{
    bool bOk = pStorage->SaveObjectRef("LinkTarget", m_pLinkTarget, false);
    if (m_pLinkTarget)
        bOk = pStorage->Save("LinkTargetOID", m_pLinkTarget->GetObjectId()) && bOk;
    const POINT start = {m_startPoint.X, m_startPoint.Y};
    const POINT end = {m_endPoint.X, m_endPoint.Y};
    bOk = pStorage->Save("StartPnt", start) && bOk;
    bOk = pStorage->Save("EndPnt", end) && bOk;
    bOk = pStorage->Save("LineColor", m_lineColor) && bOk;
    bOk = pStorage->Save("HoverColor", m_hoverColor) && bOk;
    bOk = pStorage->Save("LineWidth", static_cast<LONG>(m_nLineWidth)) && bOk;
    return CObjectLink::Save(pStorage, bDeep) && bOk;
}

bool CRelationLink::Load(CStorage* pStorage)
{
    m_pLinkTarget = dynamic_cast<CBaseNode*>(pStorage->LoadObjectRef("LinkTarget"));
    if (!m_pLinkTarget) {
        // The reference may point outside the loaded objects (a pasted branch): the id finds
        // the node in the table, under the id it got if ids were remapped.
        GUID id = ID_NULL_OBJECT;
        pStorage->Load("LinkTargetOID", id);
        if (CPOM* pPOM = GetPOM(); pPOM && id != ID_NULL_OBJECT) {
            m_pLinkTarget = dynamic_cast<CBaseNode*>(pPOM->GetObjectA(id));
            CStorageManager* pManager = pStorage->GetStorageManager();
            // The remapped id is tried only when the stored id finds no node, so a node still
            // present under its stored id wins.
            if (!m_pLinkTarget && pManager) {
                const GUID remapped = pManager->GetRemappedId(id);
                if (remapped != ID_NULL_OBJECT)
                    m_pLinkTarget = dynamic_cast<CBaseNode*>(pPOM->GetObjectA(remapped));
            }
        }
    }
    // The target loads its own list of relations, maybe after this one, maybe without it
    // from a damaged map; registering at the first late update keeps a deleted target from
    // leaving this relation a dangling pointer.
    m_bRegisterWithTarget = m_pLinkTarget != nullptr;

    POINT start = {0, 0};
    POINT end = {0, 0};
    pStorage->Load("StartPnt", start);
    pStorage->Load("EndPnt", end);
    m_startPoint = Gdiplus::Point(start.x, start.y);
    m_endPoint = Gdiplus::Point(end.x, end.y);
    pStorage->Load("LineColor", m_lineColor);
    pStorage->Load("HoverColor", m_hoverColor);
    LONG width = m_nLineWidth;
    if (pStorage->Load("LineWidth", width))
        m_nLineWidth = width;
    // Only the base class decides the result: a missing target, point or colour does not make the
    // load fail.
    return CObjectLink::Load(pStorage);
}
