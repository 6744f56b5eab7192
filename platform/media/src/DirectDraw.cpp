// Drawing surfaces: plain ones are 32-bit DIB sections, so that their device context and their
// rows are the same pixels; the primary surface keeps a screen-sized copy of what was written to
// it and shows each written rectangle in the window it belongs to.
#include <ddraw.h>
#include <objbase.h>
#include <windows.h>
#include <winuser_display.h>

#include <platform/ComObject.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Lets a surface answer to the older interface's id as well, since IDirectDrawSurface2 extends
// that interface.
template <> inline bool platform::ExtendsInterface<IDirectDrawSurface2>(REFIID riid)
{
    return IsEqualIID(riid, IID_IDirectDrawSurface);
}

namespace directdraw {

// Rectangles are right and bottom exclusive; the meeting of two, false when it is empty.
bool Meet(const RECT& a, const RECT& b, RECT& out)
{
    // For {0, 0, 100, 100} and {80, 50, 200, 60} this gives {80, 50, 100, 60}. Rectangles that
    // only touch, the right of one equal to the left of the other, do not meet. The output is
    // written even when the answer is false.
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return out.left < out.right && out.top < out.bottom;
}

RECT Moved(RECT r, LONG dx, LONG dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The layout of a 32-bit BI_RGB bitmap, a DWORD of 0x00RRGGBB whose top byte belongs to no mask.
// It has to agree with the bitmap that CSurface creates.
void DescribeRgb32(DDPIXELFORMAT& format)
{
    format = {};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 32;
    format.dwRBitMask = 0x00FF0000;
    format.dwGBitMask = 0x0000FF00;
    format.dwBBitMask = 0x000000FF;
}

// Holds only a window. The surface reads that window's client area afresh at each drawing, so a
// moved or resized window needs no new call.
class CClipper final : public platform::ComObject<IDirectDrawClipper>
{
public:
    HRESULT STDMETHODCALLTYPE SetHWnd(DWORD, HWND hWnd) override
    {
        if (hWnd && !IsWindow(hWnd))
            return DDERR_INVALIDPARAMS;
        m_hWnd = hWnd;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE GetHWnd(HWND* phWnd) override
    {
        if (!phWnd)
            return DDERR_INVALIDPARAMS;
        *phWnd = m_hWnd;
        return DD_OK;
    }
    HWND Window() const { return m_hWnd; }

private:
    HWND m_hWnd = nullptr;
};

/// A surface of 32-bit pixels. The primary one stands for the screen: its pixels are a copy of
/// what was written, and each write is shown in the window the surface belongs to (its
/// clipper's, else the cooperative one's) where that window lies on the screen.
class CSurface final : public platform::ComObject<IDirectDrawSurface2>
{
public:
    CSurface(int width, int height, bool bPrimary, HWND hCooperative)
        : m_width(width)
        , m_height(height)
        , m_bPrimary(bPrimary)
        , m_hCooperative(hCooperative)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // The negative height puts the top row first in memory, so row y starts y * Pitch() bytes
        // into the pixels, as Lock and Blt compute it.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pBits = nullptr;
        m_hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
        m_pBits = static_cast<BYTE*>(pBits);
    }
    ~CSurface() override
    {
        if (m_pClipper)
            m_pClipper->Release();
        // The memory context still has the bitmap selected, and a selected bitmap cannot be
        // deleted, so the context goes first.
        if (m_hMemoryDC)
            DeleteDC(m_hMemoryDC);
        if (m_hBitmap)
            DeleteObject(m_hBitmap);
    }
    bool Made() const { return m_pBits != nullptr; }

    HRESULT STDMETHODCALLTYPE Lock(LPRECT pRect, LPDDSURFACEDESC pDesc, DWORD, HANDLE) override
    {
        if (!pDesc)
            return DDERR_INVALIDPARAMS;
        if (m_hDC)
            return DDERR_SURFACEBUSY;
        RECT area = {0, 0, m_width, m_height};
        if (pRect) {
            if (pRect->left < 0 || pRect->top < 0 || pRect->right > m_width
                || pRect->bottom > m_height || pRect->left >= pRect->right
                || pRect->top >= pRect->bottom)
                return DDERR_INVALIDPARAMS;
            area = *pRect;
        }
        // GDI may batch its drawing; it has to reach the bitmap before the caller touches the
        // pixels directly.
        GdiFlush();
        Describe(*pDesc);
        // Describe clears the whole structure, so the pointer is filled in after it. On a surface
        // 640 wide, with a pitch of 2560, an area at left 10, top 2 starts 5120 + 40 = 5160 bytes
        // in. The pitch is widened before the product because a large surface passes the signed
        // 32-bit range: 131072 * 16384 is 2147483648.
        pDesc->lpSurface =
            m_pBits + static_cast<std::ptrdiff_t>(Pitch()) * area.top + area.left * 4;
        pDesc->dwFlags |= DDSD_LPSURFACE;
        m_locked = area;
        ++m_nLocks;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID) override
    {
        if (m_nLocks == 0)
            return DDERR_NOTLOCKED;
        --m_nLocks;
        // Writes through the locked pointer cannot be noticed as they happen, so they are shown
        // when the lock ends.
        if (m_bPrimary)
            Show(m_locked);
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE Blt(LPRECT pDestRect, IDirectDrawSurface* pSource, LPRECT pSrcRect,
                                  DWORD dwFlags, LPDDBLTFX pFx) override
    {
        const bool bFill = (dwFlags & DDBLT_COLORFILL) != 0;
        const bool bKeyed = (dwFlags & DDBLT_KEYSRCOVERRIDE) != 0;
        if ((bFill || bKeyed) && !pFx)
            return DDERR_INVALIDPARAMS;
        auto* pFrom = dynamic_cast<CSurface*>(pSource);
        if (!bFill && !pFrom)
            return DDERR_INVALIDPARAMS;
        // A fill reads no source, so a dummy rectangle of 1 by 1 passes the emptiness check
        // without touching pFrom, which may then be null.
        const RECT src = bFill      ? RECT{0, 0, 1, 1}
                         : pSrcRect ? *pSrcRect
                                    : RECT{0, 0, pFrom->m_width, pFrom->m_height};
        const RECT dest = pDestRect ? *pDestRect : RECT{0, 0, m_width, m_height};
        if (src.left >= src.right || src.top >= src.bottom || dest.left >= dest.right
            || dest.top >= dest.bottom)
            return DDERR_INVALIDPARAMS;
        // The source must lie wholly inside its surface because its pixels are read without
        // further checks; the destination may stick out and is cut below.
        if (!bFill
            && (src.left < 0 || src.top < 0 || src.right > pFrom->m_width
                || src.bottom > pFrom->m_height))
            return DDERR_INVALIDPARAMS;
        // What may be written: the surface, and on the screen the clipper's window.
        RECT allowed = {0, 0, m_width, m_height};
        // The primary surface uses screen coordinates, so the client rectangle is moved to where
        // the window lies. When that lies wholly outside the surface there is nothing to write,
        // which counts as success.
        if (m_bPrimary && m_pClipper) {
            HWND hWnd = m_pClipper->Window();
            RECT client = {};
            if (hWnd && GetClientRect(hWnd, &client)) {
                POINT origin = {0, 0};
                ClientToScreen(hWnd, &origin);
                RECT meet;
                if (!Meet(allowed, Moved(client, origin.x, origin.y), meet))
                    return DD_OK;
                allowed = meet;
            }
        }
        RECT drawn;
        if (!Meet(dest, allowed, drawn))
            return DD_OK;
        GdiFlush();
        // The sizes come from dest, not from drawn, so that clipping cuts the picture instead of
        // squeezing it. With src from 0 to 100 and dest from -50 to 150, the first drawn column 0
        // reads source column (0 + 50) * 100 / 200 = 25.
        const int destWidth = dest.right - dest.left;
        const int destHeight = dest.bottom - dest.top;
        const int srcWidth = src.right - src.left;
        const int srcHeight = src.bottom - src.top;
        // A row at a time through a copy, so that a surface may be blitted onto itself.
        std::vector<DWORD> row(static_cast<size_t>(drawn.right - drawn.left));
        const auto copyRow = [&](int y) {
            auto* to = reinterpret_cast<DWORD*>(m_pBits + static_cast<std::ptrdiff_t>(Pitch()) * y)
                       + drawn.left;
            if (bFill) {
                std::fill_n(to, row.size(), pFx->dwFillColor);
                return;
            }
            // Rounds down to the nearest source row; as y stays below dest.bottom, the result
            // stays below src.bottom. The product is taken in 64 bits so that large sizes do not
            // overflow it.
            const int sy =
                src.top
                + static_cast<int>(static_cast<long long>(y - dest.top) * srcHeight / destHeight);
            const auto* from = reinterpret_cast<const DWORD*>(
                pFrom->m_pBits + static_cast<std::ptrdiff_t>(pFrom->Pitch()) * sy);
            for (int x = drawn.left; x < drawn.right; ++x)
                row[x - drawn.left] = from[src.left
                                           + static_cast<int>(static_cast<long long>(x - dest.left)
                                                              * srcWidth / destWidth)];
            for (size_t i = 0; i < row.size(); ++i) {
                const DWORD pixel = row[i];
                // Both ends of the key range are included, so equal low and high values leave out
                // exactly one pixel value. A skipped pixel keeps what the destination had.
                if (bKeyed && pixel >= pFx->ddckSrcColorkey.dwColorSpaceLowValue
                    && pixel <= pFx->ddckSrcColorkey.dwColorSpaceHighValue)
                    continue;
                to[i] = pixel;
            }
        };
        if (pFrom == this && drawn.top > src.top)
            for (int y = drawn.bottom - 1; y >= drawn.top; --y)
                copyRow(y);
        else
            for (int y = drawn.top; y < drawn.bottom; ++y)
                copyRow(y);
        if (m_bPrimary)
            Show(drawn);
        return DD_OK;
    }
    // The pixels are a bitmap in system memory, which is not lost as video memory can be, so there
    // is nothing to restore.
    HRESULT STDMETHODCALLTYPE Restore() override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE IsLost() override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE GetDC(HDC* phdc) override
    {
        if (!phdc)
            return DDERR_INVALIDPARAMS;
        if (m_hDC || m_nLocks)
            return DDERR_SURFACEBUSY;
        // Made on first use and kept until the destructor, so whatever a caller leaves selected in
        // it is still there at the next GetDC.
        if (!m_hMemoryDC) {
            m_hMemoryDC = CreateCompatibleDC(nullptr);
            if (m_hMemoryDC)
                SelectObject(m_hMemoryDC, m_hBitmap);
        }
        m_hDC = m_hMemoryDC;
        *phdc = m_hDC;
        return m_hDC ? DD_OK : DDERR_GENERIC;
    }
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC hdc) override
    {
        if (!m_hDC || hdc != m_hDC)
            return DDERR_INVALIDPARAMS;
        // The drawing must have reached the pixels before Show reads them. Which pixels GDI
        // changed is not known, so the primary surface shows its whole area.
        GdiFlush();
        m_hDC = nullptr;
        if (m_bPrimary)
            Show({0, 0, m_width, m_height});
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC pDesc) override
    {
        if (!pDesc)
            return DDERR_INVALIDPARAMS;
        Describe(*pDesc);
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER pClipper) override
    {
        auto* pOurs = dynamic_cast<CClipper*>(pClipper);
        if (pClipper && !pOurs)
            return DDERR_INVALIDPARAMS;
        // The new reference is taken before the old one is released; otherwise setting the same
        // clipper again could destroy it in between. Null detaches the clipper.
        if (pOurs)
            pOurs->AddRef();
        if (m_pClipper)
            m_pClipper->Release();
        m_pClipper = pOurs;
        return DD_OK;
    }

private:
    // Four-byte pixels already meet the DWORD alignment of bitmap rows, so there is no padding:
    // 641 pixels make 2564 bytes.
    LONG Pitch() const { return m_width * 4; }
    void Describe(DDSURFACEDESC& desc) const
    {
        desc = {};
        desc.dwSize = sizeof(DDSURFACEDESC);
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc.dwWidth = static_cast<DWORD>(m_width);
        desc.dwHeight = static_cast<DWORD>(m_height);
        desc.lPitch = Pitch();
        desc.ddsCaps.dwCaps =
            m_bPrimary ? DDSCAPS_PRIMARYSURFACE : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        DescribeRgb32(desc.ddpfPixelFormat);
    }
    /// The screen area as the window shows it: the part inside its client area.
    void Show(const RECT& area)
    {
        // A clipper without a window falls back to the cooperative window. Either window may have
        // been destroyed since it was set, hence the check that follows.
        HWND hWnd = m_pClipper && m_pClipper->Window() ? m_pClipper->Window() : m_hCooperative;
        if (!hWnd || !IsWindow(hWnd))
            return;
        POINT origin = {0, 0};
        ClientToScreen(hWnd, &origin);
        RECT client = {};
        GetClientRect(hWnd, &client);
        RECT shown;
        if (!Meet(area, Moved(client, origin.x, origin.y), shown))
            return;
        HDC hdc = ::GetDC(hWnd);
        if (!hdc)
            return;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // A window with a context of its own would keep the narrowed clip region after the
        // release, so the state is saved here and restored below.
        const int saved = SaveDC(hdc);
        // The clip is in client coordinates, the area in screen ones. With the client origin at
        // (100, 50), an area starting at (120, 60) clips from (20, 10). The whole picture is then
        // drawn unscaled at (-100, -50), so surface pixel (100, 50) falls on client (0, 0).
        IntersectClipRect(hdc, shown.left - origin.x, shown.top - origin.y, shown.right - origin.x,
                          shown.bottom - origin.y);
        StretchDIBits(hdc, -origin.x, -origin.y, m_width, m_height, 0, 0, m_width, m_height,
                      m_pBits, &info, DIB_RGB_COLORS, SRCCOPY);
        RestoreDC(hdc, saved);
        ::ReleaseDC(hWnd, hdc);
    }

    int m_width;
    int m_height;
    bool m_bPrimary;
    // Fixed when the surface is made; a later SetCooperativeLevel does not reach it.
    HWND m_hCooperative;
    HBITMAP m_hBitmap = nullptr;
    BYTE* m_pBits = nullptr;
    HDC m_hMemoryDC = nullptr;
    HDC m_hDC = nullptr;
    int m_nLocks = 0;
    RECT m_locked = {};
    CClipper* m_pClipper = nullptr;
};

// Makes surfaces and clippers for windowed use in the current display mode. Initialize has to come
// first: setting the cooperative level, listing modes and creating a surface are refused until
// then.
class CDirectDraw final : public platform::ComObject<IDirectDraw2>
{
public:
    HRESULT STDMETHODCALLTYPE Initialize(GUID*) override
    {
        m_bInitialized = true;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override
    {
        if (!m_bInitialized)
            return DDERR_NOTINITIALIZED;
        if (dwFlags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))
            return DDERR_UNSUPPORTED;
        if (hWnd && !IsWindow(hWnd))
            return DDERR_INVALIDPARAMS;
        m_hWnd = hWnd;
        return DD_OK;
    }
    // Reports the current mode and no other, so the callback's answer whether to go on is not
    // needed. The filter counts only by width and height, and only where its flags mark them as
    // given.
    HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD, LPDDSURFACEDESC pFilter, LPVOID pContext,
                                               LPDDENUMMODESCALLBACK pCallback) override
    {
        if (!m_bInitialized)
            return DDERR_NOTINITIALIZED;
        if (!pCallback)
            return DDERR_INVALIDPARAMS;
        DDSURFACEDESC mode = {};
        mode.dwSize = sizeof(mode);
        mode.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        mode.dwWidth = static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN));
        mode.dwHeight = static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN));
        mode.lPitch = static_cast<LONG>(mode.dwWidth * 4);
        DEVMODEA settings = {};
        settings.dmSize = sizeof(settings);
        if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &settings))
            mode.dwRefreshRate = settings.dmDisplayFrequency;
        DescribeRgb32(mode.ddpfPixelFormat);
        if (pFilter
            && (((pFilter->dwFlags & DDSD_WIDTH) && pFilter->dwWidth != mode.dwWidth)
                || ((pFilter->dwFlags & DDSD_HEIGHT) && pFilter->dwHeight != mode.dwHeight)))
            return DD_OK;
        pCallback(&mode, pContext);
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD, DWORD, DWORD, DWORD, DWORD) override
    {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC pDesc, LPDIRECTDRAWSURFACE* ppSurface,
                                            IUnknown* pOuter) override
    {
        if (!ppSurface)
            return DDERR_INVALIDPARAMS;
        *ppSurface = nullptr;
        if (!m_bInitialized)
            return DDERR_NOTINITIALIZED;
        if (!pDesc || pOuter || !(pDesc->dwFlags & DDSD_CAPS))
            return DDERR_INVALIDPARAMS;
        CSurface* pSurface = nullptr;
        if (pDesc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) {
            pSurface = new CSurface(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                    true, m_hWnd);
        } else {
            const bool bSized =
                (pDesc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) == (DDSD_WIDTH | DDSD_HEIGHT);
            if (!bSized || pDesc->dwWidth == 0 || pDesc->dwHeight == 0 || pDesc->dwWidth > 32768
                || pDesc->dwHeight > 32768)
                return DDERR_INVALIDPARAMS;
            pSurface = new CSurface(static_cast<int>(pDesc->dwWidth),
                                    static_cast<int>(pDesc->dwHeight), false, nullptr);
        }
        // The object exists even when its bitmap could not be made; this drops its only reference.
        if (!pSurface->Made()) {
            pSurface->Release();
            return DDERR_OUTOFMEMORY;
        }
        *ppSurface = pSurface;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateClipper(DWORD, LPDIRECTDRAWCLIPPER* ppClipper,
                                            IUnknown* pOuter) override
    {
        if (!ppClipper || pOuter)
            return DDERR_INVALIDPARAMS;
        *ppClipper = new CClipper;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD, HANDLE) override { return DD_OK; }

private:
    bool m_bInitialized = false;
    HWND m_hWnd = nullptr;
};

// The caller gets the reference that QueryInterface adds. The one from new is dropped here, which
// destroys the object when riid is not supported.
HRESULT CreateDirectDraw(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto* pObject = new CDirectDraw;
    const HRESULT hr = pObject->QueryInterface(riid, ppv);
    pObject->Release();
    return hr;
}

} // namespace directdraw

namespace platform {

int RegisterDirectDrawClass()
{
    // The initializer of the static runs once, so the call at load and later ones register the
    // class a single time.
    static const int registered = [] {
        RegisterComClass(CLSID_DirectDraw, "DirectDraw", directdraw::CreateDirectDraw);
        return 0;
    }();
    return registered;
}

// Initializing this constant registers the class as the module loads, without an explicit call.
const int g_directDrawRegisteredOnLoad = RegisterDirectDrawClass();

} // namespace platform
