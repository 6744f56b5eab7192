#pragma once

#include "document/IDocumentView.h"
#include "document/IMapScroller.h"
#include "states/MsgHookManagerT.h"
#include "states/StateManager.h"

#include <NdBase/DisplayableObjectList.h>
#include <winext/EOleDropTarget.h>

#include <afxdocview.h>
#include <afxwin.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

class CDisplayableObject;
class CMindMapDoc;
class CNodaraPrint;

/// The window a map is shown and edited in: it zooms and scrolls the map, has the document's
/// drawing engine render the part shown, and hands every message to its interaction states.
class CMindMapView : public CMsgHookManagerT<CScrollView, CStateManager>,
                     public IDocumentView,
                     public IMapScroller
{
    DECLARE_DYNCREATE(CMindMapView)
public:
    // Messages of the view (WM_APP + n).
    static constexpr UINT WM_REFRESH_MAP = 0x8000 + 1;
    static constexpr UINT WM_SET_ZOOM = 0x8000 + 406;
    static constexpr UINT WM_END_EDIT = 0x8000 + 408;
    static constexpr UINT WM_MAP_CHANGED = 0x8000 + 415;
    static constexpr UINT WM_AUTOSAVE_NOW = 0x8000 + 612;
    static constexpr UINT WM_RECHECK_SPELLING = 0x8000 + 617;
    static constexpr UINT WM_REGISTER_STATES = 0x8000 + 650;
    static constexpr UINT WM_EDIT_SELECTED_TEXT = 0x8000 + 651;
    // Timers.
    static constexpr UINT TIMER_ZOOM_DONE = 33369;
    static constexpr UINT TIMER_RESIZED = 33370;
    static constexpr UINT TIMER_AUTOSAVE = 33379;

    static constexpr int kMinZoom = 5;
    static constexpr int kMaxZoom = 400;

    CMindMapView();
    ~CMindMapView() override;

    CMindMapDoc* GetMapDocument() const;
    bool IsSetUp() const { return m_bSetUp; }
    CDisplayableObjectList& GetObjectsUnderCursor() { return m_objectsUnderCursor; }
    /// Drops on the map go to the plug the clipboard state sets.
    EOleDropTarget& GetDropTarget() { return m_dropTarget; }
    CNodaraPrint& GetPrintHelper() { return *m_pPrint; }
    ViewKind GetViewKind() const override { return VIEW_MAP; }
    /// Prints the map as the print helper has it laid out, into a PDF file when a path is
    /// given; false when nothing was printed.
    BOOL PrintMap(const CString& outputFile = CString());

    /// Repaints what the drawing engine collected as changed; 0 when nothing was invalidated.
    int InvalidateDirtyRegion();
    /// -1 keeps the current zoom. `pBounds`: the map's bounds when just measured.
    void ZoomToFit(int nMaxZoom, const Gdiplus::Rect* pBounds = nullptr);
    void CenterOn(int x, int y);
    void UpdateScrollSizes();
    /// The amounts scrolled.
    CSize ScrollRectIntoView(CRect rect);
    void ScrollObjectIntoView(CDisplayableObject* pObject);
    void CenterOnObject(CDisplayableObject* pObject);
    void ScrollToMapPoint(int wx, int wy, int mx, int my);
    void ApplyDrawingOptions();
    /// A scroll by lines or pages: the low byte of the code is the horizontal scroll-bar code,
    /// the high byte the vertical one, 0xff for none. With bDoScroll FALSE only asks whether the
    /// view can move that way.
    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    /// Scrolls by the amount in device pixels, held within the scroll range; FALSE when the
    /// position would not change.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    CPoint GetMapScrollPosition() const override { return GetScrollPosition(); }
    void ScrollMapBy(CSize sizeScroll) override { OnScrollBy(sizeScroll, TRUE); }
    /// The state registration: all states anew, in their fixed order.
    virtual void CreateStates();

    void ZoomIn();
    void ZoomOut();
    /// The zooms a step in (out) passes through, from `nZoom` with `nSteps` steps; empty when
    /// the zoom is at its limit.
    static std::vector<int> ZoomInSteps(int nZoom, int nSteps);
    static std::vector<int> ZoomOutSteps(int nZoom, int nSteps);

    /// The process-wide buffers the engine draws into, made or grown to hold a window of the
    /// size given.
    static void EnsureDrawingBuffers(int nWidth, int nHeight);
    /// The shared graphics texts are measured with; without it a text set gets no size.
    static void EnsureMeasuringGraphics();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    // Manager part: the objects under the cursor are found before any state sees the mouse.
    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int DoSetFocus(CWnd* pOldWnd) override;

protected:
    /// A paint waits for the map only so long (states never take it), so it skips the states'
    /// dispatch, which would wait for the map without limit.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg LRESULT OnRefreshMap(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetZoom(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectionNotice(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAutoSaveNow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRegisterStates(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPrintWithPreview();
    afx_msg void OnPrintWithoutRoot();
    afx_msg void OnPrintOnePage();
    afx_msg void OnPrintSetup();
    afx_msg void OnFloatingComment();
    afx_msg void OnFloatingCommentHere();
    /// A comment above the selected topic, or at the last click on the map; opened for typing.
    void InsertFloatingComment(bool bAtClick);
    DECLARE_MESSAGE_MAP()

private:
    /// Keeps the engine's scroll position in step and tells the states what moved.
    void AfterScroll(CPoint before);
    void StoreScrollPosition();
    /// Sets the zoom, keeping `centre` in the middle of the window.
    void ApplyZoom(int nZoom, Gdiplus::Point centre);
    /// One zoom step in or out through `steps`; two half steps when zooming is animated.
    void StepZoom(std::vector<int> (*steps)(int, int));
    void ShowZoomText();
    void RedrawNow();
    int ReadOption(const char* pszName, int nDefault) const;
    /// False, after saying so, when there is no printer to print on.
    bool HasPrinter() const;
    void RunPrint(CDisplayableObject* pRoot);
    void StampPrintTime();

    CDisplayableObjectList m_objectsUnderCursor;
    EOleDropTarget m_dropTarget;
    bool m_bSetUp = false;
    BOOL m_bActive = FALSE;
    CString m_rootType;
    std::unique_ptr<CNodaraPrint> m_pPrint;
    /// The print job runs straight on the default printer (one page, or after the preview).
    bool m_bPrintDirect = false;
};
