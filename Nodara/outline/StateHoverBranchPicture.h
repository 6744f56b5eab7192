#pragma once

#include "states/State.h"

#include <CellRange.h>
#include <guiddef.h>

#include <memory>

class CPreviewTemplateWnd;

/// Resting the mouse on a branch picture cell shows the picture in a small window beside the
/// cell, until the mouse leaves the cell.
class CStateHoverBranchPicture : public CState
{
public:
    static constexpr UINT TIMER_HOVER = 33204;
    static constexpr UINT kHoverDelay = 500;
    static constexpr int kPreviewSide = 150;

    CStateHoverBranchPicture();
    ~CStateHoverBranchPicture() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    void OnStateTimer(UINT nID) override;

    /// Where the preview's top-left corner goes for a cell whose top-right corner is `corner`
    /// (screen coordinates): moved back so that the whole preview stays in the work area.
    static CPoint PlacePreview(CPoint corner, const CRect& workArea);

    /// The preview window while one is shown, else null.
    CPreviewTemplateWnd* GetPreview() const { return m_pPreview.get(); }
    CCellID GetShownCell() const { return m_shownCell; }

private:
    /// The cell under the mouse, also outside the grid's valid cells.
    CCellID CellUnderMouse() const;
    void Show(const CCellID& cell);
    void Hide();

    std::unique_ptr<CPreviewTemplateWnd> m_pPreview;
    GUID m_hoveredId;
    GUID m_shownId;
    CCellID m_shownCell{-1, -1};
};
