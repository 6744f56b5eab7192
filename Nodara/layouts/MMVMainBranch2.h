#pragma once

#include <NdBase/BranchView.h>

/// The tapering curved branch from a main topic: 16 wide where it leaves the main topic,
/// LineWidth - 1 thick at the node.
class CMMVMainBranch2 : public CBranchView
{
public:
    CMMVMainBranch2();
    ~CMMVMainBranch2() override = default;

    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;

    /// The closed outline of the branch, moved by the offset.
    void BuildOutline(Gdiplus::GraphicsPath& path, Gdiplus::PointF offset);
    int GetLineWidth() const { return m_nLineWidth; }

protected:
    int m_nLineWidth = 2;
};
