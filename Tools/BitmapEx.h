#pragma once

#include <afxwin.h>
#include <gdiplus.h>
#include <tools_export.h>

/// A GDI+ bitmap with the constructors and pixel operations the controls need. Pixels are
/// 32-bit ARGB values.
class TOOLS_EXPORT BitmapEx : public Gdiplus::Bitmap
{
public:
    explicit BitmapEx(const WCHAR* path);
    /// A new 32 bits per pixel ARGB bitmap.
    BitmapEx(int width, int height);
    /// The bitmap resource in the current resource module; the status tells whether it exists.
    explicit BitmapEx(UINT resourceId);
    explicit BitmapEx(HICON icon);
    ~BitmapEx() override = default;

    /// Pixels equal to from (alpha included) become to.
    void ChangeColor(Gdiplus::Color* from, Gdiplus::Color* to);
    /// Sets the alpha of every pixel, or with a colour only of the pixels equal to it.
    void SetAlpha(int alpha, Gdiplus::Color* colour);
    /// A new ARGB bitmap of the size with this picture scaled into it; the caller owns it.
    BitmapEx* Stretch(Gdiplus::Size size);
    /// A new bitmap of the area in the pixel format; null when GDI+ refuses. The caller owns it.
    BitmapEx* Clone(int x, int y, int width, int height, int pixelFormat);
    /// A GDI bitmap compatible with dc holding the picture, stretched to size when one is
    /// given; the caller owns it. Where the picture is transparent the bitmap keeps its
    /// initial content: the background is not painted.
    CBitmap* GetCBitmap(CDC* dc, Gdiplus::Color background, Gdiplus::Size* size);

    /// Kept for callers; they load and save nothing.
    BOOL LoadBitmapA(UINT id);
    BOOL LoadBitmapA(CString path);
    BOOL SaveBitmap(CString path);

protected:
    /// The index of GDI+'s encoder for the MIME type (case-sensitive) with its class id, or -1.
    int GetCodecClsid(const WCHAR* mimeType, CLSID* clsid);

private:
    explicit BitmapEx(Gdiplus::GpBitmap* bitmap);

    template <typename Change> void VisitPixels(Change change);
};

/// Makes a layered window translucent or colour-keyed where the system offers layered
/// windows; 0, with nothing changed, where it does not.
TOOLS_EXPORT int SetTransparent(HWND window, COLORREF colourKey, BYTE alpha, DWORD flags);
