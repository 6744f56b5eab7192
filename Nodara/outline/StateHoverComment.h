#pragma once

#include "states/StateTextNote.h"

#include <CellRange.h>
#include <guiddef.h>

/// Resting the mouse on a comment cell opens the branch's comment beside the cell; a click on
/// the cell opens it for editing. The popup closes when the mouse leaves the cell and the popup.
class CStateHoverComment : public CStateTextNote
{
public:
    static constexpr UINT TIMER_HOVER = 33205;

    CStateHoverComment();

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    void Activate(bool bActivate) override;
    /// Only while it shows a comment: the map's comment marks are not in the outline.
    bool WantsActivation() override { return IsActive(); }
    void OnStateTimer(UINT nID) override;
    int HitTest(CPoint point) override;
    /// The top-right corner of the shown cell, in the grid's client coordinates.
    Gdiplus::Point GetAnchorPoint(CNode* pNode) override;
    /// The popup opens at its cell, wherever the map keeps it.
    Gdiplus::Point GetCommentOffset(CNode*) override { return Gdiplus::Point(0, 0); }
    /// Nor does a move in the outline change where the map keeps it.
    bool StoreGeometry() override { return false; }

    CCellID GetShownCell() const { return m_shownCell; }

private:
    CCellID CellUnderMouse() const;
    void Show(const CCellID& cell);

    GUID m_hoveredId;
    GUID m_shownNodeId;
    CCellID m_shownCell{-1, -1};
    bool m_bOpenForEditing = false;
};
