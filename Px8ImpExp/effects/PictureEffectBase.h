#pragma once

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>
#include <windows.h>

#include <vector>

class CAdvSurface;
class CAlphaChannel;
class CPx8Document;

/// Reveals a picture pixel by pixel in the order of an 8-bit grey mask of its size: a pixel
/// whose mask value lies below the progress times 255 is shown. Page runs compile the mask
/// into a run-length index per grey level, so that each frame copies only the newly passed
/// levels.
class PX8IMPEXP_EXPORT CPictureEffectBase
{
public:
    CPictureEffectBase() = default;
    CPictureEffectBase(const CPictureEffectBase&) = delete;
    CPictureEffectBase& operator=(const CPictureEffectBase&) = delete;
    virtual ~CPictureEffectBase();

    /// Holds the source; 0 without one.
    virtual int Attach(CAdvSurface* pTarget, CAdvSurface* pSource, int mode);
    /// The mask from an 8-bit picture file, stretched to the source's size.
    virtual int LoadMask(CPx8Document* pDocument, const char* pszPath);
    virtual int PlayPage(CAdvSurface& target, CAdvSurface& from, double progress, RECT* pChanged);
    virtual int BuildIndex();
    virtual int Init(CPx8Document* pDocument, const char* pszPath, CAdvSurface* pTarget,
                     CAdvSurface* pSource, int mode);
    /// A device context over a new mask of grey 0, for the caller to draw the mask on.
    virtual int CreateMaskDC(HDC& hdc, CAdvSurface* pTarget, CAdvSurface* pSource, int mode);
    /// Takes the drawn mask; builds the index for a page run.
    virtual int ReleaseMaskDC(HDC hdc);
    virtual void Release();
    virtual int ShowPage(CAdvSurface& target, CAdvSurface& from, double progress, RECT* pChanged);
    virtual int ShowObject(CAdvSurface& target, POINT* pPosition, double progress, RECT* pChanged);
    virtual int HideObject(CAdvSurface& target, POINT* pPosition, double progress, RECT* pChanged);
    virtual int ShowObjectAlpha(CAdvSurface& target, POINT* pPosition, double progress,
                                RECT* pChanged);

    /// Sets the mask directly, rows from the top.
    void SetMask(const std::vector<BYTE>& mask) { m_mask = mask; }
    const std::vector<BYTE>& GetMask() const { return m_mask; }
    const std::vector<BYTE>& GetIndex() const { return m_index; }
    int GetLevelStart(int level) const { return m_levelStarts[level]; }
    BYTE GetLastLevel() const { return m_lastLevel; }
    bool HasSource() const { return m_pSource != nullptr; }

protected:
    /// 8-bit grey threshold of the progress.
    static int Level(double progress) { return static_cast<int>(progress * 255); }

    CAdvSurface* m_pSource = nullptr;
    int m_height = 0;
    int m_width = 0;
    int m_mode = 0;
    DWORD m_colorKey = 0;
    bool m_bHasColorKey = false;
    HDC m_hMaskDC = nullptr;
    void* m_pMaskSection = nullptr;
    /// The mask, rows from the top; emptied once the index is built.
    std::vector<BYTE> m_mask;
    BYTE m_lastLevel = 0;
    int m_levelStarts[256] = {};
    std::vector<BYTE> m_index;
    CAlphaChannel* m_pAlpha = nullptr;
};
