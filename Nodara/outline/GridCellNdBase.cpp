/*
 * Binds a grid cell to a document object, paints and prints its text, marks misspelt words and
 * saves undo steps. The object is kept as a manager and an id and looked up anew at each use, not
 * held as a pointer. Draw and UpdateMisspeltWords both have FindMisspeltWords fill two parallel
 * lists, which serve for hit tests and hold for the text and place of that moment. SetCoords has
 * to come before UpdateMisspeltWords, which asks the grid for the cell's rectangle by row and
 * column.
 */
#include "outline/GridCellNdBase.h"

#include "document/MindMapBaseDoc.h"
#include "outline/OutlineGridCtrl.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/Node.h>
#include <Speller/SCManager.h>
#include <Speller/TvSe.h>
#include <Vault/POM.h>
#include <Vault/PersistentObject.h>

#include <GridCtrl.h>

#include <algorithm>
#include <cctype>

IMPLEMENT_DYNCREATE(CGridCellNdBase, CGridCell)

namespace {

COLORREF GridCellNdBaseResolve(COLORREF clr, COLORREF fallback)
{
    return clr == CLR_DEFAULT ? fallback : clr;
}

} // namespace

CGridCellNdBase::CGridCellNdBase()
    : m_objectId(ID_NULL_OBJECT)
{}

void CGridCellNdBase::SetCoords(int nRow, int nCol)
{
    m_nRow = nRow;
    m_nColumn = nCol;
}

void CGridCellNdBase::SetObject(CDisplayableObject* pObject)
{
    // Cleared first, so a null object leaves the cell unbound.
    m_pPOM = nullptr;
    m_objectId = ID_NULL_OBJECT;
    if (!pObject)
        return;
    m_pPOM = pObject->GetPOM();
    m_objectId = pObject->GetObjectId();
}

CDisplayableObject* CGridCellNdBase::GetObject() const
{
    if (!m_pPOM)
        return nullptr;
    return dynamic_cast<CDisplayableObject*>(m_pPOM->GetObjectA(m_objectId));
}

CNode* CGridCellNdBase::GetNode() const
{
    return dynamic_cast<CNode*>(GetObject());
}

CBaseNode* CGridCellNdBase::GetBaseNode() const
{
    return dynamic_cast<CBaseNode*>(GetObject());
}

COutlineGridCtrl* CGridCellNdBase::GetOutlineGrid() const
{
    return dynamic_cast<COutlineGridCtrl*>(GetGrid());
}

void CGridCellNdBase::FinishValueEdit(UINT nDescription)
{
    // No step saved means the document has no pending change, so the cell is refilled from its
    // object and drops whatever text the editor put in.
    if (GetCellDocument() && !SaveUndoStep(nDescription))
        SetObject(GetObject());
    // Called by class name: a virtual call would reach the derived OnEndEdit, which may be the one
    // running now.
    CGridCell::OnEndEdit();
}

CMindMapBaseDoc* CGridCellNdBase::GetCellDocument() const
{
    // The grid's document comes first; a cell without one falls back on the document of its
    // object.
    if (COutlineGridCtrl* pGrid = GetOutlineGrid(); pGrid && pGrid->GetDocument())
        return pGrid->GetDocument();
    CDisplayableObject* pObject = GetObject();
    return pObject ? dynamic_cast<CMindMapBaseDoc*>(pObject->GetNdBaseDocument()) : nullptr;
}

bool CGridCellNdBase::SaveUndoStep(UINT nDescription)
{
    CMindMapBaseDoc* pDocument = GetCellDocument();
    // Keeps an edit that changed nothing from adding an empty undo step.
    if (!pDocument || !pDocument->HasPendingChanges())
        return false;
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(pDocument->GetAppString(nDescription));
    return true;
}

bool CGridCellNdBase::ShowContextMenu(CWnd*, CPoint point)
{
    COutlineGridCtrl* pGrid = GetOutlineGrid();
    return pGrid && pGrid->ShowCellContextMenu(point);
}

BOOL CGridCellNdBase::Draw(CDC* pDC, int, int, CRect rect, BOOL)
{
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid || !pDC || rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    CGridCellBase* pDefault = GetDefaultCell();
    if (!pDefault)
        return FALSE;
    const COLORREF crText = GridCellNdBaseResolve(GetTextClr(), pDefault->GetTextClr());
    const COLORREF crBack = GridCellNdBaseResolve(GetBackClr(), pDefault->GetBackClr());

    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    pDC->FillSolidRect(&rect, crBack);
    // For a cell of 100 by 20 at 0, 0 the frame runs from 1, 1 to 98, 18; Rectangle leaves out its
    // right and bottom edge, so one is added back.
    if (IsSelected() || IsDropHighlighted()) {
        // The frame sits one pixel inside the cell, in the headings' colour.
        CRect frame(rect.left + 1, rect.top + 1, rect.left + 1 + rect.Width() - 3,
                    rect.top + 1 + rect.Height() - 3);
        CPen pen(PS_SOLID, 1, pGrid->GetFixedBkColor());
        CPen* pOldPen = pDC->SelectObject(&pen);
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(frame.left, frame.top, frame.right + 1, frame.bottom + 1);
        // The pen goes out of scope before RestoreDC runs, so it must be deselected here.
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
    }
    const CString text = GetText();
    if (!text.IsEmpty()) {
        CRect textRect(rect);
        GetTextRect(&textRect);
        const bool bGrey = m_bGreyReadOnlySelection && IsSelected() && IsReadOnly();
        pDC->SetTextColor(bGrey ? RGB(128, 128, 128) : crText);
        pDC->SetBkMode(TRANSPARENT);
        if (CFont* pFont = GetFontObject())
            pDC->SelectObject(pFont);
        // One line, vertically centred, cut with an ellipsis rather than wrapped.
        UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
        if (GetFormat() & DT_RIGHT)
            nFormat |= DT_RIGHT;
        else if (GetFormat() & DT_CENTER)
            nFormat |= DT_CENTER;
        pDC->DrawText(text, &textRect, nFormat);
    }
    // Cleared even when no marks follow, so that a hit test cannot find words of an earlier paint.
    m_misspelt.clear();
    m_wordRects.clear();
    if (m_bSpellingMarks && !IsReadOnly() && !text.IsEmpty()) {
        CRect textRect(rect);
        GetTextRect(&textRect);
        // Needs the cell's font still selected, as the words are measured with it; hence before
        // RestoreDC.
        FindMisspeltWords(pDC, textRect, text);
        DrawSpellingMarks(pDC);
    }
    pDC->RestoreDC(nSaved);
    return TRUE;
}

void CGridCellNdBase::FindMisspeltWords(CDC* pDC, const CRect& textRect, const CString& text)
{
    auto* pSpell = dynamic_cast<CTvSe*>(this);
    CSCManager* pManager = CSCManager::GetInstance();
    // Spelling goes through the CTvSe side of the cell, so a cell not derived from it gets no
    // marks. Nothing is marked while the cell is being edited either.
    if (!pSpell || !pManager || !pManager->CheckSpellingAsYouType() || IsEditing())
        return;
    const auto isWordChar = [](char c) {
        // Bytes from 0x80 up count as letters, which keeps UTF-8 characters whole, and the cast
        // keeps negative char values out of isalnum. The apostrophe keeps "don't" one word.
        return (static_cast<unsigned char>(c) & 0x80) || std::isalnum(static_cast<unsigned char>(c))
               || c == '\'';
    };
    const int length = text.GetLength();
    const CSize full = pDC->GetTextExtent(text, length);
    const int top = textRect.top + (textRect.Height() - full.cy) / 2;
    // Starts behind the numbering: in "1.2 teh map" with a text start of 4 the first word is found
    // at 4 to 7.
    for (int i = std::max(0, GetTextStart()); i < length;) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end < length && isWordChar(text[end]))
            ++end;
        CString word = text.Mid(i, end - i);
        int autoChange = 0;
        CString replacement;
        if (pSpell->IsErrorWord(word, autoChange, replacement)) {
            const int left = textRect.left + pDC->GetTextExtent(text, i).cx;
            const int right = textRect.left + pDC->GetTextExtent(text, end).cx;
            // A word beginning at or past the right edge is left out, one that crosses it is cut
            // there. Both lists grow together, so an index means the same word in each.
            if (left < textRect.right) {
                m_misspelt.emplace_back(i, end - i);
                m_wordRects.emplace_back(left, top, std::min<int>(right, textRect.right),
                                         top + full.cy);
            }
        }
        i = end;
    }
}

void CGridCellNdBase::UpdateMisspeltWords()
{
    m_misspelt.clear();
    m_wordRects.clear();
    CGridCtrl* pGrid = GetGrid();
    CRect rect;
    if (!pGrid || !pGrid->GetSafeHwnd() || !m_bSpellingMarks || IsReadOnly()
        || !pGrid->GetCellRect(m_nRow, m_nColumn, &rect))
        return;
    const CString text = GetText();
    if (text.IsEmpty())
        return;
    CClientDC dc(pGrid);
    const int nSaved = dc.SaveDC();
    // Font and text rectangle must match those in Draw, otherwise the word rectangles would not
    // lie over the painted words.
    if (CFont* pFont = GetFontObject())
        dc.SelectObject(pFont);
    CRect textRect(rect);
    GetTextRect(&textRect);
    FindMisspeltWords(&dc, textRect, text);
    dc.RestoreDC(nSaved);
}

void CGridCellNdBase::DrawSpellingMarks(CDC* pDC)
{
    // A red zigzag two pixels high, repeating every four pixels, under each word.
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* pOld = pDC->SelectObject(&pen);
    for (const CRect& word : m_wordRects) {
        const int y = word.bottom - 1;
        // A word from 10 to 17 gives points at 10, 12, 14, 16 and 17, alternating between y + 1
        // and y; the last step is cut at the word's end.
        pDC->MoveTo(word.left, y + 1);
        for (int x = word.left; x < word.right; x += 2)
            pDC->LineTo(std::min<int>(x + 2, word.right), ((x - word.left) / 2) % 2 ? y + 1 : y);
    }
    pDC->SelectObject(pOld);
}

BOOL CGridCellNdBase::GetTextRect(LPRECT pRect)
{
    CGridCellBase::GetTextRect(pRect);
    return TRUE;
}

CSize CGridCellNdBase::GetTextExtent(LPCTSTR szText, CDC* pDC)
{
    return CGridCellBase::GetTextExtent(szText, pDC);
}

BOOL CGridCellNdBase::PrintCell(CDC* pDC, int nRow, int nCol, CRect rect)
{
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid || !pDC || rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    const int nSaved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    COLORREF crText = RGB(0, 0, 0);
    // Without shading the text prints black on bare paper and the cell's colours are ignored.
    if (pGrid->GetShadedPrintOut()) {
        CGridCellBase* pDefault = GetDefaultCell();
        if (!pDefault) {
            pDC->RestoreDC(nSaved);
            return FALSE;
        }
        bool bBack = false;
        COLORREF crBack = 0;
        // The paper is filled for a heading row or for a cell whose own colour differs from the
        // default; other cells stay unfilled.
        if (IsFixedRow()) {
            bBack = true;
            crBack = GridCellNdBaseResolve(GetBackClr(), pDefault->GetBackClr());
        } else if (GetBackClr() != CLR_DEFAULT && GetBackClr() != pDefault->GetBackClr()) {
            bBack = true;
            crBack = GetBackClr();
        }
        crText = GetBackClr() != CLR_DEFAULT ? GetTextClr() : pDefault->GetTextClr();
        if (crText == CLR_DEFAULT)
            crText = pDefault->GetTextClr();
        // On a two-colour device light text could be lost on unfilled paper, so it is scaled down:
        // white becomes RGB(76, 150, 28).
        if (!bBack && pDC->GetDeviceCaps(NUMCOLORS) == 2)
            crText = RGB(static_cast<int>(GetRValue(crText) * 0.30),
                         static_cast<int>(GetGValue(crText) * 0.59),
                         static_cast<int>(GetBValue(crText) * 0.11));
        if (bBack)
            pDC->FillSolidRect(CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), crBack);
    }
    pDC->SetTextColor(crText);
    if (CFont* pFont = GetFontObject())
        pDC->SelectObject(pFont);
    if (pGrid->GetGridLines() != GVL_NONE && IsFixedRow()) {
        CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen dark(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
        CPen* pOld = pDC->SelectObject(&light);
        // Light along the top and left, dark along the right and bottom, which makes the heading
        // look raised.
        pDC->MoveTo(rect.right, rect.top);
        pDC->LineTo(rect.left, rect.top);
        pDC->LineTo(rect.left, rect.bottom);
        pDC->SelectObject(&dark);
        pDC->MoveTo(rect.right, rect.top);
        pDC->LineTo(rect.right, rect.bottom);
        pDC->LineTo(rect.left, rect.bottom);
        pDC->SelectObject(pOld);
        // Keeps the text off the edges just drawn.
        rect.DeflateRect(1, 1);
    }
    CRect textRect(rect);
    GetTextRect(&textRect);
    CString text = GetText();
    // Unlike in Draw, the cell's own format is used, so wrapping and ellipsis follow its flags.
    pDC->DrawText(text, &textRect, GetFormat() | DT_NOPREFIX);
    pDC->RestoreDC(nSaved);
    (void)nRow;
    (void)nCol;
    return TRUE;
}
