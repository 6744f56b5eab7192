#pragma once

#include "layouts/SubNode.h"

#include <memory>

/// A sub topic in a box drawn as if by hand: four curves round the text, flatter on wide boxes.
class CSubNodeHandDrawn : public CSubNode
{
public:
    CSubNodeHandDrawn();
    ~CSubNodeHandDrawn() override;

    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    /// The border colour (158 or 717) is the branch colour.
    bool UpdateProperty(const CString& id, const CString& value) override;
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
    void UpdateConnectionPoints() override;
    void ResetGaps() override;
    Gdiplus::Point GetInfoViewPos() override;
    Gdiplus::Point GetObjectDotPos() override;
    Gdiplus::Point GetCommentDotPos() override;

    /// How far the side curves reach in from the corners for a box of that size.
    static int ControlOffset(int nWidth, int nHeight);
    Gdiplus::GraphicsPath* GetOutline() const { return m_pOutline.get(); }

private:
    /// The box round the text (10 beyond it every side), or the view's own rectangle.
    Gdiplus::Rect TextBox(int nMargin);

    std::unique_ptr<Gdiplus::GraphicsPath> m_pOutline;
};
