#pragma once

#include <inkwell_export.h>
#include <windows.h>

// Types and declarations only: Inkwell never links to GDI+, it finds the functions by name.
#include <gdiplusflat.h>

#include <utility>

// The flat functions Inkwell looks up, in lookup order (GdiplusStartup and GdiplusShutdown
// come first and have members of their own).
#define INKWELL_GDIPLUS_FUNCTIONS(X)                                                               \
    X(GdipCreateFromHDC)                                                                           \
    X(GdipDeleteGraphics)                                                                          \
    X(GdipReleaseDC)                                                                               \
    X(GdipSetClipRectI)                                                                            \
    X(GdipSetSmoothingMode)                                                                        \
    X(GdipDrawPolygon)                                                                             \
    X(GdipDrawBeziers)                                                                             \
    X(GdipFillPolygon)                                                                             \
    X(GdipDrawLine)                                                                                \
    X(GdipDrawLines)                                                                               \
    X(GdipMultiplyWorldTransform)                                                                  \
    X(GdipCreatePen1)                                                                              \
    X(GdipDeletePen)                                                                               \
    X(GdipSetPenDashStyle)                                                                         \
    X(GdipSetPenStartCap)                                                                          \
    X(GdipSetPenEndCap)                                                                            \
    X(GdipCreateSolidFill)                                                                         \
    X(GdipDeleteBrush)                                                                             \
    X(GdipCreateMetafileFromFile)                                                                  \
    X(GdipCreateMetafileFromStream)                                                                \
    X(GdipDrawImage)                                                                               \
    X(GdipDrawImageRectI)                                                                          \
    X(GdipDrawImageRectRectI)                                                                      \
    X(GdipDisposeImage)                                                                            \
    X(GdipGetImageGraphicsContext)                                                                 \
    X(GdipCreateMatrix)                                                                            \
    X(GdipCreateMatrix2)                                                                           \
    X(GdipCreateMatrix3)                                                                           \
    X(GdipCreateMatrix3I)                                                                          \
    X(GdipDeleteMatrix)                                                                            \
    X(GdipCloneMatrix)                                                                             \
    X(GdipGetMatrixElements)                                                                       \
    X(GdipSetMatrixElements)                                                                       \
    X(GdipMultiplyMatrix)                                                                          \
    X(GdipScaleMatrix)                                                                             \
    X(GdipRotateMatrix)                                                                            \
    X(GdipTranslateMatrix)                                                                         \
    X(GdipShearMatrix)                                                                             \
    X(GdipInvertMatrix)                                                                            \
    X(GdipIsMatrixEqual)                                                                           \
    X(GdipTransformMatrixPoints)                                                                   \
    X(GdipTransformMatrixPointsI)                                                                  \
    X(GdipVectorTransformMatrixPoints)                                                             \
    X(GdipVectorTransformMatrixPointsI)                                                            \
    X(GdipIsMatrixInvertible)                                                                      \
    X(GdipIsMatrixIdentity)                                                                        \
    X(GdipCreateBitmapFromScan0)                                                                   \
    X(GdipBitmapLockBits)                                                                          \
    X(GdipBitmapUnlockBits)

namespace Inkwell {

/// The GDI+ library loaded at run time and its functions, each null when the library lacks
/// it. A function that is missing answers GenericError (1).
class INKWELL_EXPORT GdiPlusDll
{
public:
    GdiPlusDll();
    GdiPlusDll(const GdiPlusDll&) = delete;
    GdiPlusDll& operator=(const GdiPlusDll&) = delete;
    /// Frees the library.
    virtual ~GdiPlusDll();

    bool IsGdiplusAvailable() const { return m_hModule != nullptr; }

    /// Keeps the token for GdiplusShutdown.
    Gdiplus::Status GdiplusStartup(const Gdiplus::GdiplusStartupInput* input,
                                   Gdiplus::GdiplusStartupOutput* output);
    void GdiplusShutdown();

#define INKWELL_FORWARD(name)                                                                      \
    template <typename... Args> Gdiplus::GpStatus name(Args&&... args)                             \
    {                                                                                              \
        return m_p##name ? m_p##name(std::forward<Args>(args)...) : Gdiplus::GenericError;         \
    }
    INKWELL_GDIPLUS_FUNCTIONS(INKWELL_FORWARD)
#undef INKWELL_FORWARD

    /// Without image attributes or an abort callback.
    Gdiplus::GpStatus GdipDrawImageRectRectI(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image,
                                             INT dstX, INT dstY, INT dstWidth, INT dstHeight,
                                             INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                                             Gdiplus::GpUnit unit)
    {
        return m_pGdipDrawImageRectRectI
                   ? m_pGdipDrawImageRectRectI(graphics, image, dstX, dstY, dstWidth, dstHeight,
                                               srcX, srcY, srcWidth, srcHeight, unit, nullptr,
                                               nullptr, nullptr)
                   : Gdiplus::GenericError;
    }

protected:
    FARPROC GetProcAddress(const char* name);

private:
    HMODULE m_hModule = nullptr;
    ULONG_PTR m_token = 0;
    decltype(&Gdiplus::DllExports::GdiplusStartup) m_pGdiplusStartup = nullptr;
    decltype(&Gdiplus::DllExports::GdiplusShutdown) m_pGdiplusShutdown = nullptr;
#define INKWELL_POINTER(name) decltype(&Gdiplus::DllExports::name) m_p##name = nullptr;
    INKWELL_GDIPLUS_FUNCTIONS(INKWELL_POINTER)
#undef INKWELL_POINTER
};

/// The process-wide library, loaded on the first call; null, then and ever after, when GDI+
/// is not there. Never destroyed during the run. Call it first on the main thread.
INKWELL_EXPORT GdiPlusDll* GetGdiPlusDll();

} // namespace Inkwell
