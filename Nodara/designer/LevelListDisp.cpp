/*
 * Casts each child link to a drawable item; a hidden list or a link without a drawable class
 * counts as success.
 */
#include "LevelListDisp.h"

#include <Pagedefs/LinkDef.h>

bool CLevelListDisp::Draw(CDC* pDC)
{
    if (!pDC)
        return false;
    if (!GetIsVisible())
        return true;
    for (CLinkDef* pLink : GetChildItems())
        if (auto* pDrawable = dynamic_cast<CPageItemDisp*>(pLink))
            if (!pDrawable->Draw(pDC))
                return false;
    return true;
}
