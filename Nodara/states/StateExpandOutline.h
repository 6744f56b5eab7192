#pragma once

#include "states/State.h"

#include <Tools/IObserver.h>

#include <memory>

class CBaseNode;
class CMindMapBaseDoc;
class COutlineGridCtrl;

/// A click on a time-line topic's collapse marker shows the hidden branch as a floating outline
/// beside the marker. The outline follows the marker while the map changes and closes on the
/// next click, a right click, Escape or a zoom; its current row's topic is then selected.
class CStateExpandOutline : public CState, public IObserver
{
public:
    /// The largest preview, in pixels each way; a longer branch scrolls inside.
    static constexpr int kMaxPreviewSize = 600;

    CStateExpandOutline();
    ~CStateExpandOutline() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD dwMsgMapID) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int RButtonDown(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    void SetMsgHookManager(CMsgHookManager* pManager) override;
    void Activate(bool bActivate) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnNotify(unsigned int code) override;

    /// Opens the outline of the node's sub-branches with its top-left corner at the window
    /// point.
    virtual void ShowPreview(CBaseNode* pNode, CPoint at);
    /// Closes an open preview, selecting its current row's topic.
    virtual void Close();

    COutlineGridCtrl* GetGrid() const { return m_pGrid.get(); }
    /// The name the grid's column layout is kept under for the document's time type.
    static const char* ColumnStateName(CMindMapBaseDoc* pDocument);

private:
    void CreateGrid();
    /// The window point at the bottom-right corner of the node's marker.
    bool MarkerCorner(CBaseNode* pNode, CPoint& corner) const;

    int m_nMarkerX = 0;
    int m_nMarkerY = 0;
    bool m_bSelectOnClose = false;
    std::unique_ptr<COutlineGridCtrl> m_pGrid;
    CMindMapBaseDoc* m_pObserved = nullptr;
};
