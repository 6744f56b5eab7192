#pragma once

#include "states/StateScrollBase.h"

#include <gdiplus.h>

class CBaseNode;
class CTextView;

/// Draws a branch connection: the user picks a source topic, a line follows the mouse, and
/// the pick of a target creates the relation. With Ctrl held the state stays on for the next.
class CStateBranchRelation : public CStateScrollBase
{
public:
    /// The line follows the mouse only inside the view, so scrolling stops at its edges.
    CStateBranchRelation() { m_bScrollOutside = 0; }

    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    void Activate(bool bActivate) override;
    void OnScrolled(int dx, int dy) override;
    void OnRefresh() override;
    void Draw(CDrawingEngine* pEngine) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void PickNode(CBaseNode* pNode);
    CBaseNode* GetSource() const { return m_pSource; }

private:
    void Highlight(CTextView* pText, Gdiplus::Color& saved);
    void Restore(CTextView*& pText, const Gdiplus::Color& saved);
    /// The band round the line from the source to the cursor, in window coordinates.
    void UpdateBand();

    CBaseNode* m_pSource = nullptr;
    CRect m_rcBand{0, 0, 0, 0};
    CTextView* m_pSourceText = nullptr;
    CTextView* m_pTargetText = nullptr;
    Gdiplus::Color m_clrSourceSaved{0xFF000000};
    Gdiplus::Color m_clrTargetSaved{0xFF000000};
    Gdiplus::Color m_clrHighlight{0xFFF37A07};
    CPoint m_cursor{0, 0};
};
