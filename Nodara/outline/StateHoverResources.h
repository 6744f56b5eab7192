#pragma once

#include "states/StateObjectDot.h"

#include <CellRange.h>
#include <guiddef.h>

/// Resting the mouse on an attached-objects cell lists the branch's attached objects beside
/// the cell, until the mouse leaves the cell and the list.
class CStateHoverResources : public CStateObjectDot
{
public:
    static constexpr UINT TIMER_HOVER = 33206;

    CStateHoverResources();

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    void Activate(bool bActivate) override;
    /// Only while it shows a list: the map's object dots are not in the outline.
    bool WantsActivation() override { return IsActive(); }
    void OnStateTimer(UINT nID) override;
    int HitTest(CPoint point) override;
    /// The top-right corner of the shown cell, in the grid's client coordinates.
    CPoint GetAnchorPoint() override;
    /// Lists the objects of the node that holds the first selected attached object, at the
    /// node's attached-objects cell, with that object marked; false when any of them is missing.
    bool OpenForSelectedObject() override;

    CCellID GetShownCell() const { return m_shownCell; }

private:
    CCellID CellUnderMouse() const;
    void Show(const CCellID& cell);

    GUID m_hoveredId;
    GUID m_shownNodeId;
    CCellID m_shownCell{-1, -1};
};
