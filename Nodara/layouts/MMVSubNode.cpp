/*
 * Draws a sub topic as an optional background with an underline near the bottom, and keeps room on
 * the right for the dots. Update chooses between the normal and the dot gap and passes a change on
 * to the node, while the dot positions are measured back from the right edge into that room. The
 * line width goes through the property methods, Save and Load, and is used by Draw.
 */
#include "layouts/MMVSubNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <cstdlib>

CMMVSubNode::CMMVSubNode()
{
    CMMVSubNode::ResetGaps();
}

// Goes back to the normal right gap even when a dot is shown; the next Update widens it again. The
// 6 below hold the underline, which Draw puts 3 above the bottom edge.
void CMMVSubNode::ResetGaps()
{
    m_nLeftGap = 5;
    m_nTopGap = 2;
    m_nRightGap = m_nNormalRightGap;
    m_nBottomGap = 6;
}

// With the right edge at 200, the dot gap of 21 begins at 179 and the dot is placed at 187. The
// comment dot has the same x and sits 11 lower, so both can show together.
Gdiplus::Point CMMVSubNode::GetObjectDotPos()
{
    return Gdiplus::Point(static_cast<int>(m_boundingRect.right) - 13,
                          static_cast<int>(m_boundingRect.bottom) - 22);
}

Gdiplus::Point CMMVSubNode::GetCommentDotPos()
{
    return Gdiplus::Point(static_cast<int>(m_boundingRect.right) - 13,
                          static_cast<int>(m_boundingRect.bottom) - 11);
}

bool CMMVSubNode::GetProperties(CString& properties)
{
    if (!CSubNode::GetProperties(properties))
        return false;
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    // The width is offered for editing from level 3 down, though GetProperty and UpdateProperty
    // answer for it at any level.
    if (pNode && pNode->GetLevel() >= 3) {
        CString width;
        width.Format("%d", m_nLineWidth);
        properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_LINE_WIDTH, width, 1, 5, 1);
    }
    return true;
}

CString CMMVSubNode::GetProperty(const CString& id)
{
    if (id == PROP_LINE_WIDTH) {
        CString width;
        width.Format("%d", m_nLineWidth);
        return width;
    }
    return CSubNode::GetProperty(id);
}

bool CMMVSubNode::UpdateProperty(const CString& id, const CString& value)
{
    if (id != PROP_LINE_WIDTH)
        return CSubNode::UpdateProperty(id, value);
    const int nWidth = std::atoi(value.GetString());
    if (nWidth != m_nLineWidth) {
        SetDirty();
        m_nLineWidth = nWidth;
        Update(DIRTY_APPEARANCE);
    }
    return true;
}

void CMMVSubNode::Update(DirtyType type)
{
    // Every move of a topic updates its view: a cast cache of its own for the owner, which
    // owners of other kinds, cast elsewhere, cannot fill up.
    static constinit vault::CTypeCast<CNode, COwner> s_toNode;
    if (auto* pNode = s_toNode(GetOwner())) {
        const bool bDots = pNode->GetObjectDot() || pNode->GetTextNote();
        const int nWanted = bDots ? m_nDotRightGap : m_nNormalRightGap;
        // Only a real change marks the view dirty, since Update also runs on plain moves. Adding a
        // note takes the gap from 6 to 21, and removing the last dot takes it back.
        if (nWanted != m_nRightGap) {
            SetDirty();
            m_nRightGap = nWanted;
            pNode->SetRightGap(nWanted);
        }
    }
    // The base update comes last, after the new gap is in place.
    CSubNode::Update(type);
}

void CMMVSubNode::Draw(const DrawInfo& info)
{
    // Calls CBaseView directly, so the drawing of CSubNode is passed over and replaced by what
    // follows.
    CBaseView::Draw(info);
    if (!IsOnLayer(info) || !info.pGraphics || !ResolveColors())
        return;
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    const auto width = static_cast<Gdiplus::REAL>(m_nLineWidth);
    info.pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    if (m_backgroundColor.pColor) {
        Gdiplus::SolidBrush brush(*m_backgroundColor.pColor);
        info.pGraphics->FillRectangle(
            &brush, static_cast<Gdiplus::REAL>(r.X), static_cast<Gdiplus::REAL>(r.Y),
            static_cast<Gdiplus::REAL>(r.Width), static_cast<Gdiplus::REAL>(r.Height));
    }
    // A 1-wide underline stays crisp; wider ones are drawn in the caller's mode.
    if (m_nLineWidth != 1)
        info.pGraphics->SetSmoothingMode(info.eSmoothingMode);
    // A topic at y 100 with height 30 gets its line at 127; a 5-wide pen centred there still ends
    // within the rectangle.
    const int y = r.Y + r.Height - 3;
    if (info.bShadows) {
        // The offset grows with the pen: 0 for width 1, 1 for width 2, 3 for width 5.
        const int m = static_cast<int>(0.6f * width);
        Gdiplus::Pen shadow(Gdiplus::Color(0x64000000), width);
        info.pGraphics->DrawLine(&shadow, r.X + m + 1, y + m, r.X + r.Width + m, y + m);
    }
    if (m_branchColor.pColor) {
        Gdiplus::Pen pen(*m_branchColor.pColor, width);
        info.pGraphics->DrawLine(&pen, r.X, y, r.X + r.Width, y);
    }
    info.pGraphics->SetSmoothingMode(info.eSmoothingMode);
}

bool CMMVSubNode::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("LineWidth", static_cast<LONG>(m_nLineWidth));
    return CSubNode::Save(pStorage, bDeep);
}

bool CMMVSubNode::Load(CStorage* pStorage)
{
    // Read before the base class's part, in the same order as Save writes it.
    LONG width = 1;
    pStorage->Load("LineWidth", width);
    m_nLineWidth = static_cast<int>(width);
    return CSubNode::Load(pStorage);
}
