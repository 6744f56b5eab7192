#pragma once

#include <NdBase/MainNodeShapeSquare.h>

/// The square main-node shape as the body of a sub topic: a frame hugging the text, with room
/// on the right for the object and comment markers.
class CShapeSubSquare : public CMainNodeShapeSquare
{
public:
    CShapeSubSquare();
    ~CShapeSubSquare() override = default;

    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    void Update(DirtyType type) override;
    /// Builds the frame and its inner line around the text.
    void LateUpdate() override;
    void UpdateConnectionPoints() override;
    void ResetGaps() override;
    Gdiplus::Point GetObjectDotPos() override;
    Gdiplus::Point GetCommentDotPos() override;

    int GetRightGap() const { return m_nRightGap; }

protected:
    int m_baseRightGap = 3;

private:
    /// The text view's rectangle, or the view's own without one.
    Gdiplus::Rect TextRect();
    bool HasObjectDot();
};
