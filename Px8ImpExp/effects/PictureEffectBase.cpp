/*
 * Reveals a page or an object by grey level: each pixel has a grey in a mask and is copied when
 * the level taken from the progress has passed it. The mask comes from an 8-bit picture through
 * Init, or from drawing done between CreateMaskDC and ReleaseMaskDC. In mode 1 the mask is turned
 * into a byte index sorted by grey and then freed, and ShowPage plays that index; otherwise it
 * scans the mask. Attach begins a run, Release ends it, and m_lastLevel carries the level reached
 * from one page frame to the next.
 */
#include "PictureEffectBase.h"

#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DibSection.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/Px8Document.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

/// The rows of an 8-bit bitmap from the top.
void PictureEffectRowsFromTop(const BYTE* pBits, int stride, int width, int height, bool bTopDown,
                              std::vector<BYTE>& out)
{
    out.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // A bottom-up bitmap keeps its top row last: with height 10, y 0 reads row 9. The stride
        // can be wider than the row, so only width bytes are copied.
        const BYTE* row = pBits + static_cast<size_t>(stride) * (bTopDown ? y : height - 1 - y);
        std::memcpy(out.data() + static_cast<size_t>(width) * y, row, static_cast<size_t>(width));
    }
}

/// The grey levels of a 32-bit bitmap's rows from the top: the level nearest each colour, as
/// an 8-bit section with the grey palette would hold it.
void PictureEffectGreysFromTop(const BYTE* pBits, int stride, int width, int height, bool bTopDown,
                               std::vector<BYTE>& out)
{
    out.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = pBits + static_cast<size_t>(stride) * (bTopDown ? y : height - 1 - y);
        BYTE* grey = out.data() + static_cast<size_t>(width) * y;
        // Adding 1 before the division rounds to the nearest grey: 10, 11, 11 gives 11 and 10, 10,
        // 11 gives 10. The fourth byte of the pixel is not used.
        for (int x = 0; x < width; ++x, row += 4)
            grey[x] = static_cast<BYTE>((row[0] + row[1] + row[2] + 1) / 3);
    }
}

} // namespace

// Release leaves the mask section alone, so it is deleted here in case a CreateMaskDC was never
// followed by ReleaseMaskDC.
CPictureEffectBase::~CPictureEffectBase()
{
    Release();
    delete static_cast<pravex::CDibSection*>(m_pMaskSection);
}

// Begins a run: drops what the last one held, takes a reference on the source that Release gives
// back, and notes its size and colour key. A null source returns 0 with the last run already
// dropped.
int CPictureEffectBase::Attach(CAdvSurface*, CAdvSurface* pSource, int mode)
{
    Release();
    if (!pSource)
        return 0;
    m_mode = mode;
    m_pSource = pSource;
    m_pSource->AddRef();
    m_width = pSource->GetWidth();
    m_height = pSource->GetHeight();
    // A key of -1 stands for no colour key.
    m_bHasColorKey = pSource->GetColorKey() != -1;
    m_colorKey = static_cast<DWORD>(pSource->GetColorKey());
    // Only a source with its own alpha channel gets a working plane, and the presence of that
    // plane is what sends ShowObject to ShowObjectAlpha.
    if (pSource->GetAlphaChannel()) {
        CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
        m_pAlpha = pManager ? pManager->CreateAlphaChannel(m_width, m_height) : nullptr;
    }
    // The first page frame then starts from grey 0.
    m_lastLevel = 0;
    return 1;
}

// Needs Attach first, since the mask takes the size of the source. Returns 0 for a missing
// document, an unreadable picture, one that is not 8-bit or one without pixels.
int CPictureEffectBase::LoadMask(CPx8Document* pDocument, const char* pszPath)
{
    if (!pDocument)
        return 0;
    std::unique_ptr<CImageLoader> loader(pDocument->OpenImageLoader(pszPath));
    ::CDib picture;
    if (!loader || !loader->ReadImage(&picture, nullptr) || !picture.GetBits())
        return 0;
    loader.reset();
    if (picture.GetBitsPerPixel() != 8)
        return 0;
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    if (width <= 0 || height <= 0)
        return 0;
    std::vector<BYTE> rows;
    PictureEffectRowsFromTop(picture.GetBits(), picture.GetBytesPerRow(), width, height,
                             picture.IsTopDown(), rows);
    // The palette indices are the grey levels; a picture of another size is stretched.
    m_mask.assign(static_cast<size_t>(m_width) * m_height, 0);
    // Each mask pixel takes the picture pixel at the same relative place, rounded down. With a
    // picture 100 high and a source 400 high, row 399 reads row 99, so the last row stays in
    // range.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            m_mask[static_cast<size_t>(y) * m_width + x] =
                rows[static_cast<size_t>(y * height / std::max(m_height, 1)) * width
                     + x * width / std::max(m_width, 1)];
    return 1;
}

int CPictureEffectBase::Init(CPx8Document* pDocument, const char* pszPath, CAdvSurface* pTarget,
                             CAdvSurface* pSource, int mode)
{
    // The check for an empty mask catches a source with no width or height, for which LoadMask
    // still returns 1. Any failure releases the source at once.
    if (!Attach(pTarget, pSource, mode) || !LoadMask(pDocument, pszPath) || m_mask.empty()) {
        Release();
        return 0;
    }
    if (mode == 1)
        return BuildIndex();
    return 1;
}

// Hands out a context on which the caller draws the mask in greys. The mask itself stays empty
// until ReleaseMaskDC reads the drawing, so that call must come before any frame. On failure hdc
// is null.
int CPictureEffectBase::CreateMaskDC(HDC& hdc, CAdvSurface* pTarget, CAdvSurface* pSource, int mode)
{
    hdc = nullptr;
    if (!Attach(pTarget, pSource, mode)) {
        Release();
        return 0;
    }
    auto* pSection = static_cast<pravex::CDibSection*>(m_pMaskSection);
    // A section left by an earlier call is still here, as the Release inside Attach does not touch
    // it.
    delete pSection;
    pSection = new pravex::CDibSection;
    m_pMaskSection = pSection;
    // A top-down 32-bit section is drawn on in place, where an 8-bit one is converted through
    // its palette, the whole mask on every call: hundreds of shapes and thousands of tiles took
    // seconds. The greys come out the same and are read once, when the drawing is done.
    if (!pSection->Create(m_width, -m_height, 32, nullptr))
        return 0;
    // Pixels no shape or tile covers are grey 0: shown from the first frame.
    if (BYTE* pBits = pSection->Lock()) {
        std::memset(pBits, 0, static_cast<size_t>(pSection->GetStride()) * m_height);
        pSection->Unlock();
    }
    m_hMaskDC = pSection->GetDC();
    hdc = m_hMaskDC;
    return hdc ? 1 : 0;
}

// Ends the drawing begun by CreateMaskDC: gives the context back, turns the section's colours into
// the mask and deletes the section. Without a section it returns 0.
int CPictureEffectBase::ReleaseMaskDC(HDC hdc)
{
    auto* pSection = static_cast<pravex::CDibSection*>(m_pMaskSection);
    if (!pSection)
        return 0;
    pSection->ReleaseDC(hdc);
    m_hMaskDC = nullptr;
    if (BYTE* pBits = pSection->Lock()) {
        PictureEffectGreysFromTop(pBits, pSection->GetStride(), m_width, m_height,
                                  pSection->IsTopDown(), m_mask);
        pSection->Unlock();
    }
    delete pSection;
    m_pMaskSection = nullptr;
    if (m_mode == 1)
        return BuildIndex();
    return 1;
}

// Can be called again at any time: the pointers are cleared, so a second call finds nothing to
// give back. The swaps free the memory of both tables.
void CPictureEffectBase::Release()
{
    if (m_pAlpha)
        m_pAlpha->Release();
    m_pAlpha = nullptr;
    if (m_pSource)
        m_pSource->Release();
    m_pSource = nullptr;
    std::vector<BYTE>().swap(m_index);
    std::vector<BYTE>().swap(m_mask);
}

// Writes one run of bytes per grey, listing its pixels from the top and from left to right. A byte
// from 1 to 255 moves that many columns right to a pixel. After a 00, a second 00 is a pixel at
// the current column, a high byte of 01 to 7F with a low byte is a wider move, and a high byte
// with its top bit set moves down rows. Hex 00 80 00 ends the run. One pass counts the bytes, a
// second writes them.
int CPictureEffectBase::BuildIndex()
{
    if (m_mask.empty())
        return 0;
    struct LevelWalk
    {
        size_t count = 0;
        int row = 0;
        int column = 0;
    };
    std::vector<LevelWalk> walk(256);
    // This pass must count by the same rules as the writing pass below, or the runs would overlap.
    for (int r = 0; r < m_height; ++r)
        for (int c = 0; c < m_width; ++c) {
            LevelWalk& level = walk[m_mask[static_cast<size_t>(r) * m_width + c]];
            // Every grey starts at row 0, so its pixels in the top row need no row move.
            if (level.row != r) {
                level.count += 3;
                level.row = r;
                level.column = 0;
            }
            // Columns only grow within a row, so a distance of 0 occurs only for a pixel in column
            // 0.
            const int d = c - level.column;
            level.column = c;
            level.count += d > 255 ? 3 : d == 0 ? 2 : 1;
        }
    size_t total = 0;
    for (int v = 0; v < 256; ++v) {
        m_levelStarts[v] = static_cast<int>(total);
        // The 3 is for the end mark, which a grey without pixels has too: if grey 0 is unused,
        // grey 1 starts at 3.
        total += walk[static_cast<size_t>(v)].count + 3;
    }
    m_index.assign(total, 0);
    std::vector<size_t> at(256);
    // The walk starts over from the top left, with a write position for each grey.
    for (int v = 0; v < 256; ++v) {
        at[static_cast<size_t>(v)] = static_cast<size_t>(m_levelStarts[v]);
        walk[static_cast<size_t>(v)].row = 0;
        walk[static_cast<size_t>(v)].column = 0;
    }
    // For a grey whose first pixel is at row 2, column 300, this writes hex 00 80 02 and then 00
    // 01 2C. A next pixel at column 305 adds only 05.
    for (int r = 0; r < m_height; ++r)
        for (int c = 0; c < m_width; ++c) {
            const BYTE v = m_mask[static_cast<size_t>(r) * m_width + c];
            LevelWalk& level = walk[v];
            size_t& p = at[v];
            if (level.row != r) {
                const int step = r - level.row;
                m_index[p++] = 0x00;
                // The top bit marks a row move, which leaves 15 bits for the distance, at most
                // 32767.
                m_index[p++] = static_cast<BYTE>(0x80 | (step >> 8));
                m_index[p++] = static_cast<BYTE>(step & 0xFF);
                level.row = r;
                level.column = 0;
            }
            const int d = c - level.column;
            level.column = c;
            if (d > 255) {
                m_index[p++] = 0x00;
                m_index[p++] = static_cast<BYTE>(d >> 8);
                m_index[p++] = static_cast<BYTE>(d & 0xFF);
            } else if (d == 0) {
                m_index[p++] = 0x00;
                m_index[p++] = 0x00;
            } else {
                m_index[p++] = static_cast<BYTE>(d);
            }
        }
    for (int v = 0; v < 256; ++v) {
        size_t& p = at[static_cast<size_t>(v)];
        m_index[p++] = 0x00;
        m_index[p++] = 0x80;
        m_index[p++] = 0x00;
    }
    // An empty mask is how ShowPage knows to play the index. ShowObject needs the mask and returns
    // 0 from here on.
    std::vector<BYTE>().swap(m_mask);
    return 1;
}

// Copies the pixels of the greys from m_lastLevel up to and including the new level by walking
// their runs in the index. Returns 0 when there is no index or no source.
int CPictureEffectBase::PlayPage(CAdvSurface& target, CAdvSurface&, double progress, RECT* pChanged)
{
    if (m_index.empty() || !m_pSource)
        return 0;
    // The level picks an entry of m_levelStarts, so it has to stay within 0 to 255.
    const int level = std::clamp(Level(progress), 0, 255);
    const BYTE* pIn = m_pSource->Lock();
    if (!pIn)
        return 0;
    BYTE* pOut = target.Lock();
    if (!pOut) {
        m_pSource->Unlock();
        return 0;
    }
    if (m_pSource->GetBytesPerPixel() == 4 && target.GetBytesPerPixel() == 4) {
        const int width = std::min(m_width, target.GetWidth());
        const int height = std::min(m_height, target.GetHeight());
        // The run of m_lastLevel is read again, which only repeats the same pixels. If the level
        // has dropped, the start is not before the end and nothing is copied.
        size_t p = static_cast<size_t>(m_levelStarts[m_lastLevel]);
        const size_t end = static_cast<size_t>(level < 255 ? m_levelStarts[level + 1]
                                                           : static_cast<int>(m_index.size()));
        int row = 0;
        int column = 0;
        auto copy = [&] {
            // Pixels outside either size are skipped, but the position still moves on, so later
            // ones keep their place.
            if (row < height && column < width)
                reinterpret_cast<DWORD*>(pOut
                                         + static_cast<size_t>(target.GetPitch()) * row)[column] =
                    reinterpret_cast<const DWORD*>(
                        pIn + static_cast<size_t>(m_pSource->GetPitch()) * row)[column];
        };
        while (p + 1 <= end && p < m_index.size()) {
            const BYTE b = m_index[p++];
            if (b != 0) {
                column += b;
                copy();
                continue;
            }
            const BYTE hi = m_index[p++];
            if (hi & 0x80) {
                const BYTE lo = m_index[p++];
                const int step = ((hi & 0x7F) << 8) | lo;
                // A real row move is at least 1, so a step of 0 can only be the end mark.
                if (step == 0) {
                    row = 0; // the next level starts again at the top
                    column = 0;
                    continue;
                }
                row += step;
                column = 0;
            } else if (hi == 0) {
                // A pixel in column 0, where the position already is.
                copy();
            } else {
                const BYTE lo = m_index[p++];
                column += (hi << 8) | lo;
                copy();
            }
        }
    }
    target.Unlock();
    m_pSource->Unlock();
    m_lastLevel = static_cast<BYTE>(level);
    *pChanged = RECT{0, 0, m_width, m_height};
    return 1;
}

// Adds the pixels whose grey was passed since the last frame; those shown earlier are expected to
// be still in the target. An empty mask hands the frame to PlayPage.
int CPictureEffectBase::ShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                 RECT* pChanged)
{
    if (m_mask.empty())
        return PlayPage(target, from, progress, pChanged);
    if (!m_pSource)
        return 0;
    const int level = Level(progress);
    const BYTE* pIn = m_pSource->Lock();
    if (!pIn)
        return 0;
    BYTE* pOut = target.Lock();
    if (!pOut) {
        m_pSource->Unlock();
        return 0;
    }
    if (target.GetBytesPerPixel() == 4) {
        const int width = std::min(m_width, target.GetWidth());
        const int height = std::min(m_height, target.GetHeight());
        for (int r = 0; r < height; ++r) {
            auto* out = reinterpret_cast<DWORD*>(pOut + static_cast<size_t>(target.GetPitch()) * r);
            const auto* in = reinterpret_cast<const DWORD*>(
                pIn + static_cast<size_t>(m_pSource->GetPitch()) * r);
            const BYTE* mask = m_mask.data() + static_cast<size_t>(r) * m_width;
            // With m_lastLevel 40 and level 90, the greys 40 to 89 are copied now and the next
            // frame starts at 90.
            for (int c = 0; c < width; ++c)
                if (mask[c] >= m_lastLevel && mask[c] < level)
                    out[c] = in[c];
        }
    }
    target.Unlock();
    m_pSource->Unlock();
    // The clamp keeps the value within a byte. Grey 255 is copied only when the level itself is
    // above 255.
    m_lastLevel = static_cast<BYTE>(std::clamp(level, 0, 255));
    *pChanged = RECT{0, 0, m_width, m_height};
    return 1;
}

// Draws all pixels below the level on every call, without regard to m_lastLevel, so the target
// need not hold the last frame. A source with an alpha plane is drawn by ShowObjectAlpha instead.
int CPictureEffectBase::ShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                   RECT* pChanged)
{
    if (m_mask.empty() || !m_pSource)
        return 0;
    if (m_pAlpha)
        return ShowObjectAlpha(target, pPosition, progress, pChanged);
    const int level = Level(progress);
    const BYTE* pIn = m_pSource->Lock();
    if (!pIn)
        return 0;
    BYTE* pOut = target.Lock();
    if (!pOut) {
        m_pSource->Unlock();
        return 0;
    }
    const int px = pPosition->x;
    const int py = pPosition->y;
    if (target.GetBytesPerPixel() == 4) {
        for (int r = 0; r < m_height; ++r) {
            // The object may lie partly outside the target: rows are clipped here and columns in
            // the inner loop.
            const int y = py + r;
            if (y < 0 || y >= target.GetHeight())
                continue;
            auto* out = reinterpret_cast<DWORD*>(pOut + static_cast<size_t>(target.GetPitch()) * y);
            const auto* in = reinterpret_cast<const DWORD*>(
                pIn + static_cast<size_t>(m_pSource->GetPitch()) * r);
            const BYTE* mask = m_mask.data() + static_cast<size_t>(r) * m_width;
            for (int c = 0; c < m_width; ++c) {
                const int x = px + c;
                if (x < 0 || x >= target.GetWidth() || mask[c] >= level)
                    continue;
                // Only the low 24 bits count as colour, so the top byte cannot hide a match with
                // the key.
                if (m_bHasColorKey && (in[c] & 0xFFFFFF) == (m_colorKey & 0xFFFFFF))
                    continue;
                out[x] = in[c];
            }
        }
    }
    target.Unlock();
    m_pSource->Unlock();
    *pChanged = RECT{px, py, px + m_width, py + m_height};
    return 1;
}

// Runs the reveal backwards: progress 0.25 draws what showing draws at 0.75. It puts no background
// back where pixels have gone.
int CPictureEffectBase::HideObject(CAdvSurface& target, POINT* pPosition, double progress,
                                   RECT* pChanged)
{
    return ShowObject(target, pPosition, 1 - progress, pChanged);
}

// Builds a plane with the object's own alpha where the mask is below the level and 0 elsewhere,
// then blends the source through it. The whole plane is written each time, so it serves hiding as
// well as showing.
int CPictureEffectBase::ShowObjectAlpha(CAdvSurface& target, POINT* pPosition, double progress,
                                        RECT* pChanged)
{
    CAlphaChannel* pOwn = m_pSource ? m_pSource->GetAlphaChannel() : nullptr;
    if (!m_pAlpha || !pOwn || m_mask.empty())
        return 0;
    const int level = Level(progress);
    BYTE* pPlane = m_pAlpha->Lock();
    // The object's alpha is locked only once the plane is, and each is unlocked only if its lock
    // succeeded.
    const BYTE* pAlphaIn = pPlane ? pOwn->Lock() : nullptr;
    if (pPlane && pAlphaIn)
        for (int r = 0; r < m_height; ++r)
            for (int c = 0; c < m_width; ++c)
                pPlane[static_cast<size_t>(m_pAlpha->GetPitch()) * r + c] =
                    m_mask[static_cast<size_t>(r) * m_width + c] < level
                        ? pAlphaIn[static_cast<size_t>(pOwn->GetPitch()) * r + c]
                        : 0;
    if (pAlphaIn)
        pOwn->Unlock();
    if (pPlane)
        m_pAlpha->Unlock();
    // Both channels are unlocked before the blit uses the plane.
    target.BltMasked(pPosition->x, pPosition->y, m_pSource, m_pAlpha, nullptr, nullptr);
    *pChanged = RECT{pPosition->x, pPosition->y, pPosition->x + m_width, pPosition->y + m_height};
    return 1;
}
