#pragma once

#include <Px8ImpExp/SurfaceFactory.h>

#include <px8impexp_export.h>
#include <windows.h>

#include <cstdint>
#include <string>

class CPrimarySurface;
struct IDirectDraw2;

/// The one display manager of the process: it makes every surface and keeps per-display-mode
/// timings under the user's registry. The host creates it; a second one throws. Once a window
/// is set it uses DirectDraw when allowed and available: surfaces are then DirectDraw surfaces;
/// otherwise every surface is a DIB section and the screen is written through GDI.
class PX8IMPEXP_EXPORT CDisplayManager : public CSurfaceFactory
{
public:
    CDisplayManager();
    CDisplayManager(const CDisplayManager&) = delete;
    CDisplayManager& operator=(const CDisplayManager&) = delete;
    ~CDisplayManager() override;

    /// The instance, null when none exists.
    static CDisplayManager* GetDisplayManager();

    /// Makes DirectDraw at the normal cooperative level with the window and lists its modes:
    /// whether the level was set; 1 when DirectDraw is not allowed or already made, 0 when it
    /// cannot be made.
    virtual int Initialize();
    /// The window the screen belongs to. 1.
    virtual int SetWindow(HWND hWnd);
    /// Lets DirectDraw go. 1.
    virtual int Shutdown();
    /// Exclusive full screen in the mode; false without DirectDraw.
    virtual bool SetDisplayMode(int nWidth, int nHeight, int nBits);
    /// Whether DirectDraw lists exactly that mode.
    virtual bool IsModeAvailable(int nWidth, int nHeight, int nBits);
    virtual void RestoreCooperativeLevel();
    /// A new screen surface with one reference, profiled for the display mode; null on failure.
    virtual CPrimarySurface* CreatePrimarySurface();
    CSurface* CreateSurface(int nWidth, int nHeight) override;
    CAlphaChannel* CreateAlphaChannel(int nWidth, int nHeight) override;
    CAdvSurface* CreateAdvSurface(int nWidth, int nHeight, bool bAlpha) override;
    /// Without DirectDraw there is nothing to wait for.
    virtual void WaitForVerticalBlank();
    virtual void SetUseDirectDraw(int bUse) { m_bUseDirectDraw = bUse; }
    /// "device WxH B bits (F Hz)" of the current settings.
    virtual std::string GetModeName();
    /// The profile key of the current display mode, made when missing; null on failure.
    virtual HKEY OpenProfileKey();
    /// The stored timing, -1 when not measured yet or the key cannot be had.
    virtual std::int64_t ReadProfileValue(const char* pszName);
    virtual void WriteProfileValue(const char* pszName, std::int64_t nValue);

    /// Planes x bits per pixel of the display, read once.
    int GetDesktopBits();
    HWND GetWindow() const { return m_hWnd; }
    /// Null without DirectDraw.
    IDirectDraw2* GetDirectDraw() const { return m_pDraw; }

private:
    int m_bUseDirectDraw = 1;
    HWND m_hWnd = nullptr;
    IDirectDraw2* m_pDraw = nullptr;
    int m_nDesktopBits = 0;
};
