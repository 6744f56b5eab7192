#pragma once

#include "BaseView.h"

#include <ndbase_export.h>

#include <list>

class CBaseNode;

/// The view of a node's body: places the markers round the node and is hit over its rectangle.
class NDBASE_EXPORT CNodeView : public CBaseView
{
public:
    /// One sub-view of a node as a view reports it when created.
    struct ViewInfo
    {
        CDisplayableObject* pView = nullptr;
        int nFirst = 0;
        int nSecond = 0;
        DWORD nFlags = 0;
    };

    CNodeView() = default;
    ~CNodeView() override = default;

    using CBaseView::Create;
    /// Attaches the view to `pNode`; derived views also place themselves and report their
    /// sub-views in `list`.
    virtual void Create(Gdiplus::Point centre, std::list<ViewInfo*>& list, CBaseNode* pNode);
    virtual Gdiplus::Point GetObjectDotPos();
    virtual Gdiplus::Point GetCommentDotPos();
    virtual Gdiplus::Point GetInfoViewPos();
    /// Null here: the node body has no branch colour of its own.
    virtual Gdiplus::Color* GetBranchColor();

    /// The hit region becomes the rectangle; the view is late-updated.
    void Update(DirtyType type) override;
};
