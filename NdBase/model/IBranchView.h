#pragma once

#include <gdiplus.h>
#include <ndbase_export.h>

class CBaseNode;
class CBaseView;
class CBranchView;

/// What a node asks of the branch line to its parent; the views implement it.
class NDBASE_EXPORT IBranchView
{
public:
    virtual ~IBranchView() = default;

    /// The view as one of the map's objects: drawn, hit, stored and owned like the others.
    virtual CBaseView* GetView() = 0;
    /// The view's own class, for the callers that use more of it than the node does.
    virtual CBranchView* GetBranchView() = 0;
    /// Attaches the view to `pNode` and spans its rectangle between the two points.
    virtual void Create(Gdiplus::Point start, Gdiplus::Point end, CBaseNode* pNode) = 0;
    virtual void MoveTo(Gdiplus::Point start, Gdiplus::Point end) = 0;
    /// Takes the place and colour of the branch it replaces: its points, its node, and its
    /// colour by id or by value.
    virtual void CreateLike(IBranchView& old) = 0;

protected:
    IBranchView() = default;
    IBranchView(const IBranchView&) = default;
    IBranchView& operator=(const IBranchView&) = default;
};
