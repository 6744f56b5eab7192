/*
 * Finds the docking kit's colours by letting its visual manager paint into an off-screen picture
 * and reading back two pixels of each background. Refresh runs Sample once for each kind of
 * background and stores the results as pairs in m_colors. Other code reaches the shared instance
 * through GetBCGColors, which returns whatever SetBCGColors was last given.
 */
#include "app/BCGColors.h"

#include <BCGCBProInc.h>

#include <functional>

namespace {

CBCGColors* g_pColors = nullptr;

// A COLORREF holds red in its lowest byte while ARGB holds blue there, so the bytes change places:
// RGB(1, 2, 3), stored as 0x00030201, becomes 0xFF010203.
DWORD ToArgb(COLORREF colour)
{
    return 0xFF000000 | (static_cast<DWORD>(GetRValue(colour)) << 16)
           | (static_cast<DWORD>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// Paints into a fresh 100 x 100 picture and reads two of its pixels.
void Sample(const std::function<void(CDC&, const CRect&)>& paint, CPoint first, CPoint second,
            DWORD& firstColour, DWORD& secondColour)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 100;
    // A negative height puts the first row at the top of the picture.
    info.bmiHeader.biHeight = -100;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // Without a bitmap both colours keep their earlier values.
    if (!hBitmap)
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
    const CRect rect(0, 0, 100, 100);
    paint(dc, rect);
    firstColour = ToArgb(dc.GetPixel(first));
    secondColour = ToArgb(dc.GetPixel(second));
    ::SelectObject(dc.m_hDC, hOld);
    ::DeleteObject(hBitmap);
}

} // namespace

CBCGColors* GetBCGColors()
{
    return g_pColors;
}

// Stores the pointer without taking ownership; the owner must set null before the object goes.
void SetBCGColors(CBCGColors* pColors)
{
    g_pColors = pColors;
}

void CBCGColors::Refresh(CWnd* pParent)
{
    CBCGPVisualManager* pManager = CBCGPVisualManager::GetInstance();
    if (!pManager)
        return;
    CBCGPToolbarButton button;
    // The second colour goes to index + 1, so the two entries of a pair must stay adjacent in the
    // enum.
    for (const auto& [state, index] :
         {std::pair{CBCGPVisualManager::ButtonsIsHighlighted, kHighlightedFirst},
          std::pair{CBCGPVisualManager::ButtonsIsPressed, kPressedFirst}})
        Sample(
            [&, state = state](CDC& dc, const CRect& rect) {
                pManager->OnFillButtonInterior(&dc, &button, rect, state);
            },
            CPoint(2, 2), CPoint(97, 97), m_colors[index], m_colors[index + 1]);

    if (pParent && pParent->GetSafeHwnd()) {
        CBCGPToolBar bar;
        if (bar.Create(pParent)) {
            Sample(
                [&](CDC& dc, const CRect& rect) {
                    pManager->OnFillBarBackground(&dc, &bar, rect, rect, TRUE);
                },
                CPoint(2, 2), CPoint(97, 97), m_colors[kToolbarFirst], m_colors[kToolbarSecond]);
            // The toolbar exists just to be passed to the painting call and is removed again at
            // once.
            bar.DestroyWindow();
        }
    }

    Sample([&](CDC& dc, const CRect& rect) { pManager->OnFillTasksPaneBackground(&dc, rect); },
           CPoint(0, 0), CPoint(99, 99), m_colors[kPlainFirst], m_colors[kPlainSecond]);
    m_colors[kPlainCopyFirst] = m_colors[kPlainFirst];
    m_colors[kPlainCopySecond] = m_colors[kPlainSecond];
}
