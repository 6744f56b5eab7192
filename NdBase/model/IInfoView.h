#pragma once

#include <ndbase_export.h>

class CDisplayableObject;
class CInfoView;
class CPropertyMap;

/// What a node asks of the box of task and time-line information under it; the views
/// implement it.
class NDBASE_EXPORT IInfoView
{
public:
    virtual ~IInfoView() = default;

    /// The view as one of the map's objects: drawn, hit, stored and owned like the others.
    virtual CDisplayableObject* GetView() = 0;
    /// The view's own class, for the callers that use more of it than the node does.
    virtual CInfoView* GetInfoView() = 0;
    /// Whether the width follows the node's.
    virtual bool LimitWidthToNodeWidth() const = 0;
    /// Takes the settings a style map holds; nothing for null.
    virtual void InitializeFromPropertyMap(CPropertyMap* pMap) = 0;
    /// Places the box under its node and sizes it to the text.
    virtual void UpdateState() = 0;

protected:
    IInfoView() = default;
    IInfoView(const IInfoView&) = default;
    IInfoView& operator=(const IInfoView&) = default;
};
