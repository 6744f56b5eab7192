#include "BitmapEx.h"

#include <afxwinapp.h>

#include <memory>
#include <vector>

BitmapEx::BitmapEx(const WCHAR* path)
    : Gdiplus::Bitmap(path, FALSE)
{}

BitmapEx::BitmapEx(int width, int height)
    : Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB)
{}

BitmapEx::BitmapEx(UINT resourceId)
{
    HBITMAP bitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resourceId));
    if (!bitmap) {
        m_lastResult = Gdiplus::InvalidParameter;
        return;
    }
    Gdiplus::GpBitmap* native = nullptr;
    m_lastResult = Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &native);
    SetNativeImage(reinterpret_cast<Gdiplus::GpImage*>(native));
    DeleteObject(bitmap);
}

BitmapEx::BitmapEx(HICON icon)
    : Gdiplus::Bitmap(icon)
{}

BitmapEx::BitmapEx(Gdiplus::GpBitmap* bitmap)
    : Gdiplus::Bitmap(bitmap)
{}

template <typename Change> void BitmapEx::VisitPixels(Change change)
{
    const int width = static_cast<int>(GetWidth());
    const int height = static_cast<int>(GetHeight());
    Gdiplus::Color pixel(0xFF000000);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A pixel that can't be read keeps the value read before it.
            GetPixel(x, y, &pixel);
            Gdiplus::Color changed = pixel;
            if (change(changed))
                SetPixel(x, y, changed);
        }
}

void BitmapEx::ChangeColor(Gdiplus::Color* from, Gdiplus::Color* to)
{
    if (!from || !to)
        return;
    const Gdiplus::ARGB match = from->GetValue();
    const Gdiplus::ARGB replacement = to->GetValue();
    VisitPixels([&](Gdiplus::Color& pixel) {
        if (pixel.GetValue() != match)
            return false;
        pixel.SetValue(replacement);
        return true;
    });
}

void BitmapEx::SetAlpha(int alpha, Gdiplus::Color* colour)
{
    const Gdiplus::ARGB alphaBits = static_cast<Gdiplus::ARGB>(alpha & 0xFF) << 24;
    VisitPixels([&](Gdiplus::Color& pixel) {
        if (colour && pixel.GetValue() != colour->GetValue())
            return false;
        pixel.SetValue((pixel.GetValue() & 0x00FFFFFF) | alphaBits);
        return true;
    });
}

BitmapEx* BitmapEx::Stretch(Gdiplus::Size size)
{
    auto stretched = std::make_unique<BitmapEx>(size.Width, size.Height);
    {
        Gdiplus::Graphics graphics(stretched.get());
        graphics.DrawImage(this, 0, 0, size.Width, size.Height);
    }
    return stretched.release();
}

BitmapEx* BitmapEx::Clone(int x, int y, int width, int height, int pixelFormat)
{
    Gdiplus::GpBitmap* clone = nullptr;
    if (SetStatus(Gdiplus::DllExports::GdipCloneBitmapAreaI(
            x, y, width, height, static_cast<Gdiplus::PixelFormat>(pixelFormat), Native(), &clone))
        != Gdiplus::Ok)
        return nullptr;
    return new BitmapEx(clone);
}

CBitmap* BitmapEx::GetCBitmap(CDC* dc, Gdiplus::Color background, Gdiplus::Size* size)
{
    std::unique_ptr<BitmapEx> stretched;
    BitmapEx* source = this;
    if (size) {
        stretched.reset(Stretch(*size));
        source = stretched.get();
    }
    const int width = static_cast<int>(source->GetWidth());
    const int height = static_cast<int>(source->GetHeight());

    auto bitmap = std::make_unique<CBitmap>();
    if (!dc || !bitmap->CreateCompatibleBitmap(dc, width, height))
        return nullptr;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* previous = memory.SelectObject(bitmap.get());
    {
        Gdiplus::Graphics graphics(memory.GetSafeHdc());
        graphics.DrawImage(source, 0, 0, width, height);
    }
    memory.SelectObject(previous);
    return bitmap.release();
}

BOOL BitmapEx::LoadBitmapA(UINT id)
{
    return FALSE;
}

BOOL BitmapEx::LoadBitmapA(CString path)
{
    return FALSE;
}

BOOL BitmapEx::SaveBitmap(CString path)
{
    return FALSE;
}

int BitmapEx::GetCodecClsid(const WCHAR* mimeType, CLSID* clsid)
{
    UINT count = 0;
    UINT bytes = 0;
    if (!mimeType || Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok
        || bytes == 0)
        return -1;
    std::vector<BYTE> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return -1;
    const std::u16string_view wanted(mimeType);
    for (UINT i = 0; i < count; ++i)
        if (encoders[i].MimeType && wanted == encoders[i].MimeType) {
            if (clsid)
                *clsid = encoders[i].Clsid;
            return static_cast<int>(i);
        }
    return -1;
}

int SetTransparent(HWND window, COLORREF colourKey, BYTE alpha, DWORD flags)
{
    using SetLayeredWindowAttributesProc = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
    HMODULE user = LoadLibraryA("USER32.dll");
    if (!user)
        return 0;
    int result = 0;
    if (auto proc = reinterpret_cast<SetLayeredWindowAttributesProc>(
            GetProcAddress(user, "SetLayeredWindowAttributes")))
        result = proc(window, colourKey, alpha, flags);
    FreeLibrary(user);
    return result;
}
