/*
 * Paints a mask of square tiles whose greys set the order of the reveal, then leaves the frames to
 * m_engine. Init works out the grid from the tile size and picks a painter by m_order: PaintRandom
 * walks the tiles with a shift register, PaintSweep moves a ragged front along x or y. Both draw
 * through Paint, which relies on the null pen that Init selects.
 */
#include "TileEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>
#include <cstdlib>

namespace {

// {C1AB1E60-0D7B-11D0-A799-444553540000}
const GUID kTileEffectClassId = {
    0xC1AB1E60, 0x0D7B, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CTileEffect::GetClassID()
{
    return kTileEffectClassId;
}

namespace {

const DWORD kTileRegisterMasks[] = {
    0x3,       0x6,       0xC,       0x14,       0x30,       0x60,       0xB8,      0x110,
    0x240,     0x500,     0xCA0,     0x1B00,     0x3500,     0x6000,     0xB400,    0x12000,
    0x20400,   0x72000,   0x90000,   0x140000,   0x300000,   0x400000,   0xD80000,  0x1200000,
    0x3880000, 0x7200000, 0x9000000, 0x14000000, 0x32800000, 0x48000000, 0xA3000000};

} // namespace

void CTileEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 2;
    // The WORD cast keeps a negative size from spreading into the order half. Size 5 and order 4
    // pack to 0x40005, which SetEffectType splits again.
    subType = static_cast<DWORD>(static_cast<WORD>(m_size)) + (m_order << 16);
}

int CTileEffect::SetEffectType(DWORD, DWORD subType)
{
    m_size = static_cast<short>(subType & 0xFFFF);
    m_order = subType >> 16;
    return 1;
}

int CTileEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] {
        short order = 0;
        CJInStreamWrapper(pStream) >> m_size >> order;
        m_order = static_cast<DWORD>(static_cast<int>(order));
        // A stream may bring in only the sizes 2, 5 and 10. SetEffectType accepts others, which is
        // why Init checks the size once more.
        if (m_size != 2 && m_size != 5 && m_size != 10)
            m_size = 5;
    });
}

int CTileEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall(
        [&] { CJOutStreamWrapper(pStream) << m_size << static_cast<short>(m_order); });
}

void CTileEffect::Paint(HDC hdc, int column, int row, int grey)
{
    const int s = m_size;
    HBRUSH brush = CreateSolidBrush(RGB(grey, grey, grey));
    HGDIOBJ old = SelectObject(hdc, brush);
    // With a null pen Rectangle fills one pixel less at the right and bottom, hence the + 1.
    // Column 2 at size 5 passes 10 and 16 and fills pixels 10 to 14.
    Rectangle(hdc, column * s, row * s, column * s + s + 1, row * s + s + 1);
    SelectObject(hdc, old);
    DeleteObject(brush);
}

void CTileEffect::PaintRandom(HDC hdc, int columns, int rows)
{
    const DWORD n = static_cast<DWORD>(columns) * static_cast<DWORD>(rows);
    int bits = 0;
    // The bit length of n - 1 selects the register mask, so columns and rows have to be positive.
    // 640 by 480 at size 5 gives 128 * 96 = 12288 tiles and 14 bits; perGrey is then 48.
    for (DWORD v = n - 1; v; v >>= 1)
        ++bits;
    const DWORD mask = kTileRegisterMasks[std::min(bits, 30)];
    DWORD state = 1;
    const DWORD perGrey = n / 256;
    for (int j = 0; j < 256; ++j) {
        const int grey = 255 - j;
        DWORD painted = 0;
        do {
            // States from n upwards name no tile and are passed over. With 128 columns, state 300
            // is column 44 in row 2.
            if (state < n) {
                Paint(hdc, static_cast<int>(state % columns), static_cast<int>(state / columns),
                      grey);
                ++painted;
            }
            state = (state & 1) ? (state >> 1) ^ mask : state >> 1;
        } while (state != 1 && painted < perGrey);
        // Back at its starting value the register would only repeat itself, so the walk ends.
        if (state == 1)
            break;
    }
}

void CTileEffect::PaintSweep(HDC hdc, int columns, int rows, bool bAlongY, bool bFalling)
{
    int permutation[32];
    for (int i = 0; i < 32; ++i)
        permutation[i] = i;
    // Swapping keeps the numbers 0 to 31 present once each, which the sweep needs to reach all
    // tiles of a band.
    for (int i = 0; i < 32; ++i)
        std::swap(permutation[std::rand() % 32], permutation[std::rand() % 32]);
    const int s = m_size;
    // Along y the bands run over rows; along x the roles of rows and columns swap.
    const int across = bAlongY ? columns : rows;
    const int along = bAlongY ? rows : columns;
    const int extent = bAlongY ? m_sourceHeight : m_sourceWidth;
    const int side = bAlongY ? m_sourceWidth : m_sourceHeight;
    // Number of tiles painted before the grey moves one step: 128 columns and 96 rows along y give
    // (96 + 64) * 128 / 255 = 80.
    const int every = std::max((along + 64) * across / 255, 1);
    int grey = bFalling ? 255 : 0;
    int count = 0;
    // A window of 32 bands moves on by one band per step. A band meets j from 31 down to 0, and
    // each j picks a different 32nd of its tiles, so the front looks ragged but no tile is painted
    // twice.
    for (int d = -32 * s; d < extent + 32 * s; d += s)
        for (int j = 0; j < 32; ++j) {
            const int top = d + j * s;
            if (top < -s || top >= extent)
                continue;
            const int q = ((top + 32 * s) / s) & 31;
            const int start = s * permutation[(j + permutation[q]) & 31];
            for (int left = start; left < side; left += 32 * s) {
                if (bAlongY)
                    Paint(hdc, left / s, top / s, grey);
                else
                    Paint(hdc, top / s, left / s, grey);
                if (++count % every == 0)
                    grey = std::clamp(grey + (bFalling ? -1 : 1), 0, 255);
            }
        }
}

int CTileEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    HDC hdc = nullptr;
    if (!m_engine.CreateMaskDC(hdc, &target, &source, static_cast<int>(mode)))
        return 0;
    // A tile size below 1 would leave the mask to one tile per pixel forever.
    if (m_size < 1)
        m_size = 5;
    const int s = m_size;
    // Rounded up so that a partial tile covers the remainder: 641 pixels at size 5 make 129
    // columns.
    const int columns = (m_sourceWidth + s - 1) / s;
    const int rows = (m_sourceHeight + s - 1) / s;
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    if (columns > 0 && rows > 0) {
        switch (m_order) {
        case 0:
            PaintRandom(hdc, columns, rows);
            break;
        case 1:
            PaintSweep(hdc, columns, rows, false, true);
            break;
        case 2:
            PaintSweep(hdc, columns, rows, false, false);
            break;
        case 4:
            PaintSweep(hdc, columns, rows, true, true);
            break;
        case 8:
            PaintSweep(hdc, columns, rows, true, false);
            break;
        // Other orders leave the mask as CreateMaskDC set it up.
        default:
            break;
        }
    }
    SelectObject(hdc, oldPen);
    m_engine.ReleaseMaskDC(hdc);
    return 1;
}
