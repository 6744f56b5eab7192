#pragma once

#include <Px8ImpExp/RefCountObject.h>

#include <afx.h>
#include <afxmt.h>

#include <cstdint>

/// A reference-counted rectangle of pixels: colour surfaces and alpha channels. Operations
/// answer 1 for success and 0 for failure.
class PX8IMPEXP_EXPORT CSurfaceBase : public pravex::CRefCountObject
{
public:
    CSurfaceBase();
    ~CSurfaceBase() override;

    /// Clips a blit of srcRect (null: the whole source) to (x, y) against the source, this
    /// surface and clip (destination coordinates, null: none); true when both results have a
    /// non-negative size.
    virtual BOOL ClipRects(CRect& dest, CRect& src, int x, int y, CSurfaceBase* pSource,
                           const RECT* pSrcRect, const RECT* pClip);
    /// Copies r of the source (already clipped) to (x, y); fails on another pixel size.
    virtual BOOL CopyBlt(int x, int y, CSurfaceBase* pSource, const RECT* r);
    virtual BOOL StretchBltGDI(const RECT* pDestRect, CSurfaceBase* pSource, const RECT* pSrcRect,
                               const RECT* pClip);
    /// Lent one at a time; null while one is out.
    virtual HDC GetDC() = 0;
    virtual void ReleaseDC(HDC hdc) = 0;
    /// The rows; null while locked.
    virtual BYTE* Lock() = 0;
    virtual void Unlock() = 0;
    /// A new header (with its colour table) the caller frees with delete[].
    virtual BITMAPINFO* GetBitmapInfo() = 0;
    virtual int GetBytesPerPixel() = 0;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetPitch() const { return m_nPitch; }

    /// Live surfaces of the process and the bytes of pixel memory they hold.
    static LONG GetSurfaceCount();
    static std::int64_t GetPixelMemory();

protected:
    static void CountPixelMemory(std::int64_t nBytes);

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPitch = 0;
    CCriticalSection m_lock;
};
