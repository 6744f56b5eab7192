/*
 * Paints a tree of strings as a static picture of a tree control, with optional connecting lines
 * and expand boxes. Draw prepares the font, clipping and row height, then DrawEntries walks the
 * tree depth first, passing a running row number through its recursion so that each entry lands
 * below the one before.
 */
#include "TreeListDisp.h"

#include <Pagedefs/StringTree.h>

#include <algorithm>

namespace {

// The tree control's indent per level and its smallest row, in pixels.
constexpr int kTreeListDispIndent = 19;
constexpr int kTreeListDispMinRow = 16;

} // namespace

bool CTreeListDisp::Draw(CDC* pDC)
{
    if (!pDC)
        return false;
    if (!GetIsVisible())
        return true;
    CFont font;
    if (!font.CreateFont(-GetFontSize(), 0, 0, 0, GetFontWeight(), GetFontItalic() ? TRUE : FALSE,
                         GetFontUnderline() ? TRUE : FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, GetFontFace()))
        return false;
    const CRect area = GetGlobalPositionRect();
    const int nSaved = pDC->SaveDC();
    // Cuts off a last row that only partly fits; RestoreDC lifts the clipping again.
    pDC->IntersectClipRect(&area);
    pDC->SelectObject(&font);
    pDC->SetTextColor(GetTextColor());
    pDC->SetBkMode(TRANSPARENT);
    TEXTMETRIC metrics{};
    pDC->GetTextMetrics(&metrics);
    // A font 13 pixels high gives 15, raised to the minimum of 16; one 18 pixels high gives 20.
    const int nRowHeight = std::max(kTreeListDispMinRow, static_cast<int>(metrics.tmHeight) + 2);
    DrawEntries(pDC, GetTreeStrings(), 0, 0, area, nRowHeight);
    pDC->RestoreDC(nSaved);
    return true;
}

// Takes the first free row and returns the next one. A top entry at row 0 with two children uses
// rows 0 to 2 and returns 3 to the loop above it.
int CTreeListDisp::DrawEntries(CDC* pDC, const CStringTree& tree, int nDepth, int nRow,
                               const CRect& area, int nRowHeight)
{
    const int nMaxLevels = GetMaxLevels();
    for (const CStringTree& entry : tree.m_children) {
        // A negative limit means no limit, 0 draws nothing and 1 draws the top entries only.
        if (nMaxLevels >= 0 && nDepth >= nMaxLevels)
            break;
        const int nTop = area.top + nRow * nRowHeight;
        if (nTop >= area.bottom)
            return nRow;
        // Lines or boxes take one extra indent to the left of the text. At depth 1 that gives 38
        // pixels, so the box centre lies at 38 - 9 = 29 and the text starts at 40.
        const int nIndent =
            (nDepth + (HasExpandButtons() || HasLines() ? 1 : 0)) * kTreeListDispIndent;
        const int nCentre = nTop + nRowHeight / 2;
        if (HasLines() || HasExpandButtons()) {
            CPen pen(PS_SOLID, 1, GetLineColor());
            CPen* pOld = pDC->SelectObject(&pen);
            const int nX = area.left + nIndent - kTreeListDispIndent / 2;
            if (HasLines()) {
                pDC->MoveTo(nX, nCentre);
                pDC->LineTo(nX + kTreeListDispIndent / 2, nCentre);
            }
            if (HasExpandButtons() && !entry.m_children.empty()) {
                // Right and bottom edges are exclusive, so the box is 9 pixels wide and centred on
                // nX; LineTo also omits its end point, giving a centred dash of 5 pixels.
                CRect box(nX - 4, nCentre - 4, nX + 5, nCentre + 5);
                pDC->FillSolidRect(&box, RGB(255, 255, 255));
                pDC->FrameRect(
                    &box, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH))));
                pDC->MoveTo(nX - 2, nCentre);
                pDC->LineTo(nX + 3, nCentre);
            }
            // The pen must leave the device context before it is destroyed at the end of this
            // block.
            pDC->SelectObject(pOld);
        }
        CRect text(area.left + nIndent + 2, nTop, area.right, nTop + nRowHeight);
        CString name = entry;
        pDC->DrawText(name, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        ++nRow;
        // Only the top entries are open, as the exported page first shows them.
        if (nDepth == 0)
            nRow = DrawEntries(pDC, entry, nDepth + 1, nRow, area, nRowHeight);
    }
    return nRow;
}
