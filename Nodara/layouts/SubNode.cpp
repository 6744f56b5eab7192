/*
 * Provides the basic sub topic body: a background box, an underline, and connection points at the
 * underline's ends. Its colours are either set directly or looked up by id in the document node,
 * and ResolveColors must run before a colour pointer is used, so drawing and the property methods
 * begin with it. Update lets the base view do its work first and then places the connection points
 * from the resulting rectangle. Save and Load pass the background and branch colours through
 * storage.
 */
#include "layouts/SubNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/PropertyIds.h>
#include <Vault/Storage.h>

#include <cstdlib>

namespace {

// No colour gives an empty text, which a caller can tell apart from "0", a colour whose value is
// 0.
CString ColorText(const Gdiplus::Color* pColor)
{
    CString text;
    if (pColor)
        text.Format("%u", static_cast<unsigned>(pColor->GetValue()));
    return text;
}

DWORD SubNodeColorValue(const CString& value)
{
    return static_cast<DWORD>(std::strtoul(value.GetString(), nullptr, 10));
}

} // namespace

CSubNode::CSubNode()
{
    m_backgroundColor.nColorID = 5;
    m_secondColor.bUseID = false;
    m_thirdColor.nColorID = 6;
    m_branchColor.nColorID = 2;
    m_fifthColor.bUseID = false;
    // Named with its class because a virtual call in a constructor does not reach a derived
    // override; derived classes call their own version in turn.
    CSubNode::ResetGaps();
    m_nDrawingLayer = 3;
}

void CSubNode::ResetGaps()
{
    m_nLeftGap = 5;
    m_nTopGap = 2;
    m_nRightGap = 5;
    m_nBottomGap = 6;
}

void CSubNode::Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode)
{
    CNodeView::Create(point, list, pNode);
    // Done after the base Create so that this starting size is the one that holds.
    m_boundingRect.Set(Gdiplus::Rect(point.X, point.Y, 100, 40));
}

bool CSubNode::ResolveColors()
{
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    CDocumentNode* pRoot = pNode ? pNode->GetDocumentNode() : nullptr;
    if (!pRoot)
        return false;
    // Looked up only while no colour is there, so one that is already set is not overwritten by
    // the style's.
    if (!m_backgroundColor.pColor && m_backgroundColor.bUseID)
        m_backgroundColor.pColor = pRoot->GetColorFromStyleID(m_backgroundColor.nColorID);
    if (!m_branchColor.pColor && m_branchColor.bUseID)
        m_branchColor.pColor = pRoot->GetColorFromStyleID(m_branchColor.nColorID);
    // True means a document was found, not that each colour exists: a lookup may still leave a
    // pointer null, and callers test it themselves.
    return true;
}

bool CSubNode::GetProperties(CString& properties)
{
    if (!ResolveColors())
        return false;
    // A missing background is written as 0, whereas GetProperty answers with empty text.
    const DWORD background = m_backgroundColor.pColor ? m_backgroundColor.pColor->GetValue() : 0;
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_BRANCH_BG_COLOR, background, background, true);
    return true;
}

CString CSubNode::GetProperty(const CString& id)
{
    if (!ResolveColors())
        return CString();
    if (id == PROP_BRANCH_BG_COLOR || id == PROP_BG_COLOR)
        return ColorText(m_backgroundColor.pColor);
    if (id == PROP_BRANCH_COLOR)
        return ColorText(m_branchColor.pColor);
    return CPropertyObject::GetProperty(id);
}

bool CSubNode::UpdateProperty(const CString& id, const CString& value)
{
    if (!ResolveColors())
        return false;
    // Picks the entry to change by id, so the comparison, the dirty mark and the assignment below
    // are written once for both colours.
    ColorStruct* pEntry = id == PROP_BRANCH_BG_COLOR ? &m_backgroundColor
                          : id == PROP_BRANCH_COLOR  ? &m_branchColor
                                                     : nullptr;
    if (!pEntry)
        return false; // not ours: let the caller offer it elsewhere
    const DWORD argb = SubNodeColorValue(value);
    // An unchanged colour is still handled, hence true, but it leaves no dirty mark.
    if (pEntry->pColor && pEntry->pColor->GetValue() == argb)
        return true;
    SetDirty(); // before the change, so undo keeps the colour it had
    pEntry->SetValue(argb);
    return true;
}

void CSubNode::Update(DirtyType type)
{
    CNodeView::Update(type);
    // Must follow the base update, since the points are computed from the bounding rectangle. The
    // call is virtual, so derived shapes place their own points here.
    UpdateConnectionPoints();
}

void CSubNode::UpdateConnectionPoints()
{
    const Gdiplus::Point centre = m_boundingRect.GetCenter();
    const int w = m_boundingRect.GetWidth();
    const int h = m_boundingRect.GetHeight();
    // Three pixels above the bottom, at the level where Draw puts the underline.
    const Gdiplus::Point left(centre.X - w / 2, centre.Y + h / 2 - 3);
    const Gdiplus::Point right(centre.X + w / 2, centre.Y + h / 2 - 3);
    // Every update moves the two points: they are set in place instead of made anew.
    if (m_connectionPoints.size() == 2) {
        m_connectionPoints.front() = left;
        m_connectionPoints.back() = right;
        return;
    }
    m_connectionPoints.clear();
    m_connectionPoints.push_back(left);
    m_connectionPoints.push_back(right);
}

void CSubNode::Draw(const DrawInfo& info)
{
    CBaseView::Draw(info);
    if (!IsOnLayer(info) || !info.pGraphics || !ResolveColors())
        return;
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    if (m_backgroundColor.pColor) {
        // The fill runs without smoothing to keep its edges sharp; the caller's mode is put back
        // before the underline is drawn.
        info.pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        Gdiplus::SolidBrush brush(*m_backgroundColor.pColor);
        info.pGraphics->FillRectangle(
            &brush, static_cast<Gdiplus::REAL>(r.X), static_cast<Gdiplus::REAL>(r.Y),
            static_cast<Gdiplus::REAL>(r.Width), static_cast<Gdiplus::REAL>(r.Height));
        info.pGraphics->SetSmoothingMode(info.eSmoothingMode);
    }
    if (m_branchColor.pColor) {
        // Halving and doubling drops the odd pixel, as the half-size offsets of the connection
        // points do: y 10 and height 41 give 10 + 40 - 3 = 47.
        const int y = r.Y + 2 * (r.Height / 2) - 3;
        Gdiplus::Pen pen(*m_branchColor.pColor, 1.0f);
        info.pGraphics->DrawLine(&pen, r.X, y, r.X + 2 * (r.Width / 2), y);
    }
}

bool CSubNode::Save(CStorage* pStorage, bool bDeep)
{
    m_backgroundColor.Save(pStorage, "BGColor");
    m_branchColor.Save(pStorage, "BranchColor");
    return CNodeView::Save(pStorage, bDeep);
}

bool CSubNode::Load(CStorage* pStorage)
{
    // The keys must match those in Save, or the colours are not found again.
    m_backgroundColor.Load(pStorage, "BGColor");
    m_branchColor.Load(pStorage, "BranchColor");
    return CNodeView::Load(pStorage);
}
