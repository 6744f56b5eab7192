#pragma once

#include <NdBase/MainNode.h>

#include <memory>

/// A main topic outlined as if with a calligraphic pen: overlapping strokes of elliptical nibs
/// round a filled oval.
class CMainNodeShapeHandDrawn : public CMainNode
{
public:
    CMainNodeShapeHandDrawn();
    ~CMainNodeShapeHandDrawn() override;

    void Draw(const DrawInfo& info) override;
    void ResetGaps() override;
    Gdiplus::Point GetObjectDotPos() override;
    Gdiplus::Point GetCommentDotPos() override;
    Gdiplus::Point GetInfoViewPos() override;

    /// The nib size for a drawing at page scale `scale`: wider when drawn small.
    static float NibFactor(float scale);
    /// Makes `pen` a nib `factor` wide stretched by (sx, sy), never thinner on the device than
    /// `minimum` pixels at page scale `scale`.
    static void MakeCalligraphic(Gdiplus::Pen& pen, float factor, float sx, float sy, float minimum,
                                 float scale);
    /// The outline read from "root_handdrawn.emf"; empty when the picture could not be read.
    Gdiplus::GraphicsPath* GetOutline() const { return m_pOutline.get(); }

private:
    static BOOL CALLBACK OnRecord(Gdiplus::EmfPlusRecordType type, UINT flags, UINT size,
                                  const BYTE* pData, void* pThis);
    void ReadOutline();

    std::unique_ptr<Gdiplus::GraphicsPath> m_pOutline;
    std::unique_ptr<Gdiplus::GraphicsPath> m_pSecondPath;
    Gdiplus::Point m_current;
    bool m_bFirstFigure = true;
};
