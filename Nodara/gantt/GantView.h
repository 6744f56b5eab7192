#pragma once

#include "document/IDocumentView.h"
#include "gantt/GanttTimeScale.h"
#include "gantt/GanttViewToolTip.h"
#include "states/IPrintableGantt.h"
#include "states/MsgHookManagerT.h"
#include "states/StateManager.h"

#include <NdBase/TimeTask.h>
#include <Tools/IObserver.h>
#include <Vault/PersistentObject.h>

#include <afxwin.h>
#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

class CMindMapDoc;
class CNode;
class CNodaraPrint;
class COutlineGridCtrl;
class CTaskRelation;
class CTaskTimeInfo;
struct DrawInfo;
class IGanttPanes;

/// The chart pane of a map's Gantt window: the two-tier time scale along the top, one row per
/// visible task and a horizontal scroll bar along the bottom. The tasks draw their own bars;
/// the view lays them out and paints the background. Its states take the mouse gestures.
class CGantView : public CMsgHookManagerT<CView, CStateManager>,
                  public IDocumentView,
                  public IObserver,
                  public IPrintableGantt
{
    DECLARE_DYNCREATE(CGantView)
public:
    static constexpr int kRowHeight = 19;
    static constexpr UINT kScrollBarId = 33168;

    CGantView();
    ~CGantView() override;

    void OnDraw(CDC* pDC) override;
    ViewKind GetViewKind() const override { return VIEW_GANTT; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnInitialUpdate() override;
    void OnNotify(unsigned int code) override;

    /// Rows and every task's bar and deadline rectangles; nothing without a draw node.
    void LayoutTasks();
    /// After the view start moved: the rows keep their places, their bars are placed again
    /// only when a paint shows them or someone asks for the tasks.
    void MoveRowsAlong();
    /// Rows whose bars still stand where they were before the view start last moved.
    int GetUnplacedRowCount() const { return std::max(m_nUnplacedRows, 0); }
    /// Start and end over the visible tasks; with none, start stays after end.
    void UpdateProjectRange();
    /// The given time (the project start when null), snapped, then one bottom-tier step back.
    void ResetViewStart(const CTimeTask* pTime = nullptr);
    void ScrollToTime(CTimeTask time);
    void CenterOnTime(const CTimeTask& time);
    void ZoomIn();
    void ZoomOut();
    bool CanZoomIn() const { return m_TimeScale.CanZoomIn(); }
    bool CanZoomOut() const { return m_TimeScale.CanZoomOut(); }
    void FitToProject();
    /// The time-scale dialog; on OK the chart starts again at the project start in the new
    /// tiers. False when it was cancelled.
    bool RunTierDialog();
    void UpdateScrollBars();
    void UpdateScrollPos();
    void SetScrollPosFromTime(const CTimeTask& time);
    void UpdateChartWidth();
    /// The shared vertical position in pixels, rounded up to whole rows.
    int GetRowScrollOffset();

    /// The time at the chart's left edge.
    CTimeTask GetViewStart() const { return m_ViewStart; }
    /// The earliest start and latest end of the visible tasks.
    CTimeTask GetProjectStart() const { return m_ProjectStart; }
    CTimeTask GetProjectEnd() const { return m_ProjectEnd; }
    CTimeTask XToTime(int x) const { return m_TimeScale.XToTime(x); }
    CString GetBottomUnit() const { return m_TimeScale.GetBottomUnit(); }
    /// The date, with the time of day when the bottom tier's steps are shorter than a day.
    CString FormatDateText(const CTimeTask& time) const;
    /// The whole chart's width from a step before the project start to two steps past the
    /// last bar and its text; 0 without a document. The view is left as it was.
    int GetChartWidth() override;
    /// Draws the whole chart, header and every row, into the device context at the page
    /// scale, for printing and pictures; pSize (may be null) gets the extent drawn. The view
    /// is left as it was.
    void DrawChartTo(CDC* pDC, CSize* pSize, float fPageScale) override;
    // The task list beside the chart is the grid of the document's Gantt list view.
    bool HasTaskList() const override { return GetTaskList() != nullptr; }
    CSize GetTaskListExtent() const override;
    void PrintTaskList(CDC* pDC) override;
    int GetRowHeight() const override { return kRowHeight; }
    CNodaraPrint& GetPrintHelper() { return *m_pPrint; }
    /// Runs the print job into the file (empty: the print dialog's choice); false when it was
    /// cancelled or failed.
    BOOL PrintChart(const CString& outputFile = CString());
    /// The header's pixels beside the first row's top line.
    int GetHeaderHeight() const override { return m_nHeaderHeight; }
    int GetScrollScale() const { return m_nScrollScale; }
    CGanttTimeScale& GetTimeScale() { return m_TimeScale; }
    /// The label showing the date under the horizontal thumb while it is dragged.
    CGanttViewToolTip& GetScrollToolTip() { return m_wndToolTip; }
    const std::vector<CNode*>& GetRows() const override { return m_rows; }
    CMindMapDoc* GetMapDocument() const { return m_pMapDocument; }

    /// Tracks the task, deadline marker or link under the mouse; never takes the message.
    int MouseMove(UINT nFlags, CPoint& point) override;
    /// The task (or the task of the deadline marker) under the mouse, or null.
    CTaskTimeInfo* GetHoveredTask() const;
    /// The laid-out task of that id, or null.
    CTaskTimeInfo* FindTask(const GUID& id) const;
    /// The row's node carrying the task of that id, or null.
    CNode* FindTaskNode(const GUID& taskId) const;
    /// The link under the mouse, or null.
    CTaskRelation* GetHoveredRelation() const;
    void RegisterStates();
    /// The outline (or filled bar) a drag shows where it would put a bar, in chart
    /// coordinates; an empty rectangle shows none.
    void SetDragFeedback(const Gdiplus::Rect& rect, bool bFilled);
    /// The box of dates a drag shows at (x, y) in chart coordinates, drawn with the next
    /// feedback; an empty text, or feedback cleared, shows none.
    void SetDragInfo(const CString& text, int x, int y);
    const CString& GetDragInfo() const { return m_strDragInfo; }

protected:
    /// The grid of the document's Gantt list view, or null.
    COutlineGridCtrl* GetTaskList() const;

    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnFirstRow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnZoomRequest(WPARAM wParam, LPARAM lParam);
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
    afx_msg void OnPrintWithPreview();
    DECLARE_MESSAGE_MAP()

    IGanttPanes* GetPanes() const;
    /// Places the label over the thumb when it is hidden and shows the date at the position.
    void TrackThumb(int pos);
    int GetPageCount();
    /// Non-working shading, vertical grid lines and the today line of the visible steps.
    void DrawBackground(Gdiplus::Graphics& graphics, int bodyHeight);
    /// The bar and deadline rectangles of the task row at the view start; the caller updates
    /// the document's dirty objects.
    void PlaceRow(int row) const;
    /// Every row not yet placed since the view start moved, with the links updated.
    void PlaceAllRows() const;
    /// The task rows and link crossings that a paint looks up, from the laid-out rows.
    void IndexRows();
    /// The rows off screen whose links cross line b, added to rows.
    void AddRowsCrossing(int line, std::vector<int>& rows) const;
    /// The links of the row that reach into rows first to last (all when the other end has
    /// no row).
    void DrawLinksInto(int row, int first, int last, const DrawInfo& info);
    /// The same for a whole chart off screen: every step, hatched, without the today line.
    void DrawWholeBackground(Gdiplus::Graphics& graphics, int bodyHeight, int chartWidth);

    CMindMapDoc* m_pMapDocument = nullptr;
    GUID m_hoveredId = ID_NULL_OBJECT;
    Gdiplus::Rect m_dragFeedback{0, 0, 0, 0};
    bool m_bDragFeedbackFilled = false;
    CString m_strDragInfo;
    CPoint m_dragInfoAt{0, 0};
    bool m_bInitialised = false;
    int m_nScrollScale = 1;
    CScrollBar m_wndHorzBar;
    CGanttViewToolTip m_wndToolTip;
    int m_nScrollBarHeight = 0;
    int m_nHeaderHeight = 0;
    std::vector<CNode*> m_rows;
    // Kept by the layout, so that a paint visits only the rows it shows: the tasks in row
    // order, the row of each, and for the links of rows off screen that may cross it a
    // segment tree over the row lines (line b lies above row b) filing the rows whose links
    // cross each line, node by node.
    std::vector<CTaskTimeInfo*> m_taskRows;
    std::unordered_map<const CTaskTimeInfo*, int> m_taskRowOf;
    int m_nCrossingLeaves = 0;
    std::vector<int> m_crossingStart;
    std::vector<int> m_crossingRows;
    std::vector<int> m_strayLinkRows; // rows with a link to a task that has no row
    // A horizontal step moves every bar; only those shown are placed at once, the others
    // when something asks for them: the placement each row was last placed for.
    int m_nPlacement = 0;
    mutable std::vector<int> m_rowPlacedAt;
    mutable int m_nUnplacedRows = 0;
    CGanttTimeScale m_TimeScale;
    CTimeTask m_ViewStart{0.0};
    CTimeTask m_ProjectStart{0.0};
    CTimeTask m_ProjectEnd{0.0};
    std::unique_ptr<Gdiplus::Bitmap> m_pBuffer; // the chart drawn off screen, then copied
    std::unique_ptr<CNodaraPrint> m_pPrint;
};
