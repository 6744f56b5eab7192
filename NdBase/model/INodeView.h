#pragma once

#include <gdiplus.h>
#include <ndbase_export.h>

#include <list>

class CBaseNode;
class CBaseView;
class CDisplayableObject;
class CNodeView;

/// What a node asks of the view of its body; the views implement it, so the model needs none
/// of their headers.
class NDBASE_EXPORT INodeView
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

    virtual ~INodeView() = default;

    /// The view as one of the map's objects: drawn, hit, stored and owned like the others.
    virtual CBaseView* GetView() = 0;
    /// The view's own class, for the callers that use more of it than the node does.
    virtual CNodeView* GetNodeView() = 0;
    /// Attaches the view to `pNode`; derived views also place themselves and report their
    /// sub-views in `list`.
    virtual void Create(Gdiplus::Point centre, std::list<ViewInfo*>& list, CBaseNode* pNode) = 0;
    virtual Gdiplus::Point GetObjectDotPos() = 0;
    virtual Gdiplus::Point GetCommentDotPos() = 0;
    virtual Gdiplus::Color* GetBranchColor() = 0;

protected:
    INodeView() = default;
    INodeView(const INodeView&) = default;
    INodeView& operator=(const INodeView&) = default;
};
