#pragma once

#include <Px8ImpExp/PixelRoutines.h>
#include <Px8ImpExp/RefCountObject.h>

#include <px8impexp_export.h>
#include <windows.h>

#include <cstdint>

class CDisplayManager;
class CSurface;
struct IDirectDrawClipper;
struct IDirectDrawSurface2;

/// The screen: copies 32-bit surfaces into the view window (or the whole display) by the
/// fastest of four blit methods, chosen by timing them once per display mode. With DirectDraw
/// the pixels are converted to the screen's format into a back surface or straight into the
/// screen, or blitted unconverted from a DirectDraw surface; without it the three DirectDraw
/// methods fall back to the device-context copy, which is then the one measured.
class PX8IMPEXP_EXPORT CPrimarySurface : public pravex::CRefCountObject
{
public:
    /// The stored timings, in the order of the profile values.
    static constexpr int kMethodCount = 4;
    static constexpr int kRateCount = 10;

    CPrimarySurface() = default;
    ~CPrimarySurface() override;

    /// Times the methods not measured yet for this display mode, keeps the fastest and writes
    /// the timings to the mode's profile; then profiles the surface primitives.
    virtual void Profile();
    /// A system-memory surface like the screen, made once.
    virtual BOOL CreateBackSurface();
    virtual void ReleaseBackSurface();
    // The blit methods: r of the source (already clipped) to (x, y) of the window.
    virtual BOOL BltGDI(int x, int y, CSurface* pSource, const RECT* r);
    virtual BOOL BltBuffered(int x, int y, CSurface* pSource, const RECT* r);
    virtual BOOL BltDirect(int x, int y, CSurface* pSource, const RECT* r);
    virtual BOOL BltNoConvert(int x, int y, CSurface* pSource, const RECT* r);
    /// 1 once the screen is known and profiled.
    virtual BOOL Create(CDisplayManager* pManager);
    virtual void Free();
    /// Null: the whole display. With DirectDraw a clipper keeps the screen's blits inside the
    /// window: whether it could be set (1 when there is nothing to bind).
    virtual BOOL SetWindow(HWND hWnd);
    /// srcRect (null: all) of the source at client point (x, y), clipped to the screen, by the
    /// chosen method; 1 when nothing is left to copy, 0 without a chosen method.
    virtual BOOL Blt(int x, int y, CSurface* pSource, const RECT* pSrcRect);
    /// The window's device context, or the display's moved to the window origin; cached.
    virtual HDC GetDC();
    virtual void ReleaseDC(HDC hdc);
    /// Runs per second of the four blits and the six surface primitives; 0 where unmeasured.
    virtual void GetProfile(double rates[kRateCount]);

    /// The profile name of the chosen method, "" before profiling.
    const char* GetChosenMethod() const;
    std::int64_t GetTiming(int nMethod) const { return m_timings[nMethod]; }
    /// The screen's format the pixels are converted to; None without DirectDraw.
    pixels::ScreenFormat GetConverter() const { return m_converter; }

private:
    using BltMethod = BOOL (CPrimarySurface::*)(int, int, CSurface*, const RECT*);

    std::int64_t TimeMethod(BltMethod method, CSurface* pTest, bool bWarmUp);
    void ProfilePrimitives();
    /// Converts r of the source into locked screen-format rows at (x, y) of them.
    BOOL ConvertInto(BYTE* pRows, long nPitch, int x, int y, CSurface* pSource, const RECT* r);
    /// The screen rectangle of r at (x, y), blitted from pFrom with the lost-surface retries.
    BOOL BlitToScreen(IDirectDrawSurface2* pFrom, int x, int y, const RECT* r, const RECT* pSrc);

    CDisplayManager* m_pManager = nullptr;
    HWND m_hWnd = nullptr;
    IDirectDrawSurface2* m_pPrimary = nullptr;
    IDirectDrawSurface2* m_pBack = nullptr;
    IDirectDrawClipper* m_pClipper = nullptr;
    pixels::ScreenFormat m_converter = pixels::ScreenFormat::None;
    HDC m_hdc = nullptr;
    HPALETTE m_hPalette = nullptr;
    HPALETTE m_hOldPalette = nullptr;
    bool m_bDisplayDC = false;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    int m_nDisplayBits = 0;
    std::int64_t m_timings[kMethodCount] = {};
    bool m_bProfiling = false;
    BltMethod m_pBlt = nullptr;
    POINT m_origin = {0, 0};
};
