#pragma once

#pragma GCC visibility push(default)

// Drawing surfaces in the least form callers of the display need: one display mode (the
// screen's, at 32 bits), a primary surface that is the cooperative window's back buffer, plain
// surfaces in memory, and a clipper that follows a window. Exclusive full-screen mode and mode
// changes answer DDERR_UNSUPPORTED, as on a system without them; vertical blanks return at once.

#include "objbase.h"
#include "unknwn.h"
#include "windows.h"

#define DD_OK S_OK
#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1

#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_NOCLIPPERATTACHED MAKE_HRESULT(1, 0x876, 205)
#define DDERR_NOTLOCKED MAKE_HRESULT(1, 0x876, 584)
#define DDERR_SURFACEBUSY MAKE_HRESULT(1, 0x876, 430)
#define DDERR_SURFACELOST MAKE_HRESULT(1, 0x876, 450)
#define DDERR_WASSTILLDRAWING MAKE_HRESULT(1, 0x876, 540)
#define DDERR_NOTINITIALIZED CO_E_NOTINITIALIZED

// Cooperative levels.
#define DDSCL_FULLSCREEN 0x00000001L
#define DDSCL_ALLOWREBOOT 0x00000002L
#define DDSCL_NORMAL 0x00000008L
#define DDSCL_EXCLUSIVE 0x00000010L

// Which fields of a surface description count.
#define DDSD_CAPS 0x00000001L
#define DDSD_HEIGHT 0x00000002L
#define DDSD_WIDTH 0x00000004L
#define DDSD_PITCH 0x00000008L
#define DDSD_PIXELFORMAT 0x00001000L
#define DDSD_LPSURFACE 0x00000800L

#define DDSCAPS_OFFSCREENPLAIN 0x00000040L
#define DDSCAPS_PRIMARYSURFACE 0x00000200L
#define DDSCAPS_SYSTEMMEMORY 0x00000800L

#define DDPF_RGB 0x00000040L

#define DDLOCK_WAIT 0x00000001L
#define DDLOCK_READONLY 0x00000010L
#define DDLOCK_WRITEONLY 0x00000020L

#define DDBLT_COLORFILL 0x00000400L
#define DDBLT_KEYSRCOVERRIDE 0x00010000L
#define DDBLT_WAIT 0x01000000L

#define DDWAITVB_BLOCKBEGIN 0x00000001L

typedef struct _DDPIXELFORMAT
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
} DDPIXELFORMAT, *LPDDPIXELFORMAT;

typedef struct _DDSCAPS
{
    DWORD dwCaps;
} DDSCAPS, *LPDDSCAPS;

typedef struct _DDSURFACEDESC
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    LPVOID lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
} DDSURFACEDESC, *LPDDSURFACEDESC;

typedef struct _DDCOLORKEY
{
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
} DDCOLORKEY, *LPDDCOLORKEY;

typedef struct _DDBLTFX
{
    DWORD dwSize;
    DWORD dwFillColor;
    DDCOLORKEY ddckSrcColorkey;
} DDBLTFX, *LPDDBLTFX;

DEFINE_GUID(CLSID_DirectDraw, 0xD7B70EE0, 0x4340, 0x11CF, 0xB0, 0x63, 0x00, 0x20, 0xAF, 0xC2, 0xCD,
            0x35);
DEFINE_GUID(IID_IDirectDraw2, 0xB3A6F3E0, 0x2B43, 0x11CF, 0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33,
            0x56);
DEFINE_GUID(IID_IDirectDrawSurface, 0x6C14DB81, 0xA733, 0x11CE, 0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B,
            0xE5, 0x60);
DEFINE_GUID(IID_IDirectDrawSurface2, 0x57805885, 0x6EEC, 0x11CF, 0x94, 0x41, 0xA8, 0x23, 0x03, 0xC1,
            0x0E, 0x27);
DEFINE_GUID(IID_IDirectDrawClipper, 0x6C14DB85, 0xA733, 0x11CE, 0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B,
            0xE5, 0x60);

/// Follows a window: blits to a primary surface it is set on land inside the window's client
/// area.
struct IDirectDrawClipper : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetHWnd(DWORD dwFlags, HWND hWnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHWnd(HWND* phWnd) = 0;
};
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

/// 32-bit pixels (0x00RRGGBB) in rows of lPitch bytes, top row first.
struct IDirectDrawSurface : public IUnknown
{
    /// The pixels of the whole surface, or of pRect's rows from its corner; Unlock with the
    /// same pointer.
    virtual HRESULT STDMETHODCALLTYPE Lock(LPRECT pRect, LPDDSURFACEDESC pDesc, DWORD dwFlags,
                                           HANDLE hEvent) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unlock(LPVOID pBits) = 0;
    /// pSrcRect of the source (null: all) to pDestRect (null: all), stretched when the sizes
    /// differ; a clipper on the destination keeps the copy inside its window. DDBLT_COLORFILL
    /// fills with pFx's colour instead (no source); DDBLT_KEYSRCOVERRIDE leaves out source
    /// pixels from pFx's low to high key.
    virtual HRESULT STDMETHODCALLTYPE Blt(LPRECT pDestRect, IDirectDrawSurface* pSource,
                                          LPRECT pSrcRect, DWORD dwFlags, LPDDBLTFX pFx) = 0;
    virtual HRESULT STDMETHODCALLTYPE Restore() = 0;
    virtual HRESULT STDMETHODCALLTYPE IsLost() = 0;
    /// A device context over the surface; ReleaseDC before locking it.
    virtual HRESULT STDMETHODCALLTYPE GetDC(HDC* phdc) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReleaseDC(HDC hdc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC pDesc) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER pClipper) = 0;
};
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

struct IDirectDrawSurface2 : public IDirectDrawSurface
{
};
typedef IDirectDrawSurface2* LPDIRECTDRAWSURFACE2;

typedef HRESULT(CALLBACK* LPDDENUMMODESCALLBACK)(LPDDSURFACEDESC pDesc, LPVOID pContext);

struct IDirectDraw2 : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Initialize(GUID* pGuid) = 0;
    /// DDSCL_NORMAL with any window (or none); exclusive levels are unsupported.
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
    /// The screen's mode at 32 bits, once.
    virtual HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD dwFlags, LPDDSURFACEDESC pFilter,
                                                       LPVOID pContext,
                                                       LPDDENUMMODESCALLBACK pCallback) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBits,
                                                     DWORD dwRefreshRate, DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE RestoreDisplayMode() = 0;
    /// A primary surface (the screen: the cooperative window's back buffer, at the window's
    /// place) or a plain one in memory of the described size.
    virtual HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC pDesc,
                                                    LPDIRECTDRAWSURFACE* ppSurface,
                                                    IUnknown* pOuter) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateClipper(DWORD dwFlags, LPDIRECTDRAWCLIPPER* ppClipper,
                                                    IUnknown* pOuter) = 0;
    virtual HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent) = 0;
};
typedef IDirectDraw2* LPDIRECTDRAW2;

PLATFORM_DECLARE_IID(IDirectDrawClipper, IID_IDirectDrawClipper);
PLATFORM_DECLARE_IID(IDirectDrawSurface, IID_IDirectDrawSurface);
PLATFORM_DECLARE_IID(IDirectDrawSurface2, IID_IDirectDrawSurface2);
PLATFORM_DECLARE_IID(IDirectDraw2, IID_IDirectDraw2);

namespace platform {

/// Makes CLSID_DirectDraw known to CoCreateInstance; done when the library loads.
int RegisterDirectDrawClass();

} // namespace platform

#pragma GCC visibility pop
