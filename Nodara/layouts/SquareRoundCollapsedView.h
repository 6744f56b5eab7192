#pragma once

#include "layouts/LRCollapsedView.h"

/// The left-right marker drawn as a small rounded button instead of the shared pictures.
class CSquareRoundCollapsedView : public CLRCollapsedView
{
public:
    CSquareRoundCollapsedView();
    ~CSquareRoundCollapsedView() override = default;

    void DrawMinus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box) override;
    void DrawPlus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box) override;

private:
    void DrawButton(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box, bool bPlus);
};
