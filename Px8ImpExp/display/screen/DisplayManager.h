#pragma once

#include <Px8ImpExp/SurfaceFactory.h>

#include <px8impexp_export.h>
#include <windows.h>

#include <cstdint>
#include <string>

class CPrimarySurface;

/// The one display manager of the process: it makes every surface and keeps per-display-mode
/// timings under the user's registry. The host creates it; a second one throws. This system
/// has no DirectDraw, so every surface is a DIB section and the screen is written through GDI.
class PX8IMPEXP_EXPORT CDisplayManager : public CSurfaceFactory
{
public:
    CDisplayManager();
    CDisplayManager(const CDisplayManager&) = delete;
    CDisplayManager& operator=(const CDisplayManager&) = delete;
    ~CDisplayManager() override;

    /// The instance, null when none exists.
    static CDisplayManager* GetDisplayManager();

    /// 1 when DirectDraw is not allowed; 0 otherwise, as it is not available.
    virtual int Initialize();
    /// The window the screen belongs to. 1.
    virtual int SetWindow(HWND hWnd);
    virtual int Shutdown() { return 1; }
    /// Full-screen modes need DirectDraw: false.
    virtual bool SetDisplayMode(int nWidth, int nHeight, int nBits);
    virtual bool IsModeAvailable(int nWidth, int nHeight, int nBits);
    virtual void RestoreCooperativeLevel() {}
    /// A new screen surface with one reference, profiled for the display mode; null on failure.
    virtual CPrimarySurface* CreatePrimarySurface();
    CSurface* CreateSurface(int nWidth, int nHeight) override;
    CAlphaChannel* CreateAlphaChannel(int nWidth, int nHeight) override;
    CAdvSurface* CreateAdvSurface(int nWidth, int nHeight, bool bAlpha) override;
    /// Without DirectDraw there is nothing to wait for.
    virtual void WaitForVerticalBlank() {}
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

private:
    int m_bUseDirectDraw = 1;
    HWND m_hWnd = nullptr;
    int m_nDesktopBits = 0;
};
