#pragma once

#include <px8impexp_export.h>
#include <windows.h>

#include <list>

/// The rectangles of one frame: a rectangle that touches one already held is merged into it.
class PX8IMPEXP_EXPORT CRectList : public std::list<RECT>
{
public:
    /// Merged into the first held rectangle it touches (one pass), else appended.
    void AddRect(const RECT& r);
    /// Edges in common count.
    static bool Touches(const RECT& a, const RECT& b);
};
