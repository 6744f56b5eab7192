#pragma once

#include "layouts/LayoutRound.h"

/// The mind-map layout with each column bent round an ellipse about the main topic.
class CLayoutEllipse : public CLayoutRound
{
public:
    CLayoutEllipse() = default;
    ~CLayoutEllipse() override = default;

    /// The map root's horizontal gap alone.
    int GetHorizontalGap() override { return CLayoutLeftRight::GetHorizontalGap(); }
    void ArrangeRightBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes) override;
    void ArrangeLeftBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes) override;

private:
    void Arrange(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes, bool bRight);
};
