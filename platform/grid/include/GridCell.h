#pragma once

#pragma GCC visibility push(default)

// The grid's ordinary cell: text, image, data, colours, font, format and margin of its own, and
// an in-place edit box when edited.

#include "GridCellBase.h"

#include <memory>

class CGridCell : public CGridCellBase
{
    DECLARE_DYNCREATE(CGridCell)
public:
    CGridCell();
    ~CGridCell() override;

    void SetText(LPCTSTR szText) override { m_strText = szText ? szText : ""; }
    void SetImage(int nImage) override { m_nImage = nImage; }
    void SetData(LPARAM lParam) override { m_lParam = lParam; }
    void SetFormat(DWORD nFormat) override { m_nFormat = nFormat; }
    void SetTextClr(COLORREF clr) override { m_crFgClr = clr; }
    void SetBackClr(COLORREF clr) override { m_crBkClr = clr; }
    void SetFont(const LOGFONT* plf) override;
    void SetMargin(UINT nMargin) override { m_nMargin = nMargin; }
    void SetGrid(CGridCtrl* pGrid) override { m_pGrid = pGrid; }

    LPCTSTR GetText() const override { return m_strText; }
    int GetImage() const override { return m_nImage; }
    LPARAM GetData() const override { return m_lParam; }
    DWORD GetFormat() const override;
    COLORREF GetTextClr() const override { return m_crFgClr; }
    COLORREF GetBackClr() const override { return m_crBkClr; }
    const LOGFONT* GetFont() const override;
    CFont* GetFontObject() const override;
    CGridCtrl* GetGrid() const override { return m_pGrid; }
    CWnd* GetEditWnd() const override { return m_pEditWnd; }
    UINT GetMargin() const override;

    BOOL IsEditing() const override { return m_bEditing; }
    BOOL IsDefaultFont() const override { return m_plfFont == nullptr; }

    void operator=(const CGridCellBase& cell) override;

    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override;
    void OnEndEdit() override;

protected:
    CString m_strText;
    LPARAM m_lParam = 0;
    int m_nImage = -1;
    DWORD m_nFormat = static_cast<DWORD>(-1); // -1: the default cell's
    COLORREF m_crFgClr = CLR_DEFAULT;
    COLORREF m_crBkClr = CLR_DEFAULT;
    std::unique_ptr<LOGFONT> m_plfFont;
    mutable std::unique_ptr<CFont> m_pFont; // made from m_plfFont on first use
    UINT m_nMargin = static_cast<UINT>(-1); // -1: the default cell's
    BOOL m_bEditing = FALSE;
    CGridCtrl* m_pGrid = nullptr;
    CWnd* m_pEditWnd = nullptr; // the editor deletes itself when its window goes
};

/// The grid's template for cells without their own settings; also the row height and column
/// width a new row or column takes.
class CGridDefaultCell : public CGridCell
{
    DECLARE_DYNAMIC(CGridDefaultCell)
public:
    CGridDefaultCell();

    void SetFont(const LOGFONT* plf) override;
    const LOGFONT* GetFont() const override { return &m_lfFont; }
    CFont* GetFontObject() const override { return const_cast<CFont*>(&m_Font); }
    DWORD GetFormat() const override { return m_nFormat; }
    UINT GetMargin() const override { return m_nMargin; }

    int GetWidth() const { return m_Size.cx; }
    int GetHeight() const { return m_Size.cy; }
    void SetWidth(int nWidth) { m_Size.cx = nWidth; }
    void SetHeight(int nHeight) { m_Size.cy = nHeight; }
    CSize GetSize() const { return m_Size; }

protected:
    CSize m_Size;
    LOGFONT m_lfFont{};
    CFont m_Font;
};

#pragma GCC visibility pop
