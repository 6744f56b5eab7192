#pragma once

#include "NodeView.h"

#include <ndbase_export.h>

/// The marker of the insert notification: a blue disc where a node would be placed, with
/// connection points at its bottom and top for the branch lines.
class NDBASE_EXPORT CInsertNodeView : public CNodeView
{
public:
    CInsertNodeView();
    ~CInsertNodeView() override = default;

    using CNodeView::Create;
    /// Attaches to the node and centres on the point; the caller sets the size.
    void Create(Gdiplus::Point position, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
    /// The bottom middle, then the top middle.
    void UpdateConnectionPoints() override;
    void Update(DirtyType type) override;
    void Draw(const DrawInfo& info) override;
};
