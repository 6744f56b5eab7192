#pragma once

#include "Surface.h"

struct IDirectDraw2;
struct IDirectDrawSurface2;

/// A colour surface backed by a DirectDraw surface in system memory, 32 bits a pixel. Fills
/// and keyed copies go through DirectDraw's blits where the desktop has 24 bits or more.
class PX8IMPEXP_EXPORT CDxSurface : public CSurface
{
public:
    /// Keeps a reference on the DirectDraw object it makes its surface with.
    explicit CDxSurface(IDirectDraw2* pDraw);
    ~CDxSurface() override;

    HDC GetDC() override;
    void ReleaseDC(HDC hdc) override;
    BYTE* Lock() override;
    void Unlock() override;
    BOOL Create(int nWidth, int nHeight) override;
    void Free() override;
    BOOL FillColor(const RECT* pRect, COLORREF color) override;
    BOOL CopyKeyed(int x, int y, CSurface* pSource, COLORREF key, const RECT* pSrcRect) override;
    /// r of a DirectDraw source (null: all of it) to (x, y); 0 for any other source.
    virtual BOOL CopyDD(int x, int y, CSurface* pSource, const RECT* r);

    IDirectDrawSurface2* GetDDSurface() const { return m_pSurface; }

private:
    /// Whether the blits may go through DirectDraw: a desktop below 24 bits takes the generic
    /// forms.
    static bool DeepDesktop();

    IDirectDraw2* m_pDraw;
    IDirectDrawSurface2* m_pSurface = nullptr;
    HDC m_hdc = nullptr;
    bool m_bLocked = false;
};
