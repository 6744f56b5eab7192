#pragma once

#include "BaseView.h"
#include "INodeView.h"

#include <ndbase_export.h>

#include <list>

class CBaseNode;

/// The view of a node's body: places the markers round the node and is hit over its rectangle.
class NDBASE_EXPORT CNodeView : public CBaseView, public INodeView
{
public:
    using INodeView::ViewInfo;

    CNodeView() = default;
    ~CNodeView() override = default;

    using CBaseView::Create;
    /// Attaches the view to `pNode`; derived views also place themselves and report their
    /// sub-views in `list`.
    void Create(Gdiplus::Point centre, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
    Gdiplus::Point GetObjectDotPos() override;
    Gdiplus::Point GetCommentDotPos() override;
    virtual Gdiplus::Point GetInfoViewPos();
    /// Null here: the node body has no branch colour of its own.
    Gdiplus::Color* GetBranchColor() override;
    CBaseView* GetView() override { return this; }
    CNodeView* GetNodeView() override { return this; }

    /// The hit region becomes the rectangle; the view is late-updated.
    void Update(DirtyType type) override;
};
