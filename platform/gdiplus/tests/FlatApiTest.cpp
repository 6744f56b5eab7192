/*
 * Checks the library's flat C interface, both looked up by name in a library loaded at run time
 * and called directly. The first two tests load the library, resolve functions from it and unload
 * it; the others call the linked functions and look only at the status returned for bad arguments.
 * None uses the shared fixture, so a test that needs GDI+ running starts it itself and shuts it
 * down before the library goes.
 */
#include "GdiplusTest.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

using namespace Gdiplus;

// Programs load it from their own folder; the test executable lives beside that folder.
HMODULE LoadGdiplus()
{
    // Tried first under the name Windows programs use. Failing that, the path is built from the
    // environment variable or, when it is unset, from ../bin relative to the working directory.
    // The result can be null, so callers assert on it.
    if (HMODULE module = LoadLibraryA("gdiplus.dll"))
        return module;
    const char* bin = std::getenv("NODARA_BIN_DIR");
    const std::string folder = bin ? bin : "../bin";
    return LoadLibraryA((folder + "/libgdiplus.so").c_str());
}

// The flat functions a module looks up by name when it loads the library at run time.
const char* const kLookedUp[] = {
    "GdiplusStartup",
    "GdiplusShutdown",
    "GdipCreateFromHDC",
    "GdipDeleteGraphics",
    "GdipReleaseDC",
    "GdipSetClipRectI",
    "GdipSetSmoothingMode",
    "GdipDrawPolygon",
    "GdipDrawBeziers",
    "GdipFillPolygon",
    "GdipDrawLine",
    "GdipDrawLines",
    "GdipMultiplyWorldTransform",
    "GdipCreatePen1",
    "GdipDeletePen",
    "GdipSetPenDashStyle",
    "GdipSetPenStartCap",
    "GdipSetPenEndCap",
    "GdipCreateSolidFill",
    "GdipDeleteBrush",
    "GdipCreateMetafileFromFile",
    "GdipCreateMetafileFromStream",
    "GdipDrawImage",
    "GdipDrawImageRectI",
    "GdipDrawImageRectRectI",
    "GdipDisposeImage",
    "GdipGetImageGraphicsContext",
    "GdipCreateMatrix",
    "GdipCreateMatrix2",
    "GdipCreateMatrix3",
    "GdipCreateMatrix3I",
    "GdipDeleteMatrix",
    "GdipCloneMatrix",
    "GdipGetMatrixElements",
    "GdipSetMatrixElements",
    "GdipMultiplyMatrix",
    "GdipScaleMatrix",
    "GdipRotateMatrix",
    "GdipTranslateMatrix",
    "GdipShearMatrix",
    "GdipInvertMatrix",
    "GdipIsMatrixEqual",
    "GdipTransformMatrixPoints",
    "GdipTransformMatrixPointsI",
    "GdipVectorTransformMatrixPoints",
    "GdipVectorTransformMatrixPointsI",
    "GdipIsMatrixInvertible",
    "GdipIsMatrixIdentity",
    "GdipCreateBitmapFromScan0",
    "GdipBitmapLockBits",
    "GdipBitmapUnlockBits",
};

// Goes through void* because the looked-up pointer has another function type. A missing name gives
// null, and T must match the real signature, since nothing checks it.
template <class T> T Resolve(HMODULE module, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

TEST(FlatApiTest, EveryLookedUpFunctionResolvesInTheLoadedLibrary)
{
    HMODULE module = LoadGdiplus();
    ASSERT_NE(nullptr, module);
    // Pins the length of the list, so that a name dropped by accident does not pass unnoticed.
    EXPECT_EQ(51u, std::size(kLookedUp));
    for (const char* name : kLookedUp)
        EXPECT_NE(nullptr, reinterpret_cast<void*>(GetProcAddress(module, name))) << name;
    FreeLibrary(module);
}

TEST(FlatApiTest, StartupThroughTheLoadedLibraryAndAMatrixCall)
{
    HMODULE module = LoadGdiplus();
    ASSERT_NE(nullptr, module);
    using Startup = Status(WINAPI*)(ULONG_PTR*, const GdiplusStartupInput*, GdiplusStartupOutput*);
    using Shutdown = void(WINAPI*)(ULONG_PTR);
    using Create2 = GpStatus(WINAPI*)(REAL, REAL, REAL, REAL, REAL, REAL, GpMatrix**);
    using Points = GpStatus(WINAPI*)(GpMatrix*, PointF*, INT);
    using Delete = GpStatus(WINAPI*)(GpMatrix*);
    // These pointers lead into the loaded module and are valid only until FreeLibrary.
    auto startup = Resolve<Startup>(module, "GdiplusStartup");
    auto shutdown = Resolve<Shutdown>(module, "GdiplusShutdown");
    auto create = Resolve<Create2>(module, "GdipCreateMatrix2");
    auto transform = Resolve<Points>(module, "GdipTransformMatrixPoints");
    auto remove = Resolve<Delete>(module, "GdipDeleteMatrix");
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(Ok, startup(&token, &input, nullptr));
    GpMatrix* matrix = nullptr;
    // Scales by 2 and 3, then moves by 10 and 20, so the point 1, 1 goes to 1 * 2 + 10 = 12 and 1
    // * 3 + 20 = 23.
    ASSERT_EQ(Ok, create(2, 0, 0, 3, 10, 20, &matrix));
    PointF p(1, 1);
    EXPECT_EQ(Ok, transform(matrix, &p, 1));
    EXPECT_FLOAT_EQ(12, p.X);
    EXPECT_FLOAT_EQ(23, p.Y);
    // Taken down in reverse order: the matrix, then GDI+, then the library that holds the code of
    // both calls.
    EXPECT_EQ(Ok, remove(matrix));
    shutdown(token);
    FreeLibrary(module);
}

TEST(FlatApiTest, StartupRefusesAnUnknownVersion)
{
    GdiplusStartupInput input;
    input.GdiplusVersion = 7;
    ULONG_PTR token = 0;
    EXPECT_EQ(UnsupportedGdiplusVersion, GdiplusStartup(&token, &input, nullptr));
    // The input still asks for version 7, so this also shows that a null token is reported ahead
    // of the version.
    EXPECT_EQ(InvalidParameter, GdiplusStartup(nullptr, &input, nullptr));
}

TEST(FlatApiTest, NullObjectsAreInvalidParametersNotCrashes)
{
    EXPECT_EQ(InvalidParameter, DllExports::GdipDeleteGraphics(nullptr));
    EXPECT_EQ(InvalidParameter, DllExports::GdipDrawLine(nullptr, nullptr, 0, 0, 1, 1));
    EXPECT_EQ(InvalidParameter, DllExports::GdipDisposeImage(nullptr));
    EXPECT_EQ(InvalidParameter, DllExports::GdipCreateMatrix(nullptr));
    EXPECT_EQ(InvalidParameter,
              DllExports::GdipBitmapLockBits(nullptr, nullptr, 1, PixelFormat32bppARGB, nullptr));
    // Set to null beforehand, so the last check shows that a failed creation hands out no object.
    GpGraphics* graphics = nullptr;
    EXPECT_NE(Ok, DllExports::GdipCreateFromHDC(nullptr, &graphics));
    EXPECT_EQ(nullptr, graphics);
}

} // namespace
