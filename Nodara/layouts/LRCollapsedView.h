#pragma once

#include <NdBase/CollapsedView.h>

/// The plus or minus marker beside a left-right node, joined to its outer edge by a short line.
class CLRCollapsedView : public CCollapsedView
{
public:
    CLRCollapsedView() = default;
    ~CLRCollapsedView() override = default;

    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;

    DWORD GetLineColor() const { return m_lineColor; }

protected:
    /// Whether the node's branches grow to its right: a main topic's by its first child.
    static bool IsRight(CBaseNode* pNode);

    int m_distance = 14; // pixels between the node and its marker
    DWORD m_lineColor = 0xFF000000;
};
