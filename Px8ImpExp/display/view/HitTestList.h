#pragma once

#include "HitTest.h"

#include <Px8ImpExp/Array.h>

#include <px8impexp_export.h>

class CLayoutObject;
class CPx8View;

/// The page's objects that report collisions, each pair tested once per frame.
class PX8IMPEXP_EXPORT CHitTestList : public pravex::CArray<CHitTest*>
{
public:
    ~CHitTestList() override { CHitTestList::Clear(); }

    /// Gives each element a state per later element.
    virtual void Prepare();
    virtual void Clear();
    virtual void Add(CLayoutObject* pObject);
    virtual void Test(CPx8View* pView);
};
