/*
 * Connects two topics in a two-pick mode that one command switches on and off. The first pick
 * stores the source and recolours its text; mouse moves then redraw a line to the cursor and
 * recolour the topic under it; a second pick of a different topic inserts the relation, saves the
 * state and ends the mode. A null m_pSource means that no source is picked yet, and the band, the
 * line and the cursor shape all depend on it. Colours changed by Highlight are put back by
 * Restore, which Activate calls before it drops the pointers.
 */
#include "states/StateBranchRelation.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/TextView.h>

namespace {

// Gives null for a node that is no container or holds no text; Highlight and Restore skip null, so
// callers need no check.
CTextView* RelationTextOf(CBaseNode* pNode)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    return pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
}

} // namespace

// The old colour goes into saved before it is overwritten, so each Highlight needs a Restore with
// the same slot before the next one. Highlighting the same text twice would save the highlight
// colour as the original.
void CStateBranchRelation::Highlight(CTextView* pText, Gdiplus::Color& saved)
{
    if (!pText)
        return;
    saved = pText->GetSelectColor();
    pText->SetSelectColor(m_clrHighlight);
    if (CMindMapDoc* pDocument = GetMapDocument())
        pDocument->AddToClippingRegion(pText);
}

// Nulls the caller's pointer when done, so a second call does nothing and Activate can call it for
// both texts whether or not they were set.
void CStateBranchRelation::Restore(CTextView*& pText, const Gdiplus::Color& saved)
{
    if (!pText)
        return;
    pText->SetSelectColor(saved);
    if (CMindMapDoc* pDocument = GetMapDocument())
        pDocument->AddToClippingRegion(pText);
    pText = nullptr;
}

void CStateBranchRelation::UpdateBand()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!m_pSource || !pDocument)
        return;
    const Gdiplus::Point from =
        pDocument->VDocToPaper(m_pSource->GetFixedPosition(Gdiplus::Point(0, 0)));
    // The cursor may lie left of or above the source. From (200, 80) to (50, 120) SetRect gives
    // left 200 and right 50; normalizing swaps them, and inflating gives (40, 70) to (210, 130),
    // which leaves room for the pen's width.
    m_rcBand.SetRect(from.X, from.Y, m_cursor.x, m_cursor.y);
    m_rcBand.NormalizeRect();
    m_rcBand.InflateRect(10, 10);
}

BOOL CStateBranchRelation::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    auto* pCmdUI = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
    if (nID == ID_STATE_BRANCH_CONNECTION) {
        CMindMapDoc* pDocument = GetMapDocument();
        auto* pRoot = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()) : nullptr;
        const bool bHasNodes = pRoot && !pRoot->GetSubNodes().empty();
        if (pCmdUI) {
            pCmdUI->Enable(bHasNodes && !IsOtherStateActive());
            pCmdUI->SetCheck(IsActive() ? 1 : 0);
        } else if (nCode == CN_COMMAND) {
            Activate(!IsActive());
        }
        return TRUE;
    }
    return IsActive() ? BlockCommand(nID, pCmdUI, -1) : FALSE;
}

int CStateBranchRelation::LButtonDown(UINT nFlags, CPoint&)
{
    if (!IsActive())
        return 0;
    if (auto* pNode = dynamic_cast<CNode*>(ObjectUnderCursor({"CNode"})))
        PickNode(pNode);
    else if (!(nFlags & MK_CONTROL))
        Activate(false); // a click on empty map ends it, unless Ctrl holds it
    return 0;
}

// PickNode ignores null and the source itself, so the release that ends the first click creates
// nothing. If the press already completed a connection, m_pSource is null again and the release
// does not pick a new source.
int CStateBranchRelation::LButtonUp(UINT, CPoint&)
{
    // Press on the source and release on the target works as two clicks do.
    if (IsActive() && m_pSource)
        PickNode(dynamic_cast<CNode*>(ObjectUnderCursor({"CNode"})));
    return 0;
}

void CStateBranchRelation::PickNode(CBaseNode* pNode)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pDocument)
        return;
    if (!m_pSource && pNode) {
        m_pSource = pNode;
        m_pSourceText = RelationTextOf(pNode);
        Highlight(m_pSourceText, m_clrSourceSaved);
        pDocument->CSelectSet::Clear(false);
        Select(pNode, true);
    } else if (m_pSource && pNode && pNode != m_pSource) {
        auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
        CObjectRes* pRelation =
            pRoot ? pRoot->InsertBranchRelation(m_pSource, pNode, "CBranchRelationObjectRes")
                  : nullptr;
        if (pRelation)
            pRelation->SetText(pNode->GetEvaluatedName());
        if (pView)
            pView->InvalidateDirtyRegion();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_CONNECTION_ADDED));
        // Clears m_pSource and both text pointers, so nothing after this may use them. Switching
        // on again afterwards starts with no source picked.
        Activate(false);
        if (GetKeyState(VK_CONTROL) & 0x8000)
            Activate(true); // the next connection
        return;
    }
    if (pView)
        pView->InvalidateDirtyRegion();
}

int CStateBranchRelation::MouseMove(UINT nFlags, CPoint& point)
{
    if (!IsActive())
        return 0;
    CStateScrollBase::MouseMove(nFlags, point);
    m_cursor = point;
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!m_pSource || !pDocument || !pView)
        return 0;
    // The old band is invalidated before UpdateBand replaces it and the new band after, so the
    // line is also wiped from where it was last drawn.
    pView->InvalidateRect(&m_rcBand, FALSE);
    auto* pNode = dynamic_cast<CNode*>(ObjectUnderCursor({"CNode"}));
    if (pNode && pNode != m_pSource) {
        CTextView* pText = RelationTextOf(pNode);
        // Recolours only when the text changes; a second Highlight of the same text would
        // overwrite the saved original colour.
        if (pText != m_pTargetText) {
            Restore(m_pTargetText, m_clrTargetSaved);
            m_pTargetText = pText;
            Highlight(m_pTargetText, m_clrTargetSaved);
        }
        pDocument->HoldBackNotices(true);
        pDocument->CSelectSet::Clear(false);
        Select(m_pSource, false);
        Select(pNode, false);
        pDocument->HoldBackNotices(false);
    } else if (!pNode && m_pTargetText) {
        // The owner must be read first, because Restore sets m_pTargetText to null.
        CBaseNode* pOld = dynamic_cast<CBaseNode*>(m_pTargetText->GetOwner());
        Restore(m_pTargetText, m_clrTargetSaved);
        if (pOld && pOld != m_pSource)
            pDocument->Deselect(pOld, false);
    }
    UpdateBand();
    pView->InvalidateRect(&m_rcBand, FALSE);
    pView->InvalidateDirtyRegion();
    return 0;
}

void CStateBranchRelation::OnScrolled(int dx, int dy)
{
    if (!IsActive())
        return;
    m_rcBand.OffsetRect(-dx, -dy);
    UpdateBand();
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateRect(&m_rcBand, FALSE);
}

void CStateBranchRelation::OnRefresh()
{
    if (!IsActive() || !m_pSource)
        return;
    UpdateBand();
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateRect(&m_rcBand, FALSE);
}

void CStateBranchRelation::Draw(CDrawingEngine*)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!m_pSource || !pDocument)
        return;
    Gdiplus::Graphics* pGraphics = pDocument->GetTopGraphics(eGraphicPaper);
    if (!pGraphics)
        return;
    const Gdiplus::Point from =
        pDocument->VDocToPaper(m_pSource->GetFixedPosition(Gdiplus::Point(0, 0)));
    const Gdiplus::Point to(m_cursor.x, m_cursor.y); // the layer draws in window coordinates
    Gdiplus::HatchBrush hatch(Gdiplus::HatchStyle50Percent, Gdiplus::Color(0xFF000000),
                              Gdiplus::Color(0xFFC0C0C0));
    Gdiplus::Pen pen(&hatch, 1.0f);
    pGraphics->DrawLine(&pen, from, to);
}

void CStateBranchRelation::Activate(bool bActivate)
{
    const bool bWasActive = IsActive();
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    // Switching on while already on cleans up too, so the mode starts over without a source and no
    // text keeps the highlight colour.
    if ((!bActivate || bWasActive) && pDocument) {
        Restore(m_pSourceText, m_clrSourceSaved);
        Restore(m_pTargetText, m_clrTargetSaved);
        if (pView)
            pView->InvalidateRect(&m_rcBand, FALSE);
        m_rcBand.SetRectEmpty();
        pDocument->CSelectSet::Clear(false);
        if (m_pSource)
            Select(m_pSource, true);
    }
    CStateScrollBase::Activate(bActivate);
    if (pView)
        pView->InvalidateDirtyRegion();
    m_pSource = nullptr;
    m_pSourceText = nullptr;
    m_pTargetText = nullptr;
}

int CStateBranchRelation::DoSetCursor(UINT, UINT)
{
    if (!IsActive())
        return 0;
    ::SetCursor(::LoadCursor(nullptr, m_pSource ? IDC_CROSS : IDC_UPARROW));
    return 1;
}

int CStateBranchRelation::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar != VK_ESCAPE || !IsActive())
        return 0;
    Activate(false);
    return 1;
}

int CStateBranchRelation::ContextMenu(CWnd*, CPoint)
{
    return IsActive() ? 1 : 0;
}
