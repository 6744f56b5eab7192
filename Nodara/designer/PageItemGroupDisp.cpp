/*
 * Draws the children of a visible group in list order, passing over those that are not drawable; a
 * hidden group counts as drawn.
 */
#include "PageItemGroupDisp.h"

bool CPageItemGroupDisp::Draw(CDC* pDC)
{
    if (!pDC)
        return false;
    if (!GetIsVisible())
        return true;
    for (CPageItemDef* pItem : GetChildItems())
        if (auto* pDrawable = dynamic_cast<CPageItemDisp*>(pItem))
            if (!pDrawable->Draw(pDC))
                return false;
    return true;
}
