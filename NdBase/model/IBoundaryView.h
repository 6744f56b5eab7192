#pragma once

#include <gdiplus.h>
#include <ndbase_export.h>

class CBaseView;
class CBoundaryView;

/// What a node asks of the outline round it and its sub nodes; the views implement it.
class NDBASE_EXPORT IBoundaryView
{
public:
    virtual ~IBoundaryView() = default;

    /// The view as one of the map's objects: drawn, hit, stored and owned like the others.
    virtual CBaseView* GetView() = 0;
    /// The view's own class, for the callers that use more of it than the node does.
    virtual CBoundaryView* GetBoundaryView() = 0;
    /// The line takes the colour, the fill the same colour at alpha 0x64.
    virtual void Create(Gdiplus::Color color) = 0;
    /// Asks the map root for the node's outline; false outside a map or without one.
    virtual bool UpdatePath() = 0;

protected:
    IBoundaryView() = default;
    IBoundaryView(const IBoundaryView&) = default;
    IBoundaryView& operator=(const IBoundaryView&) = default;
};
