#pragma once

#pragma GCC visibility push(default)

// The interface every cell of the grid offers; the grid paints, measures, prints and edits a cell
// only through these virtuals, so a derived cell decides all of it.

#include <afxwin.h>

class CGridCtrl;

// Item states
#define GVIS_FOCUSED 0x0001
#define GVIS_SELECTED 0x0002
#define GVIS_DROPHILITED 0x0004
#define GVIS_READONLY 0x0008
#define GVIS_FIXED 0x0010
#define GVIS_FIXEDROW 0x0020
#define GVIS_FIXEDCOL 0x0040
#define GVIS_MODIFIED 0x0080

// Item masks, as the list view's
#define GVIF_TEXT 0x0001
#define GVIF_IMAGE 0x0002
#define GVIF_PARAM 0x0004
#define GVIF_STATE 0x0008
#define GVIF_BKCLR 0x0100
#define GVIF_FGCLR 0x0200
#define GVIF_FORMAT 0x0400
#define GVIF_FONT 0x0800
#define GVIF_MARGIN 0x1000

/// The default-colour marker: the cell takes the grid's default cell colour.
#ifndef CLR_DEFAULT
#define CLR_DEFAULT 0xFF000000
#endif

class CGridCellBase : public CObject
{
    DECLARE_DYNAMIC(CGridCellBase)
public:
    CGridCellBase() = default;
    ~CGridCellBase() override = default;

    virtual void SetText(LPCTSTR /*szText*/) {}
    virtual void SetImage(int /*nImage*/) {}
    virtual void SetData(LPARAM /*lParam*/) {}
    virtual void SetState(DWORD nState) { m_nState = nState; }
    virtual void SetFormat(DWORD /*nFormat*/) {}
    virtual void SetTextClr(COLORREF /*clr*/) {}
    virtual void SetBackClr(COLORREF /*clr*/) {}
    virtual void SetFont(const LOGFONT* /*plf*/) {}
    virtual void SetMargin(UINT /*nMargin*/) {}
    virtual void SetGrid(CGridCtrl* /*pGrid*/) {}
    virtual void SetCoords(int /*nRow*/, int /*nCol*/) {}

    virtual LPCTSTR GetText() const { return ""; }
    virtual LPCTSTR GetTipText() const { return GetText(); }
    virtual int GetImage() const { return -1; }
    virtual LPARAM GetData() const { return 0; }
    virtual DWORD GetState() const { return m_nState; }
    virtual DWORD GetFormat() const;
    virtual COLORREF GetTextClr() const { return CLR_DEFAULT; }
    virtual COLORREF GetBackClr() const { return CLR_DEFAULT; }
    /// The cell's own font, or null to use the default cell's.
    virtual const LOGFONT* GetFont() const;
    /// A font object for the cell's font, owned by the grid or the default cell.
    virtual CFont* GetFontObject() const;
    virtual CGridCtrl* GetGrid() const { return nullptr; }
    /// The open in-place editor, or null.
    virtual CWnd* GetEditWnd() const { return nullptr; }
    virtual UINT GetMargin() const;
    /// The grid's default cell for this cell's kind (fixed or normal), or null.
    virtual CGridCellBase* GetDefaultCell() const;

    virtual BOOL IsDefaultFont() const { return TRUE; }
    virtual BOOL IsEditing() const { return FALSE; }
    virtual BOOL IsFocused() const { return (m_nState & GVIS_FOCUSED) != 0; }
    virtual BOOL IsFixed() const { return (m_nState & GVIS_FIXED) != 0; }
    virtual BOOL IsFixedCol() const { return (m_nState & GVIS_FIXEDCOL) != 0; }
    virtual BOOL IsFixedRow() const { return (m_nState & GVIS_FIXEDROW) != 0; }
    virtual BOOL IsSelected() const { return (m_nState & GVIS_SELECTED) != 0; }
    virtual BOOL IsReadOnly() const { return (m_nState & GVIS_READONLY) != 0; }
    virtual BOOL IsModified() const { return (m_nState & GVIS_MODIFIED) != 0; }
    virtual BOOL IsDropHighlighted() const { return (m_nState & GVIS_DROPHILITED) != 0; }

    /// Copies the look and content of another cell (not its grid).
    virtual void operator=(const CGridCellBase& cell);

    /// Paints the cell into rect; FALSE when nothing could be painted.
    virtual BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE);
    /// Shrinks pRect to where the text goes (margins and image taken off).
    virtual BOOL GetTextRect(LPRECT pRect);
    virtual BOOL GetTipTextRect(LPRECT pRect) { return GetTextRect(pRect); }
    /// The size of szText in the cell's font, margins included; pDC null: the grid's own.
    virtual CSize GetTextExtent(LPCTSTR szText, CDC* pDC = nullptr);
    virtual CSize GetCellExtent(CDC* pDC);

    /// Opens an in-place editor over rect; FALSE when the cell cannot be edited.
    virtual BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar);
    virtual BOOL ValidateEdit(LPCTSTR /*str*/) { return TRUE; }
    /// Closes an open editor as if it lost the focus.
    virtual void EndEdit() {}

    virtual BOOL PrintCell(CDC* pDC, int nRow, int nCol, CRect rect);

    /// The grid calls this after storing the edited text.
    virtual void OnEndEdit() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    virtual void OnClick(CPoint /*PointCellRelative*/) {}
    virtual void OnClickDown(CPoint /*PointCellRelative*/) {}
    virtual void OnRClick(CPoint /*PointCellRelative*/) {}
    virtual void OnDblClick(CPoint /*PointCellRelative*/) {}
    virtual BOOL OnSetCursor() { return FALSE; }

protected:
    virtual void OnEditing() {}

    DWORD m_nState = 0;
};

#pragma GCC visibility pop
