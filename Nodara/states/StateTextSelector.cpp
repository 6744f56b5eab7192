/*
 * Highlights the text of the node under the mouse by overwriting the text's own select colour and
 * selected flag, whose old values wait in m_clrSaved and m_bSavedSelected. MouseMove carries the
 * highlight from node to node and Activate(false) takes it off. There is room for one saved text,
 * so the old one is restored before the next is saved.
 */
#include "states/StateTextSelector.h"

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"

#include <NdBase/Node.h>
#include <NdBase/TextView.h>

void CStateTextSelector::RestoreHoverText()
{
    if (!m_pHoverText)
        return;
    m_pHoverText->SetSelectColor(m_clrSaved);
    m_pHoverText->SetSelected(m_bSavedSelected);
    if (CMindMapDoc* pDocument = GetMapDocument())
        pDocument->AddToClippingRegion(m_pHoverText);
}

int CStateTextSelector::MouseMove(UINT nFlags, CPoint& point)
{
    if (!IsActive())
        return 0;
    CStateScrollBase::MouseMove(nFlags, point);
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pNode =
        m_bHighlightTargets ? dynamic_cast<CNode*>(ObjectUnderCursor({"CNode"})) : nullptr;
    // Moves within the same node end here without a repaint.
    if (!pDocument || pNode == m_pHoverNode)
        return 0;
    auto* pText = pNode ? dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView")) : nullptr;
    if (pText != m_pHoverText) {
        RestoreHoverText();
        m_pHoverText = pText;
        if (pText) {
            // Must be read before the two setters below, or the highlight itself would be put back
            // later.
            m_clrSaved = pText->GetSelectColor();
            m_bSavedSelected = pText->IsSelected();
            pText->SetSelectColor(m_clrHighlight);
            pText->SetSelected(true);
            pDocument->AddToClippingRegion(pText);
        }
    }
    m_pHoverNode = pNode;
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 0;
}

void CStateTextSelector::Activate(bool bActivate)
{
    CStateScrollBase::Activate(bActivate);
    if (!bActivate) {
        // Needs m_pHoverText, so it runs before the pointers are cleared below.
        RestoreHoverText();
        if (CMindMapDoc* pDocument = GetMapDocument())
            pDocument->ResetClippingRegion();
        if (CMindMapView* pView = GetMapView())
            pView->InvalidateDirtyRegion();
    }
    m_pHoverNode = nullptr;
    m_pHoverText = nullptr;
}
