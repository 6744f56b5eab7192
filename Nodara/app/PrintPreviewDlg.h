#pragma once

#include <afxwin.h>
#include <gdiplus.h>

#include <memory>

class CMindMapBaseDoc;
class CNodaraPrint;

/// Lays the rendered map out over a spread of printer pages before printing: pages across and
/// down, orientation, the image's size and place (buttons, or dragging it and its edges), the
/// printed range, copies and the document-information strip. Every change goes straight into
/// the printing object's page layout, so the print that follows is what the dialog showed.
class CPrintPreviewDlg : public CDialog
{
public:
    static constexpr int kGap = 20;
    static constexpr int kMaxCopies = 100;
    /// How near the image's outline the pointer grabs an edge, in pixels.
    static constexpr int kEdgeBand = 5;
    static constexpr int kMinImageSide = 20;

    enum Edge { EdgeNone, EdgeLeft, EdgeRight, EdgeTop, EdgeBottom };

    CPrintPreviewDlg(CNodaraPrint* pPrint, CWnd* pParent);
    ~CPrintPreviewDlg() override;

    /// Which print ranges are offered and chosen.
    void SetRangeChoices(bool bEntireEnabled, bool bFilteredEnabled, bool bEntireChosen,
                         bool bFilteredChosen);

    const CRect& GetPreviewArea() const { return m_area; }
    /// The screen rectangle of a page of the spread.
    Gdiplus::RectF GetCell(int nRow, int nColumn) const;
    /// Screen pixels per page unit.
    float GetScale() const { return m_fScale; }
    /// Where the image shows, widened by a gap for every page boundary it crosses.
    CRect GetImageRect() const;
    Edge GetBorderEdge() const { return m_nBorderEdge; }
    bool IsHoverInside() const { return m_bHoverInside; }
    bool IsHoverBorder() const { return m_bHoverBorder; }

    void FitToPage();
    void ActualSize();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void EnlargeToMainWindow();
    void ComputeCells();
    void Redraw();
    void RenderSpread();
    void UpdateHover(CPoint point);
    void ShowOrientation();
    void SetOrientation(bool bPortrait);
    void ChooseRange(bool bEntire);
    void StepSpread(bool bColumns, int nDelta);
    void StepCopies(int nDelta);
    void ShowNumber(int nID, int nValue);
    /// The drag rectangle for the pointer at the point while resizing.
    CRect ResizedRect(CPoint point) const;
    void InvalidateOutline(const CRect& rect);
    /// The map document the printed object belongs to; null for anything else.
    CMindMapBaseDoc* PrintedDocument() const;
    /// "Edit...": the footer in "Document Info"; a change is stored and the strip redrawn.
    void EditDocumentInfo();

    CNodaraPrint* m_pPrint = nullptr;
    CRect m_area;
    Gdiplus::RectF m_cells[15][15];
    float m_fScale = 1.0f;
    std::unique_ptr<Gdiplus::Bitmap> m_pPicture;
    bool m_bDirty = true;
    bool m_bHoverInside = false;
    bool m_bHoverBorder = false;
    bool m_bMoving = false;
    bool m_bResizing = false;
    bool m_bButtonDown = false;
    Edge m_nBorderEdge = EdgeNone;
    CRect m_dragRect;
    CRect m_startRect;
    CPoint m_lastMouse;
    bool m_bEntireEnabled = true;
    bool m_bFilteredEnabled = true;
    bool m_bEntireChosen = true;
    bool m_bFilteredChosen = false;
    int m_nCopies = 1;
};
