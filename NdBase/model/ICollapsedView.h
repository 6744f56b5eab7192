#pragma once

#include <ndbase_export.h>

class CBaseView;
class CCollapsedView;
class CPropertyMap;

/// What a node and the map root ask of the collapse marker; the views implement it.
class NDBASE_EXPORT ICollapsedView
{
public:
    virtual ~ICollapsedView() = default;

    /// The view as one of the map's objects: drawn, hit, stored and owned like the others.
    virtual CBaseView* GetView() = 0;
    /// The view's own class, for the callers that use more of it than the node does.
    virtual CCollapsedView* GetCollapsedView() = 0;
    /// Takes the marker settings of a style.
    virtual void InitializeFromPropertyMap(CPropertyMap* pMap) = 0;

protected:
    ICollapsedView() = default;
    ICollapsedView(const ICollapsedView&) = default;
    ICollapsedView& operator=(const ICollapsedView&) = default;
};
