/*
 * Paints the marker as an 11 x 11 bevelled button. DrawMinus and DrawPlus both end in DrawButton,
 * which composes the picture in an off-screen ARGB bitmap, corrects single pixels there and then
 * copies it to the box's top-left corner.
 */
#include "layouts/SquareRoundCollapsedView.h"

#include <utility>

CSquareRoundCollapsedView::CSquareRoundCollapsedView()
{
    m_bUsePictures = false;
}

void CSquareRoundCollapsedView::DrawMinus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box)
{
    // Tested here as well because this call comes before DrawButton's own null check.
    if (pGraphics)
        pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    DrawButton(pGraphics, box, false);
}

void CSquareRoundCollapsedView::DrawPlus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box)
{
    DrawButton(pGraphics, box, true);
}

void CSquareRoundCollapsedView::DrawButton(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box,
                                           bool bPlus)
{
    if (!pGraphics)
        return;
    const Gdiplus::Color frameColor(0xFF555251);
    const Gdiplus::Color shadowColor(0xFFA6A4A4);
    const Gdiplus::Color white(0xFFFFFFFF);
    Gdiplus::Bitmap button(11, 11, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner scope ends this Graphics before SetPixel touches the same bitmap.
        Gdiplus::Graphics g(&button);
        if (!bPlus)
            g.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        // Fills the full square, corners included, which is why the corners are cleared further
        // down.
        g.Clear(Gdiplus::Color(0xFFD7D7D7));
        Gdiplus::Pen frame(frameColor, 1.0f);
        g.DrawLine(&frame, 2, 0, 8, 0);
        g.DrawLine(&frame, 10, 2, 10, 8);
        g.DrawLine(&frame, 2, 10, 8, 10);
        g.DrawLine(&frame, 0, 2, 0, 8);
        Gdiplus::Pen light(white, 1.0f);
        g.DrawLine(&light, 1, 2, 1, 8);
        g.DrawLine(&light, 2, 1, 8, 1);
        Gdiplus::Pen shadow(shadowColor, 1.0f);
        g.DrawLine(&shadow, 9, 2, 9, 8);
        g.DrawLine(&shadow, 2, 9, 8, 9);
        Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
        g.DrawLine(&black, 3, 5, 7, 5);
        if (bPlus)
            g.DrawLine(&black, 5, 3, 5, 7);
    }
    // Three pixels at each corner; alpha 0 lets the background show through and rounds the button.
    const int corners[][2] = {{0, 0},  {1, 0},   {0, 1},  {9, 0}, {10, 0}, {10, 1},
                              {10, 9}, {10, 10}, {9, 10}, {0, 9}, {0, 10}, {1, 10}};
    for (const auto& corner : corners)
        button.SetPixel(corner[0], corner[1], Gdiplus::Color(0x00000000));
    // Each pixel bridges two frame sides diagonally: 1,1 lies between the line ends 2,0 and 0,2.
    for (const auto& edge : {std::pair{1, 1}, std::pair{9, 1}, std::pair{9, 9}, std::pair{1, 9}})
        button.SetPixel(edge.first, edge.second, frameColor);
    button.SetPixel(2, 2, white);
    button.SetPixel(8, 8, shadowColor);
    // Drawn at 11 x 11 whatever the box's size; only its position counts.
    pGraphics->DrawImage(&button, box.X, box.Y, 11, 11);
}
