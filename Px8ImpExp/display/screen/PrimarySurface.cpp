/*
 * Puts 32-bit surfaces on the screen and finds out by measurement which of four copy routes is
 * fastest. Create learns the display's pixel format and ends in Profile, which times the routes
 * and leaves the winner in m_pBlt; Blt then clips its rectangle and calls through that pointer. In
 * the blit timings a zero means unusable and a negative stored value means not measured yet. The
 * routes share m_origin, which turns window positions into screen positions, and m_bProfiling,
 * under which a failed surface or lock is reported instead of being covered by a GDI copy.
 */
#include "PrimarySurface.h"

#include "DisplayManager.h"

#include <Px8ImpExp/DxSurface.h>
#include <Px8ImpExp/PixelRoutines.h>
#include <Px8ImpExp/Surface.h>

#include <ddraw.h>
#include <wingdi_display.h>
#include <winuser_display.h>

#include <algorithm>
#include <cstring>

namespace {

// Entry i names the method timed in m_timings[i] and is also the name its timing is stored under,
// so a new order or spelling would detach timings already in a user's profile.
constexpr const char* kPrimaryMethodNames[CPrimarySurface::kMethodCount] = {
    "StretchDIBits", "BltBuffered", "BltDirect", "BltNoConvert"};
constexpr int kPrimaryTestWidth = 640;
constexpr int kPrimaryTestHeight = 480;
constexpr int kPrimaryRuns = 10;

// The default covers Bits32. None ends up there too, but BltBuffered and BltDirect turn to BltGDI
// for None before they reach ConvertInto, the one caller.
int PrimaryBytesPerPixel(pixels::ScreenFormat format)
{
    switch (format) {
    case pixels::ScreenFormat::Bits8:
        return 1;
    case pixels::ScreenFormat::Rgb555:
    case pixels::ScreenFormat::Rgb565:
        return 2;
    case pixels::ScreenFormat::Bits24:
        return 3;
    default:
        return 4;
    }
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing;
// Free relies on this when it runs more than once.
template <class T> void PrimaryDrop(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// Raw ticks, not a time unit: timings are compared and stored in ticks, and GetProfile alone
// divides by the counter's frequency.
std::int64_t PrimaryCounter()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The priorities of a measurement: the whole process at real time for its duration.
class PrimaryTimeCritical
{
public:
    // Keeps other threads from stretching a run and spoiling the comparison. As the rest of the
    // system gets little time meanwhile, a scope should hold only the measurement.
    PrimaryTimeCritical()
    {
        SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    }
    PrimaryTimeCritical(const PrimaryTimeCritical&) = delete;
    PrimaryTimeCritical& operator=(const PrimaryTimeCritical&) = delete;
    ~PrimaryTimeCritical()
    {
        SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    }
};

} // namespace

CPrimarySurface::~CPrimarySurface()
{
    // The qualified name makes plain that this class's Free runs, as virtual calls in a destructor
    // do not reach a derived class.
    CPrimarySurface::Free();
}

const char* CPrimarySurface::GetChosenMethod() const
{
    if (m_pBlt == &CPrimarySurface::BltGDI)
        return kPrimaryMethodNames[0];
    if (m_pBlt == &CPrimarySurface::BltBuffered)
        return kPrimaryMethodNames[1];
    if (m_pBlt == &CPrimarySurface::BltDirect)
        return kPrimaryMethodNames[2];
    if (m_pBlt == &CPrimarySurface::BltNoConvert)
        return kPrimaryMethodNames[3];
    return "";
}

BOOL CPrimarySurface::Create(CDisplayManager* pManager)
{
    // Drops what an earlier Create left, so the object can be set up again after a change of
    // display mode.
    Free();
    if (!pManager)
        return FALSE;
    m_pManager = pManager;
    m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Without DirectDraw this block is skipped: m_pPrimary stays null and m_converter stays None,
    // which later sends the blit methods to GDI.
    if (IDirectDraw2* pDraw = pManager->GetDirectDraw()) {
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        IDirectDrawSurface* pSurface = nullptr;
        if (FAILED(pDraw->CreateSurface(&desc, &pSurface, nullptr)) || !pSurface)
            return FALSE;
        const HRESULT hr = pSurface->QueryInterface(IID_IDirectDrawSurface2,
                                                    reinterpret_cast<void**>(&m_pPrimary));
        // The first interface only serves to get the newer one. QueryInterface took a reference of
        // its own, so this one is given back whether or not the query succeeded.
        pSurface->Release();
        if (FAILED(hr) || !m_pPrimary) {
            m_pPrimary = nullptr;
            return FALSE;
        }
        // Cleared again because the same structure is now an output, and DirectDraw checks dwSize
        // before it fills it in.
        desc = {};
        desc.dwSize = sizeof(desc);
        m_pPrimary->GetSurfaceDesc(&desc);
        const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
        switch (format.dwRGBBitCount) {
        case 8:
            m_converter = pixels::ScreenFormat::Bits8;
            break;
        case 15:
            m_converter = pixels::ScreenFormat::Rgb555;
            break;
        case 16:
            // A 16-bit screen may hold 5-6-5 or 5-5-5 pixels, which the bit count cannot tell
            // apart. Only the exact masks F800, 07E0 and 001F give Rgb565; other masks are taken
            // as Rgb555.
            m_converter = format.dwRBitMask == 0xF800 && format.dwGBitMask == 0x07E0
                                  && format.dwBBitMask == 0x001F
                              ? pixels::ScreenFormat::Rgb565
                              : pixels::ScreenFormat::Rgb555;
            break;
        case 24:
            m_converter = pixels::ScreenFormat::Bits24;
            break;
        case 32:
            m_converter = pixels::ScreenFormat::Bits32;
            break;
        default:
            Free();
            return FALSE;
        }
    }
    // Needed before Profile: the depth decides whether later GetDC calls set up a palette. On a
    // first Create it is still 0 here, so this call makes none.
    if (HDC hdc = GetDC()) {
        m_nDisplayBits = GetDeviceCaps(hdc, PLANES) * GetDeviceCaps(hdc, BITSPIXEL);
        ReleaseDC(hdc);
    }
    // The result is not checked: Create reports success even if no test surface could be made and
    // no method was chosen.
    Profile();
    return TRUE;
}

void CPrimarySurface::Free()
{
    // The context is released while m_hWnd still names the window it came from, and the clipper
    // goes before the surface it is attached to.
    ReleaseBackSurface();
    if (m_hdc)
        ReleaseDC(m_hdc);
    PrimaryDrop(m_pClipper);
    PrimaryDrop(m_pPrimary);
    m_converter = pixels::ScreenFormat::None;
}

BOOL CPrimarySurface::SetWindow(HWND hWnd)
{
    PrimaryDrop(m_pClipper);
    m_hWnd = hWnd;
    IDirectDraw2* pDraw = m_pManager ? m_pManager->GetDirectDraw() : nullptr;
    if (!hWnd || !m_pPrimary || !pDraw)
        return TRUE;
    // The clipper follows the window's visible region by itself once it has the handle, so it need
    // not be set again when the window moves or is covered. It acts on blits only; writes into
    // locked screen memory ignore it, which is why BltDirect checks the window itself.
    if (FAILED(pDraw->CreateClipper(0, &m_pClipper, nullptr)) || !m_pClipper) {
        m_pClipper = nullptr;
        return FALSE;
    }
    return SUCCEEDED(m_pClipper->SetHWnd(0, hWnd)) && SUCCEEDED(m_pPrimary->SetClipper(m_pClipper));
}

BOOL CPrimarySurface::CreateBackSurface()
{
    if (m_pBack)
        return TRUE;
    IDirectDraw2* pDraw = m_pManager ? m_pManager->GetDirectDraw() : nullptr;
    if (!m_pPrimary || !pDraw)
        return FALSE;
    // The screen's own description supplies width and height. The flags are then cut down to caps
    // and size, and with no pixel format asked for DirectDraw gives the surface the display's
    // format. Being as large as the screen, it can be addressed with screen coordinates.
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (FAILED(m_pPrimary->GetSurfaceDesc(&desc)))
        return FALSE;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* pSurface = nullptr;
    if (FAILED(pDraw->CreateSurface(&desc, &pSurface, nullptr)) || !pSurface)
        return FALSE;
    const HRESULT hr =
        pSurface->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&m_pBack));
    pSurface->Release();
    if (FAILED(hr))
        m_pBack = nullptr;
    return m_pBack != nullptr;
}

void CPrimarySurface::ReleaseBackSurface()
{
    PrimaryDrop(m_pBack);
}

HDC CPrimarySurface::GetDC()
{
    // While a context is cached neither the palette nor the index table is rebuilt; that takes a
    // ReleaseDC first.
    if (m_hdc)
        return m_hdc;
    if (m_hWnd) {
        m_hdc = ::GetDC(m_hWnd);
        m_bDisplayDC = false;
    } else {
        m_hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
        m_bDisplayDC = true;
        // Moves the origin so that callers can draw at window coordinates on the display's context
        // just as they would on a window's.
        if (m_hdc)
            SetViewportOrgEx(m_hdc, m_origin.x, m_origin.y, nullptr);
    }
    // A display of 256 colours or fewer gets a palette of evenly spread colours, and the
    // index table the 8-bit conversion reads is built from it.
    if (m_hdc && m_nDisplayBits > 0 && m_nDisplayBits <= 8) {
        if (!m_hPalette) {
            // Laid out like LOGPALETTE but with room for 256 entries, since the Windows structure
            // declares just one; this is what makes the cast below work.
            struct
            {
                WORD version, count;
                PALETTEENTRY entries[256];
            } logical = {0x300, 256, {}};
            // The index is split into bit fields: two low bits for red, three for green, three
            // high bits for blue. Index 182 is 10110110 in binary, so red is 2 * 64 = 128, green 5
            // * 32 = 160 and blue 5 * 32 = 160. PC_NOCOLLAPSE asks for an entry of its own rather
            // than a match with an existing system colour.
            for (int i = 0; i < 256; ++i)
                logical.entries[i] = {static_cast<BYTE>((i & 3) * 64),
                                      static_cast<BYTE>(((i >> 2) & 7) * 32),
                                      static_cast<BYTE>((i >> 5) * 32), PC_NOCOLLAPSE};
            m_hPalette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
        }
        if (m_hPalette) {
            m_hOldPalette = SelectPalette(m_hdc, m_hPalette, FALSE);
            RealizePalette(m_hdc);
            // Comes after RealizePalette, which is what maps the logical entries to the system
            // palette.
            pixels::BuildPaletteIndexTable(m_hPalette);
        }
    }
    return m_hdc;
}

void CPrimarySurface::ReleaseDC(HDC hdc)
{
    if (!hdc)
        return;
    // The old palette has to go back first, because a palette must not be deleted while it is
    // selected into a context. The next GetDC creates and realizes a new one.
    if (m_hPalette) {
        SelectPalette(hdc, m_hOldPalette, FALSE);
        DeleteObject(m_hPalette);
        m_hPalette = m_hOldPalette = nullptr;
    }
    // A context from CreateDC must be deleted and one from the window's GetDC must be released;
    // m_bDisplayDC remembers which of the two GetDC used.
    if (m_bDisplayDC)
        DeleteDC(hdc);
    else
        ::ReleaseDC(m_hWnd, hdc);
    if (hdc == m_hdc)
        m_hdc = nullptr;
}

BOOL CPrimarySurface::Blt(int x, int y, CSurface* pSource, const RECT* pSrcRect)
{
    if (!m_pBlt || !pSource)
        return FALSE;
    // Read anew on each call because the window may have moved since the last one. Without a
    // window the stored origin is left as it is.
    if (m_hWnd) {
        POINT origin = {0, 0};
        ClientToScreen(m_hWnd, &origin);
        m_origin = origin;
    }
    RECT src = {0, 0, pSource->GetWidth(), pSource->GetHeight()};
    if (pSrcRect && !IntersectRect(&src, &src, pSrcRect))
        return TRUE;
    // Cuts off what lies left of the screen. With the window at screen column -30 and x = 10, the
    // sum is -20: src.left grows by 20 and x becomes 30, which is screen column 0. The next block
    // does the same for rows.
    if (x + m_origin.x < 0) {
        src.left -= x + m_origin.x;
        x = -m_origin.x;
    }
    if (y + m_origin.y < 0) {
        src.top -= y + m_origin.y;
        y = -m_origin.y;
    }
    // Limits the size to what remains between the start point and the screen's far edge. At screen
    // column 1000 of 1024, at most 24 columns are kept.
    src.right = std::min<LONG>(src.right, src.left + m_nScreenWidth - x - m_origin.x);
    src.bottom = std::min<LONG>(src.bottom, src.top + m_nScreenHeight - y - m_origin.y);
    if (src.right <= src.left || src.bottom <= src.top)
        return TRUE;
    return (this->*m_pBlt)(x, y, pSource, &src);
}

BOOL CPrimarySurface::BltGDI(int x, int y, CSurface* pSource, const RECT* r)
{
    HDC hdc = GetDC();
    if (!hdc)
        return FALSE;
    const int width = pSource->GetWidth();
    const int height = pSource->GetHeight();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height tells GDI that the first row in memory is the top one; a positive one
    // would draw the picture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Undoes the clip below, so that a context that outlives this call is not left restricted.
    const int saved = SaveDC(hdc);
    // The whole source is drawn where r lands; the clip keeps only r.
    const int left = x - r->left;
    // With r->left = 100 and x = 20 the picture starts at column -80, so its column 100 falls
    // exactly on 20.
    const int top = y - r->top;
    IntersectClipRect(hdc, x, y, x + (r->right - r->left), y + (r->bottom - r->top));
    if (const BYTE* bits = pSource->Lock()) {
        // GDI works out the row length from the width, so the bits can go in one call only if rows
        // follow each other without a gap. Otherwise each row of r is passed as a picture one row
        // high, starting at its own pitch offset.
        if (pSource->GetPitch() == 4 * width) {
            StretchDIBits(hdc, left, top, width, height, 0, 0, width, height, bits, &info,
                          DIB_RGB_COLORS, SRCCOPY);
        } else {
            info.bmiHeader.biHeight = -1;
            for (int row = r->top; row < r->bottom; ++row)
                StretchDIBits(hdc, left, top + row, width, 1, 0, 0, width, 1,
                              bits + static_cast<std::ptrdiff_t>(pSource->GetPitch()) * row, &info,
                              DIB_RGB_COLORS, SRCCOPY);
        }
        pSource->Unlock();
    }
    RestoreDC(hdc, saved);
    ReleaseDC(hdc);
    return TRUE;
}

// x and y count pixels in the target rows, so callers pass screen positions. For Rgb565 with a
// pitch of 2048, the point (10, 2) starts at byte 2 * 2048 + 10 * 2 = 4116. The source always has
// four bytes a pixel. Fails, with nothing written, if the source cannot be locked.
BOOL CPrimarySurface::ConvertInto(BYTE* pRows, long nPitch, int x, int y, CSurface* pSource,
                                  const RECT* r)
{
    const BYTE* pBits = pSource->Lock();
    if (!pBits)
        return FALSE;
    pixels::ConvertRows(m_converter,
                        pRows + static_cast<std::ptrdiff_t>(nPitch) * y
                            + static_cast<std::ptrdiff_t>(x) * PrimaryBytesPerPixel(m_converter),
                        static_cast<int>(nPitch),
                        pBits + static_cast<std::ptrdiff_t>(pSource->GetPitch()) * r->top
                            + r->left * 4,
                        pSource->GetPitch(), r->right - r->left, r->bottom - r->top);
    pSource->Unlock();
    return TRUE;
}

// Both callers pass a pSrc of the same size as r, so the blit does not stretch. pSrc is in the
// coordinates of pFrom: screen positions for the back surface, source positions for a DirectDraw
// source.
BOOL CPrimarySurface::BlitToScreen(IDirectDrawSurface2* pFrom, int x, int y, const RECT* r,
                                   const RECT* pSrc)
{
    RECT dest = {x + m_origin.x, y + m_origin.y, x + m_origin.x + (r->right - r->left),
                 y + m_origin.y + (r->bottom - r->top)};
    RECT src = *pSrc;
    while (true) {
        const HRESULT hr = m_pPrimary->Blt(&dest, pFrom, &src, DDBLT_WAIT, nullptr);
        // A lost surface, for instance after a mode change, must be restored before it can be used
        // again. Both are restored and the blit is repeated; if either cannot be, the call gives
        // up instead of looping.
        if (hr == DDERR_SURFACELOST) {
            if (FAILED(m_pPrimary->Restore()) || FAILED(pFrom->Restore()))
                return FALSE;
            continue;
        }
        if (hr == DDERR_WASSTILLDRAWING)
            continue;
        return SUCCEEDED(hr);
    }
}

// Converts in system memory and lets DirectDraw copy the result, so the clipper applies and a
// partly covered window is drawn correctly. This is why BltDirect can turn to it when the window
// is overlapped.
BOOL CPrimarySurface::BltBuffered(int x, int y, CSurface* pSource, const RECT* r)
{
    if (m_converter == pixels::ScreenFormat::None)
        return BltGDI(x, y, pSource, r);
    // While profiling, a missing surface must count as a failure: a fallback here would record
    // GDI's time under this method's name. In normal use the picture still gets drawn through GDI.
    if (!m_pPrimary || !CreateBackSurface())
        return m_bProfiling ? FALSE : BltGDI(x, y, pSource, r);
    if (m_nDisplayBits <= 8) // refreshes the palette-index table
        if (HDC hdc = GetDC())
            ReleaseDC(hdc);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (FAILED(m_pBack->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return m_bProfiling ? FALSE : BltGDI(x, y, pSource, r);
    const BOOL bConverted = ConvertInto(static_cast<BYTE*>(desc.lpSurface), desc.lPitch,
                                        x + m_origin.x, y + m_origin.y, pSource, r);
    m_pBack->Unlock(nullptr);
    if (!bConverted)
        return FALSE;
    // The pixels were put in the back surface at their screen position, so the same rectangle
    // serves as source and destination.
    const RECT screen = {x + m_origin.x, y + m_origin.y, x + m_origin.x + (r->right - r->left),
                         y + m_origin.y + (r->bottom - r->top)};
    return BlitToScreen(m_pBack, x, y, r, &screen);
}

// Saves the extra copy of BltBuffered by converting straight into screen memory. Nothing clips
// such writes, so the method itself has to make sure the window is uncovered and the rectangle
// lies inside the client area.
BOOL CPrimarySurface::BltDirect(int x, int y, CSurface* pSource, const RECT* r)
{
    if (m_converter == pixels::ScreenFormat::None)
        return BltGDI(x, y, pSource, r);
    RECT area = {0, 0, m_nScreenWidth, m_nScreenHeight};
    if (m_hWnd) {
        // Another window over this one makes its visible part more than a rectangle: then
        // the screen's rows cannot be written straight.
        int kind = ERROR;
        if (HDC hdc = ::GetDC(m_hWnd)) {
            const int saved = SaveDC(hdc);
            kind = SetMetaRgn(hdc);
            RestoreDC(hdc, saved);
            ::ReleaseDC(m_hWnd, hdc);
        }
        // Also taken when no context could be had, as kind is then still ERROR. The buffered route
        // is preferred only if it is usable and was timed faster than GDI; Profile fills in
        // entries 0 and 1 before it times this method, so the test holds during profiling too.
        if (kind != SIMPLEREGION) {
            if (m_timings[1] != 0 && m_timings[1] < m_timings[0])
                return BltBuffered(x, y, pSource, r);
            return BltGDI(x, y, pSource, r);
        }
        GetClientRect(m_hWnd, &area);
    }
    // Same trimming as in Blt, but against the client area instead of the screen. From here on the
    // fallbacks get the trimmed src together with the moved x and y; mixing them with r would
    // shift the picture.
    RECT src = *r;
    if (x < area.left) {
        src.left += area.left - x;
        x = area.left;
    }
    if (y < area.top) {
        src.top += area.top - y;
        y = area.top;
    }
    src.right = std::min<LONG>(src.right, src.left + area.right - x);
    src.bottom = std::min<LONG>(src.bottom, src.top + area.bottom - y);
    if (src.right <= src.left || src.bottom <= src.top)
        return TRUE;
    if (!m_pPrimary)
        return m_bProfiling ? FALSE : BltGDI(x, y, pSource, &src);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (FAILED(m_pPrimary->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr)))
        return m_bProfiling ? FALSE : BltGDI(x, y, pSource, &src);
    // The lock covers the whole screen, so the window's origin is added to reach its pixels.
    const BOOL bConverted = ConvertInto(static_cast<BYTE*>(desc.lpSurface), desc.lPitch,
                                        x + m_origin.x, y + m_origin.y, pSource, &src);
    m_pPrimary->Unlock(nullptr);
    return bConverted;
}

BOOL CPrimarySurface::BltNoConvert(int x, int y, CSurface* pSource, const RECT* r)
{
    if (!m_pPrimary || m_converter == pixels::ScreenFormat::None)
        return m_bProfiling ? FALSE : BltGDI(x, y, pSource, r);
    // Needs a source that is itself a DirectDraw surface. Otherwise the call fails, which
    // TimeMethod records as 0.
    auto* pFrom = dynamic_cast<CDxSurface*>(pSource);
    if (!pFrom || !pFrom->GetDDSurface())
        return FALSE;
    return BlitToScreen(pFrom->GetDDSurface(), x, y, r, r);
}

// Average ticks of one call, or 0 as soon as a call fails. The methods are called directly,
// without Blt's clipping, at the middle of the screen: (192, 144) at 1024 x 768.
std::int64_t CPrimarySurface::TimeMethod(BltMethod method, CSurface* pTest, bool bWarmUp)
{
    const int x = (m_nScreenWidth - kPrimaryTestWidth) / 2;
    const int y = (m_nScreenHeight - kPrimaryTestHeight) / 2;
    const RECT r = {0, 0, kPrimaryTestWidth, kPrimaryTestHeight};
    // An untimed first call, used for BltBuffered so that creating the back surface is not charged
    // to its average.
    if (bWarmUp && !(this->*method)(x, y, pTest, &r))
        return 0;
    const std::int64_t start = PrimaryCounter();
    for (int i = 0; i < kPrimaryRuns; ++i)
        if (!(this->*method)(x, y, pTest, &r))
            return 0;
    // A method too fast for the counter still counts as available.
    return std::max<std::int64_t>((PrimaryCounter() - start) / kPrimaryRuns, 1);
}

void CPrimarySurface::Profile()
{
    if (!m_pManager)
        return;
    // The measurement draws on the screen: what was there is put back afterwards.
    const int saveX = (m_nScreenWidth - kPrimaryTestWidth) / 2;
    const int saveY = (m_nScreenHeight - kPrimaryTestHeight) / 2;
    HDC hdc = GetDC();
    HDC hSaved = hdc ? CreateCompatibleDC(hdc) : nullptr;
    HBITMAP hBitmap =
        hdc ? CreateCompatibleBitmap(hdc, kPrimaryTestWidth, kPrimaryTestHeight) : nullptr;
    // A non-null hOld also serves as the sign that the screen was saved, and the restore below
    // depends on it.
    HGDIOBJ hOld = hSaved && hBitmap ? SelectObject(hSaved, hBitmap) : nullptr;
    if (hOld)
        BitBlt(hSaved, 0, 0, kPrimaryTestWidth, kPrimaryTestHeight, hdc, saveX, saveY, SRCCOPY);
    // Given back before the timing, since BltGDI releases the cached context itself and this
    // handle would then be stale. The saved picture lives in hSaved and is not affected.
    if (hdc)
        ReleaseDC(hdc);

    CSurface* pTest = m_pManager->CreateSurface(kPrimaryTestWidth, kPrimaryTestHeight);
    if (pTest) {
        pTest->Fill(nullptr, RGB(0, 0, 0), nullptr);
        if (HDC hText = pTest->GetDC()) {
            HFONT hFont = CreateFontA(-40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                      DEFAULT_PITCH, "Arial");
            HGDIOBJ hOldFont = SelectObject(hText, hFont);
            SetTextColor(hText, RGB(255, 255, 255));
            SetBkColor(hText, RGB(0, 0, 0));
            const char* pszText = "Profiling Display...";
            SIZE extent = {};
            GetTextExtentPoint32A(hText, pszText, static_cast<int>(std::strlen(pszText)), &extent);
            TextOutA(hText, 320 - extent.cx / 2, 220 - extent.cy / 2, pszText,
                     static_cast<int>(std::strlen(pszText)));
            SelectObject(hText, hOldFont);
            DeleteObject(hFont);
            pTest->ReleaseDC(hText);
        }
        m_bProfiling = true;
        {
            PrimaryTimeCritical critical;
            std::int64_t timing = m_pManager->ReadProfileValue(kPrimaryMethodNames[0]);
            // Only a negative value leads to a measurement. A stored 0 is kept, so a method found
            // unusable in this mode is not tried again on the next start.
            if (timing < 0)
                timing = TimeMethod(&CPrimarySurface::BltGDI, pTest, false);
            m_timings[0] = timing;
            m_pBlt = &CPrimarySurface::BltGDI;
            std::int64_t best = timing;
            // Shifted by one against the names and timings, as BltGDI is the starting choice:
            // method i is others[i - 1].
            const BltMethod others[] = {&CPrimarySurface::BltBuffered, &CPrimarySurface::BltDirect,
                                        &CPrimarySurface::BltNoConvert};
            for (int i = 1; i < kMethodCount; ++i) {
                timing = m_pManager->ReadProfileValue(kPrimaryMethodNames[i]);
                // Only a display of 32-bit pixels takes a surface's pixels unconverted.
                if (timing < 0)
                    timing = i == 3 && m_converter != pixels::ScreenFormat::Bits32
                                 ? 0
                                 : TimeMethod(others[i - 1], pTest, i == 1);
                m_timings[i] = timing;
                // Zero is skipped or it would win as the smallest. Timings of 900, 400, 0 and 350
                // select BltBuffered, pass over BltDirect and end with BltNoConvert. On a tie the
                // earlier method stays.
                if (timing != 0 && timing < best) {
                    m_pBlt = others[i - 1];
                    best = timing;
                }
            }
        }
        // The full-screen buffer is freed here because another method may have won; BltBuffered
        // makes it again when needed.
        ReleaseBackSurface();
        m_bProfiling = false;
        pTest->Release();
        for (int i = 0; i < kMethodCount; ++i)
            m_pManager->WriteProfileValue(kPrimaryMethodNames[i], m_timings[i]);
    }

    if (hOld) {
        if (HDC hScreen = GetDC()) {
            BitBlt(hScreen, saveX, saveY, kPrimaryTestWidth, kPrimaryTestHeight, hSaved, 0, 0,
                   SRCCOPY);
            ReleaseDC(hScreen);
        }
        // The bitmap has to be out of the context before it can be deleted.
        SelectObject(hSaved, hOld);
    }
    if (hBitmap)
        DeleteObject(hBitmap);
    if (hSaved)
        DeleteDC(hSaved);
    ProfilePrimitives();
}

void CPrimarySurface::ProfilePrimitives()
{
    std::int64_t timings[pixels::kPrimitiveCount];
    for (int i = 0; i < pixels::kPrimitiveCount; ++i)
        timings[i] = m_pManager->ReadProfileValue(pixels::PrimitiveName(i));
    // The first value stands for the whole set: if it is missing or zero all primitives are timed
    // anew, otherwise the stored values are used without drawing.
    const bool bMeasure = timings[0] <= 0;
    if (bMeasure) {
        CSurface* pTarget = m_pManager->CreateSurface(kPrimaryTestWidth, kPrimaryTestHeight);
        CSurface* pSource = m_pManager->CreateSurface(kPrimaryTestWidth, kPrimaryTestHeight);
        if (!pTarget || !pSource) {
            if (pTarget)
                pTarget->Release();
            if (pSource)
                pSource->Release();
            return;
        }
        const RECT all = {0, 0, kPrimaryTestWidth, kPrimaryTestHeight};
        {
            PrimaryTimeCritical critical;
            for (int p = 0; p < pixels::kPrimitiveCount; ++p) {
                const std::int64_t start = PrimaryCounter();
                for (int i = 0; i < kPrimaryRuns; ++i) {
                    const COLORREF colour = static_cast<COLORREF>(i);
                    switch (p) {
                    case 0:
                        pTarget->FillColor(&all, colour);
                        break;
                    case 1:
                        // The qualified call bypasses the override, so the base class's routine is
                        // timed against the surface's own in case 0. Cases 3 and 4 do the same for
                        // copying.
                        pTarget->CSurface::FillColor(&all, colour);
                        break;
                    case 2:
                        pTarget->FillColorGDI(&all, colour);
                        break;
                    case 3:
                        pTarget->CopyBlt(0, 0, pSource, &all);
                        break;
                    case 4:
                        pTarget->CSurface::CopyBlt(0, 0, pSource, &all);
                        break;
                    default:
                        pTarget->CopyBltGDI(0, 0, pSource, &all);
                        break;
                    }
                }
                timings[p] = (PrimaryCounter() - start) / kPrimaryRuns;
            }
        }
        pTarget->Release();
        pSource->Release();
    }
    pixels::FillRoutine fill = pixels::FillRoutine::Own;
    std::int64_t best = timings[0];
    // Strict comparisons keep the surface's own routine on a tie. Fill timings of 500, 300 and 400
    // first pick GDI with best = 400, then the base routine, as 300 is lower; UseMMX decides which
    // form of it is named.
    if (timings[2] < best) {
        fill = pixels::FillRoutine::GDI;
        best = timings[2];
    }
    if (timings[1] < best)
        fill = pixels::UseMMX() ? pixels::FillRoutine::Paired : pixels::FillRoutine::Loop;
    pixels::CopyRoutine copy = pixels::CopyRoutine::Own;
    best = timings[3];
    if (timings[4] < timings[3]) {
        copy = pixels::UseMMX() ? pixels::CopyRoutine::Paired : pixels::CopyRoutine::Rows;
        best = timings[4];
    }
    if (timings[5] < best)
        copy = pixels::CopyRoutine::GDI;
    pixels::ChooseRoutines(fill, copy);
    for (int i = 0; i < pixels::kPrimitiveCount; ++i) {
        pixels::SetPrimitiveTiming(i, timings[i]);
        if (bMeasure)
            m_pManager->WriteProfileValue(pixels::PrimitiveName(i), timings[i]);
    }
}

void CPrimarySurface::GetProfile(double rates[kRateCount])
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < kRateCount; ++i) {
        // Blit timings fill the first four rates and the primitives follow, so rate 4 is primitive
        // 0. At 10000000 ticks a second, a timing of 50000 gives 200 runs a second.
        const std::int64_t t =
            i < kMethodCount ? m_timings[i] : pixels::PrimitiveTiming(i - kMethodCount);
        rates[i] = t > 0 ? static_cast<double>(frequency.QuadPart) / static_cast<double>(t) : 0.0;
    }
}
