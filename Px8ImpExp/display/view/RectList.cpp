/*
 * Keeps a frame's areas few by growing one already held; held rectangles may overlap each other
 * afterwards.
 */
#include "RectList.h"

bool CRectList::Touches(const RECT& a, const RECT& b)
{
    return a.right >= b.left && a.bottom >= b.top && b.right >= a.left && b.bottom >= a.top;
}

void CRectList::AddRect(const RECT& r)
{
    for (RECT& held : *this) {
        if (Touches(held, r)) {
            UnionRect(&held, &held, &r);
            return;
        }
    }
    push_back(r);
}
