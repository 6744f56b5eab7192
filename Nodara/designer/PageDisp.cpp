/*
 * Has the top bar, left bar and content area draw in turn, skipping any that is missing or not
 * drawable.
 */
#include "PageDisp.h"

#include "designer/BarDisp.h"
#include "designer/ContentAreaDisp.h"

bool CPageDisp::Draw(CDC* pDC)
{
    if (!pDC)
        return false;
    bool bDrawn = true;
    // Draw stands left of && so an earlier failure cannot skip it.
    if (auto* pTop = dynamic_cast<CBarDisp*>(GetTopBar()))
        bDrawn = pTop->Draw(pDC, true, false) && bDrawn;
    if (auto* pLeft = dynamic_cast<CBarDisp*>(GetLeftBar()))
        bDrawn = pLeft->Draw(pDC, false, true) && bDrawn;
    if (auto* pArea = dynamic_cast<CContentAreaDisp*>(GetContentArea()))
        bDrawn = pArea->Draw(pDC) && bDrawn;
    return bDrawn;
}
