#include "GridCellBase.h"

#include "GridCtrl.h"

IMPLEMENT_DYNAMIC(CGridCellBase, CObject)

namespace {

CSize GridCellBaseImageSize(const CGridCellBase& cell)
{
    CGridCtrl* pGrid = cell.GetGrid();
    if (!pGrid || !pGrid->GetImageList() || cell.GetImage() < 0)
        return CSize(0, 0);
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(pGrid->GetImageList()->GetSafeHandle(), &cx, &cy);
    return CSize(cx, cy);
}

COLORREF GridCellBaseResolve(COLORREF clr, COLORREF fallback)
{
    return clr == CLR_DEFAULT ? fallback : clr;
}

} // namespace

DWORD CGridCellBase::GetFormat() const
{
    CGridCellBase* pDefault = GetDefaultCell();
    return pDefault ? pDefault->GetFormat() : DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
}

const LOGFONT* CGridCellBase::GetFont() const
{
    CGridCellBase* pDefault = GetDefaultCell();
    return pDefault ? pDefault->GetFont() : nullptr;
}

CFont* CGridCellBase::GetFontObject() const
{
    CGridCellBase* pDefault = GetDefaultCell();
    return pDefault ? pDefault->GetFontObject() : nullptr;
}

UINT CGridCellBase::GetMargin() const
{
    CGridCellBase* pDefault = GetDefaultCell();
    return pDefault ? pDefault->GetMargin() : 3;
}

CGridCellBase* CGridCellBase::GetDefaultCell() const
{
    CGridCtrl* pGrid = GetGrid();
    return pGrid ? pGrid->GetDefaultCell(IsFixedRow(), IsFixedCol()) : nullptr;
}

void CGridCellBase::operator=(const CGridCellBase& cell)
{
    if (this == &cell)
        return;
    SetText(cell.GetText());
    SetImage(cell.GetImage());
    SetData(cell.GetData());
    SetState(cell.GetState());
    SetFormat(cell.GetFormat());
    SetTextClr(cell.GetTextClr());
    SetBackClr(cell.GetBackClr());
    SetFont(cell.IsDefaultFont() ? nullptr : cell.GetFont());
    SetMargin(cell.GetMargin());
}

BOOL CGridCellBase::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd)
{
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid || !pDC || rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    CGridCellBase* pDefault = GetDefaultCell();
    if (!pDefault)
        return FALSE;

    COLORREF crText = GridCellBaseResolve(GetTextClr(), pDefault->GetTextClr());
    COLORREF crBack = GridCellBaseResolve(GetBackClr(), pDefault->GetBackClr());
    const BOOL bFixed = IsFixed();
    if (!bFixed && (IsSelected() || IsDropHighlighted())) {
        crBack = ::GetSysColor(COLOR_HIGHLIGHT);
        crText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    }

    const int nSaved = pDC->SaveDC();
    if (bEraseBkgnd)
        pDC->FillSolidRect(&rect, crBack);
    if (bFixed && pGrid->GetGridLines() != GVL_NONE) {
        // Headings look raised, as buttons do.
        CRect edge(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        pDC->Draw3dRect(&edge, ::GetSysColor(COLOR_3DHIGHLIGHT), ::GetSysColor(COLOR_3DSHADOW));
    }
    if (!bFixed && IsFocused() && !IsSelected()) {
        CRect focus(rect);
        pDC->Draw3dRect(&focus, ::GetSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_HIGHLIGHT));
    }

    CRect textRect(rect);
    const CSize image = GridCellBaseImageSize(*this);
    if (image.cx > 0) {
        const int y = rect.top + (rect.Height() - image.cy) / 2;
        pGrid->GetImageList()->Draw(
            pDC, GetImage(), CPoint(rect.left + static_cast<int>(GetMargin()), y), ILD_TRANSPARENT);
    }
    GetTextRect(&textRect);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crText);
    if (CFont* pFont = GetFontObject())
        pDC->SelectObject(pFont);
    CString text = GetText();
    if (!text.IsEmpty())
        pDC->DrawText(text, &textRect, GetFormat() | DT_NOPREFIX);
    pDC->RestoreDC(nSaved);
    return TRUE;
}

BOOL CGridCellBase::GetTextRect(LPRECT pRect)
{
    if (!pRect)
        return FALSE;
    const int margin = static_cast<int>(GetMargin());
    const CSize image = GridCellBaseImageSize(*this);
    if (image.cx > 0)
        pRect->left += image.cx + margin;
    pRect->left += margin;
    pRect->right -= margin;
    return TRUE;
}

CSize CGridCellBase::GetTextExtent(LPCTSTR szText, CDC* pDC)
{
    CGridCtrl* pGrid = GetGrid();
    CGridCellBase* pDefault = GetDefaultCell();
    if (!szText && pDefault) {
        auto* pDef = static_cast<CGridDefaultCell*>(pDefault);
        return pDef->GetSize();
    }
    if (!pGrid)
        return CSize(0, 0);
    CDC* pUsed = pDC;
    if (!pUsed)
        pUsed = pGrid->GetDC();
    if (!pUsed)
        return CSize(0, 0);
    const int nSaved = pUsed->SaveDC();
    if (CFont* pFont = GetFontObject())
        pUsed->SelectObject(pFont);
    CSize size =
        pUsed->GetTextExtent(szText ? szText : "", static_cast<int>(strlen(szText ? szText : "")));
    pUsed->RestoreDC(nSaved);
    if (!pDC)
        pGrid->ReleaseDC(pUsed);
    const int margin = static_cast<int>(GetMargin());
    size.cx += 2 * margin;
    size.cy += 2 * margin;
    return size;
}

CSize CGridCellBase::GetCellExtent(CDC* pDC)
{
    CSize size = GetTextExtent(GetText(), pDC);
    const CSize image = GridCellBaseImageSize(*this);
    if (image.cx > 0) {
        size.cx += image.cx + static_cast<int>(GetMargin());
        size.cy = std::max(size.cy, image.cy + 2 * static_cast<int>(GetMargin()));
    }
    return size;
}

BOOL CGridCellBase::Edit(int, int, CRect, CPoint, UINT, UINT)
{
    return FALSE;
}

BOOL CGridCellBase::PrintCell(CDC* pDC, int nRow, int nCol, CRect rect)
{
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid || !pDC || rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    CGridCellBase* pDefault = GetDefaultCell();
    const int nSaved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    COLORREF crText = RGB(0, 0, 0);
    if (pGrid->GetShadedPrintOut() && pDefault) {
        crText = GridCellBaseResolve(GetTextClr(), pDefault->GetTextClr());
        if (IsFixed() || GetBackClr() != CLR_DEFAULT) {
            CRect fill(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
            pDC->FillSolidRect(&fill, GridCellBaseResolve(GetBackClr(), pDefault->GetBackClr()));
        }
    }
    pDC->SetTextColor(crText);
    if (CFont* pFont = GetFontObject())
        pDC->SelectObject(pFont);
    CRect textRect(rect);
    GetTextRect(&textRect);
    CString text = GetText();
    pDC->DrawText(text, &textRect, GetFormat() | DT_NOPREFIX);
    pDC->RestoreDC(nSaved);
    return TRUE;
}
