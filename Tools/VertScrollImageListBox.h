#pragma once

#include <afxwin.h>
#include <atlimage.h>
#include <gdiplus.h>
#include <tools_export.h>

#include <vector>

/// A grid of picture cells that scrolls vertically by rows; one cell can be selected with the
/// mouse or the arrow keys. The parent gets WM_NOTIFY code 1 after a selection (and after any
/// key that is not an arrow) and code 2 after a double click.
class TOOLS_EXPORT CVertScrollImageListBox : public CWnd
{
    DECLARE_DYNAMIC(CVertScrollImageListBox)

public:
    enum { NOTIFY_SELECT = 1, NOTIFY_DBLCLK = 2 };

    CVertScrollImageListBox();
    ~CVertScrollImageListBox() override;

    virtual void SetBkColor(COLORREF colour) { m_background = colour; }
    virtual void SetItemFrameColor(COLORREF colour) { m_itemFrame = colour; }
    virtual void SetSelectionMarkColor(COLORREF colour) { m_selectionMark = colour; }
    /// Before items are added; repaints.
    virtual void SetItemSize(int width, int height);
    /// 1, or 0 for an empty path or a file that is no picture.
    virtual int AddImage(CString path, CString name);
    virtual void ResetContent();
    virtual void SetCellInflation(int inflation) { m_cellInflation = inflation; }
    virtual void SetCellBorder(int border) { m_cellBorder = border; }
    virtual int GetCellInflation() { return m_cellInflation; }
    virtual int GetCellBorder() { return m_cellBorder; }
    virtual void CalculateItemPostions();
    virtual int GetCurSel() { return m_selection; }
    virtual CString GetImageFilePath(int index);
    /// First match ignoring case, or -1.
    virtual int GetIndexByImageFile(CString path);
    virtual CImage* GetImagePtr(int index);
    /// -1 for an index out of range, else 0.
    virtual int SetSel(int index, int select);
    virtual int FindStringExact(int start, const char* path);

    void SetNameFont(LOGFONTA font);
    void SetDrawName(bool draw) { m_bDrawNames = draw; }

    int GetRowCount() const { return m_rows; }
    int GetCellsPerRow() const { return m_cellsPerRow; }
    int GetFirstVisibleRow() const { return m_firstRow; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CRect GetCellRect(int index) const;

protected:
    struct Item
    {
        CString path;
        CImage* image = nullptr;
        Gdiplus::Bitmap* bitmap = nullptr;
        CRect cell;
        CString name;
    };

    void Notify(UINT code);
    void InvalidateCell(int index);
    void FreeItems();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    bool m_bDrawNames = false;
    int m_nameGap = 4;
    CFont m_nameFont;
    int m_cellInflation = 2;
    int m_cellBorder = 20;
    COLORREF m_background = 0xFFFFFF;
    COLORREF m_itemFrame = 0xE7E7E7;
    COLORREF m_selectionMark = 0x0000FF;
    int m_itemWidth = 100;
    int m_itemHeight = 100;
    int m_rows = 0;
    int m_cellsPerRow = 0;
    int m_firstRow = 0;
    int m_selection = -1;
    std::vector<Item> m_items;
};
