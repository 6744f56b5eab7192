/*
 * Tests each pair once, with the state kept by the earlier object. Prepare must follow the last
 * Add, as pairs without a slot are skipped.
 */
#include "HitTestList.h"

void CHitTestList::Prepare()
{
    const int n = GetSize();
    for (int i = 0; i < n; ++i)
        GetAt(i)->Allocate(n - i - 1);
}

void CHitTestList::Clear()
{
    for (int i = 0; i < GetSize(); ++i)
        delete GetAt(i);
    Destroy();
}

void CHitTestList::Add(CLayoutObject* pObject)
{
    InsertAt(GetSize(), new CHitTest(pObject));
}

void CHitTestList::Test(CPx8View* pView)
{
    const int n = GetSize();
    // Of 4 objects, pair (1, 3) uses slot 1 of element 1's two.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            GetAt(i)->Test(GetAt(j)->GetObjectA(), j - i - 1, pView);
}
