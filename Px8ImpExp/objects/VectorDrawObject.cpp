/*
 * Draws a vector picture from an EMF+ or an EMF file into the object's rectangle, turned about a
 * movable centre. DrawPlug chooses the form: EMF+ through GDI+ with a matrix, an unturned EMF
 * played directly, or a turned EMF by way of a temporary colour-keyed surface. When the object has
 * a surface of its own, RenderPlugSurface steers the base class's call to DrawPlug into
 * RenderOwnSurface, which fills either a keyed surface or one with an alpha channel. InsideObj
 * later reads those pixels for hit tests. The surface has the size of the turned bounds, so the
 * rotation setters discard it.
 */
#include "VectorDrawObject.h"

#include "GradientEmfPlayer.h"

#include <Inkwell/BitmapEx.h>
#include <Inkwell/GdiPlusDll.h>
#include <Inkwell/GraphicsEx.h>
#include <Inkwell/MatrixEx.h>
#include <Inkwell/MetafileEx.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/Surface.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Vault/Storage.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Pi / 180, so 90 degrees give about 1.5708. It serves DrawRotated and GetRotatedRectBounds;
// GDI+'s RotateAt takes degrees and gets m_rotate as it is.
constexpr double kVectorDegreesToRadians = 0.01745329252;
// The drawing's coordinates pass unscaled into the transform; what lies outside this square
// is not drawn.
constexpr INT kVectorSquare = 1000;

// Converts an ANSI path to the wide form GDI+ expects. The length -1 makes the count include the
// terminator, so "abc" needs 4 elements. If the conversion fails, the result is a single zero, an
// empty string, and data() still points at a valid terminated text.
std::vector<WCHAR> VectorWidePath(const CStringEx& path)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::vector<WCHAR> wide(static_cast<size_t>(std::max(length, 1)), 0);
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    return wide;
}

void VectorDrawMetafile(Inkwell::GraphicsEx& graphics, Inkwell::MetafileEx& metafile,
                        Inkwell::MatrixEx& matrix)
{
    // Appending applies the matrix after whatever transform the graphics already has.
    graphics.MultiplyTransform(&matrix, Gdiplus::MatrixOrderAppend);
    // Source and destination are the same square, so one unit of the file is one unit before the
    // transform and all scaling is left to the matrix.
    graphics.DrawImage(
        &metafile,
        Gdiplus::Rect(-kVectorSquare, -kVectorSquare, 2 * kVectorSquare, 2 * kVectorSquare),
        -kVectorSquare, -kVectorSquare, 2 * kVectorSquare, 2 * kVectorSquare, Gdiplus::UnitPixel);
}

} // namespace

void CVectorDrawObject::FinalRelease()
{
    CLayoutObject::Destroy();
}

// Ties the alpha channel to GDI+, which RenderOwnSurface needs to produce per-pixel alpha.
BOOL CVectorDrawObject::NeedAlpha()
{
    return Inkwell::GetGdiPlusDll() != nullptr;
}

// A null argument becomes an empty path, which DrawPlug takes to mean that this form does not
// exist.
void CVectorDrawObject::SetPaths(const char* pszPath, const char* pszEmf, const char* pszEmfPlus,
                                 const char* pszSwf)
{
    m_path = pszPath ? pszPath : "";
    m_emfPath = pszEmf ? pszEmf : "";
    m_emfPlusPath = pszEmfPlus ? pszEmfPlus : "";
    m_swfPath = pszSwf ? pszSwf : "";
}

// The stored centre is an offset from the middle of the rectangle, so (0, 0) turns the drawing
// about its own middle. The division is in integers: edges 10 and 21 give 15.
POINT CVectorDrawObject::TurnCentre(const RECT& rect) const
{
    return {m_rotateCenter.x + (rect.left + rect.right) / 2,
            m_rotateCenter.y + (rect.top + rect.bottom) / 2};
}

// Builds the map from file coordinates to the target rectangle; each step is appended, so the
// order matters. With bounds (0,0)-(200,100), rectangle (10,20)-(110,70) and no rotation, the
// scale is 0.5 both ways and the file's corner (200,100) goes to (100,50) and then to (110,70).
// False means the matrix must not be used.
bool CVectorDrawObject::MakeEmfPlusMatrix(const RECT& rect, Inkwell::MatrixEx& matrix) const
{
    const double boundsWidth = static_cast<double>(m_bounds.right) - m_bounds.left;
    const double boundsHeight = static_cast<double>(m_bounds.bottom) - m_bounds.top;
    // Empty bounds would scale by infinity.
    if (boundsWidth == 0 || boundsHeight == 0)
        return false;
    const double width = rect.right - rect.left;
    const double height = rect.bottom - rect.top;
    matrix.Reset();
    // Brings the bounds' top-left to the origin first, so that scaling does not move it.
    matrix.Translate(static_cast<Gdiplus::REAL>(-m_bounds.left),
                     static_cast<Gdiplus::REAL>(-m_bounds.top), Gdiplus::MatrixOrderAppend);
    matrix.Scale(static_cast<Gdiplus::REAL>(width / boundsWidth),
                 static_cast<Gdiplus::REAL>(height / boundsHeight), Gdiplus::MatrixOrderAppend);
    // Turning comes after scaling, since turning first would skew the picture whenever the two
    // scales differ. The pivot is still relative to the rectangle's corner: width 100 and an
    // offset of 10 give x = 60, which the last translation, by a left edge of 200, takes to 260,
    // as TurnCentre gives for that rectangle.
    matrix.RotateAt(static_cast<Gdiplus::REAL>(m_rotate),
                    Gdiplus::PointF(static_cast<Gdiplus::REAL>(width * 0.5 + m_rotateCenter.x),
                                    static_cast<Gdiplus::REAL>(height * 0.5 + m_rotateCenter.y)),
                    Gdiplus::MatrixOrderAppend);
    matrix.Translate(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                     Gdiplus::MatrixOrderAppend);
    return matrix.GetLastStatus() == Gdiplus::Ok;
}

// Takes a point of the EMF+ file to where DrawEmfPlus would draw it, using the same matrix. With
// the bounds and rectangle of the example at MakeEmfPlusMatrix, (100,50) becomes (60,45). On
// failure x and y keep their values. The calculation runs in single precision.
bool CVectorDrawObject::MapEmfPlusPoint(const RECT& rect, double& x, double& y) const
{
    Inkwell::MatrixEx matrix;
    if (!MakeEmfPlusMatrix(rect, matrix))
        return false;
    Gdiplus::PointF point(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
    if (matrix.TransformPoints(&point) != Gdiplus::Ok)
        return false;
    x = point.X;
    y = point.Y;
    return true;
}

void CVectorDrawObject::DrawEmfPlus(HDC hdc, const RECT& rect)
{
    Inkwell::MatrixEx matrix;
    if (!MakeEmfPlusMatrix(rect, matrix))
        return;
    const std::vector<WCHAR> path = VectorWidePath(m_emfPlusPath);
    Inkwell::MetafileEx metafile(path.data());
    if (!metafile.GetNativeImage())
        return;
    Inkwell::GraphicsEx graphics(hdc);
    VectorDrawMetafile(graphics, metafile, matrix);
}

// Draws a turned EMF in two steps: the file is played upright into a temporary surface of the
// rectangle's size, and that surface is then drawn rotated onto the target. An empty rectangle or
// a failed surface draws nothing.
void CVectorDrawObject::DrawEmf(CAdvSurface* pSurface, const RECT& rect, const RECT* pClip,
                                CPx8View* pView)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    CAdvSurface* pTurned = pManager && width > 0 && height > 0
                               ? pManager->CreateAdvSurface(width, height, false)
                               : nullptr;
    if (!pTurned)
        return;
    // These values stand in when there is no view to give the keys.
    DWORD key = 0xFF00FF;
    DWORD nearKey = 0xFE00FE;
    if (pView)
        pView->GetColorKeys(key, nearKey);
    pTurned->SetColorKey(static_cast<int>(key));
    // Filling with the key first marks every pixel the metafile does not paint as background;
    // without it the whole rectangle would be copied.
    pTurned->Fill(nullptr, key, nullptr);
    if (HENHMETAFILE hEmf = GetEnhMetaFileA(m_emfPath.c_str())) {
        CSurfaceDC dc(pTurned, nullptr);
        if (dc.GetHDC())
            CGradientEmfPlayer::Play(dc.GetHDC(), hEmf, {0, 0, width, height});
        // The device context is given back before DrawRotated reads the surface.
        dc.Release();
        DeleteEnhMetaFile(hEmf);
    }
    pSurface->DrawRotated(&rect, m_rotate * kVectorDegreesToRadians, TurnCentre(rect), pTurned,
                          nullptr, pClip);
    // Balances CreateAdvSurface; the temporary surface lives for this one draw.
    pTurned->Release();
}

void CVectorDrawObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                                 CPx8View* pView, DRAWCONTEXT context)
{
    if (!pSurface)
        return;
    // Set by RenderPlugSurface. Clearing the flag before the call is essential: RenderOwnSurface
    // calls DrawPlug again with the same context for the keyed case, and with the flag still set
    // the two would call each other without end.
    if (m_bRenderingOwn && context == DRAW_PLUGSURFACE) {
        m_bRenderingOwn = false;
        RenderOwnSurface(pSurface, pView);
        return;
    }
    RECT rect = GetRect();
    if (pOffset)
        OffsetRect(&rect, pOffset->x, pOffset->y);
    CSurfaceDC dc(pSurface, pClip);
    HDC hdc = dc.GetHDC();
    if (!hdc)
        return;
    const int saved = SaveDC(hdc);
    // Without GDI+ an object that has both forms falls through to its EMF.
    if (!m_emfPlusPath.IsEmpty() && Inkwell::GetGdiPlusDll()) {
        // No fall-back to the EMF form: a missing EMF+ file draws nothing.
        DrawEmfPlus(hdc, rect);
        RestoreDC(hdc, saved);
        return;
    }
    // Whole turns count as upright: 0, 360 and -720 all leave a remainder of zero and need no
    // temporary surface, while 90 goes on to DrawEmf.
    if (!m_emfPath.IsEmpty() && std::fmod(m_rotate, 360.0) == 0.0) {
        if (HENHMETAFILE hEmf = GetEnhMetaFileA(m_emfPath.c_str())) {
            CGradientEmfPlayer::Play(hdc, hEmf, rect);
            DeleteEnhMetaFile(hEmf);
        }
        RestoreDC(hdc, saved);
        return;
    }
    RestoreDC(hdc, saved);
    // DrawEmf draws onto pSurface itself, so this device context must be released first.
    dc.Release();
    if (!m_emfPath.IsEmpty())
        DrawEmf(pSurface, rect, pClip, pView);
}

void CVectorDrawObject::RenderPlugSurface(CPx8View* pView)
{
    // The base hands the own surface to DrawPlug; the flag sends it on to RenderOwnSurface.
    m_bRenderingOwn = true;
    CLayoutObject::RenderPlugSurface(pView);
    m_bRenderingOwn = false;
}

// Fills the object's own surface, whose top-left corresponds to the corner of the turned bounds.
// Without an alpha channel it is filled with the view's key and painted through DrawPlug; with
// one, the EMF+ file is rendered to a bitmap whose colour and alpha are copied apart. Without a
// view the surface is left untouched.
void CVectorDrawObject::RenderOwnSurface(CAdvSurface* pSurface, CPx8View* pView)
{
    if (!pView)
        return;
    CAlphaChannel* pAlpha = pSurface->GetAlphaChannel();
    if (!pAlpha) {
        DWORD key = 0xFF00FF;
        DWORD nearKey = 0xFE00FE;
        pView->GetColorKeys(key, nearKey);
        pSurface->Fill(nullptr, key, nullptr);
        pSurface->SetColorKey(static_cast<int>(key));
        // The surface covers the turned bounds, so a turned drawing starts at their corner.
        const RECT bounds = GetObjectSurfaceRectPlug();
        // Moves page coordinates to surface coordinates. A 100 by 50 rectangle at (200,100) turned
        // by 90 degrees covers about (225,75)-(275,175), so the offset is (-225,-75) and the
        // upright rectangle starts at (-25,25), partly outside the surface until it is turned.
        const POINT offset = {-bounds.left, -bounds.top};
        DrawPlug(pSurface, &offset, nullptr, pView, DRAW_PLUGSURFACE);
        return;
    }
    // Only the EMF+ form is drawn with an alpha channel.
    const RECT bounds = GetObjectSurfaceRectPlug();
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // Clearing colour and alpha before the checks below means that each early return leaves an
    // empty, fully transparent surface instead of old pixels.
    pSurface->Fill(nullptr, 0, nullptr);
    pAlpha->Fill(nullptr, 0);
    Inkwell::MatrixEx matrix;
    RECT rect = GetRect();
    OffsetRect(&rect, -bounds.left, -bounds.top);
    if (m_emfPlusPath.IsEmpty() || width <= 0 || height <= 0 || !MakeEmfPlusMatrix(rect, matrix))
        return;
    const std::vector<WCHAR> path = VectorWidePath(m_emfPlusPath);
    Inkwell::MetafileEx metafile(path.data());
    if (!metafile.GetNativeImage())
        return;
    Inkwell::BitmapEx bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner block ends the graphics object before LockBits, so that drawing is finished
        // when the pixels are read.
        Inkwell::GraphicsEx graphics(&bitmap);
        VectorDrawMetafile(graphics, metafile, matrix);
    }
    const Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (bitmap.LockBits(&whole, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data)
        != Gdiplus::Ok)
        return;
    CSurface* pColour = pSurface->GetSurface();
    BYTE* pColourBits = pColour ? pColour->Lock() : nullptr;
    BYTE* pAlphaBits = pAlpha->Lock();
    if (pColourBits && pAlphaBits) {
        // The bitmap and the colour surface may differ in size; copying the smaller extent keeps
        // the copy within both.
        const int rows = std::min<int>(height, pColour->GetHeight());
        const int columns = std::min<int>(width, pColour->GetWidth());
        for (int y = 0; y < rows; ++y) {
            // The bitmap, the colour surface and the alpha channel each have their own row pitch,
            // so every row start is computed separately.
            const BYTE* source = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
            BYTE* colour = pColourBits + y * pColour->GetPitch();
            BYTE* alpha = pAlphaBits + y * pAlpha->GetPitch();
            // Both sides are taken as four bytes per pixel. Format32bppARGB lies in memory as
            // blue, green, red, alpha, hence the + 3 below: the alpha of pixel 2 is byte 11.
            std::memcpy(colour, source, static_cast<size_t>(columns) * 4);
            for (int x = 0; x < columns; ++x)
                alpha[x] = source[x * 4 + 3];
        }
    }
    // Each lock is undone only if it succeeded, as one may have failed while the other did not.
    if (pAlphaBits)
        pAlpha->Unlock();
    if (pColourBits)
        pColour->Unlock();
    bitmap.UnlockBits(&data);
}

// The bounds of the rectangle after turning, about the same centre that DrawEmf uses, so that the
// surface has room for the corners that swing outside the upright rectangle.
RECT CVectorDrawObject::GetObjectSurfaceRectPlug()
{
    const RECT& rect = GetRect();
    return GetRotatedRectBounds({rect.left, rect.top}, {rect.right, rect.bottom},
                                m_rotate * kVectorDegreesToRadians, TurnCentre(rect));
}

// Tests the drawn pixel and not just the rectangle, so a click on an empty part of the picture
// passes through. The rectangle check comes first and avoids fetching the surface for distant
// points.
BOOL CVectorDrawObject::InsideObj(POINT point)
{
    const RECT rect = GetObjectSurfaceRect();
    if (!PtInRect(&rect, point))
        return FALSE;
    CAdvSurface* pSurface = GetObjectSurface(GetPage() ? GetWindow() : nullptr);
    if (!pSurface)
        return FALSE;
    const int x = point.x - rect.left;
    const int y = point.y - rect.top;
    BOOL bInside = FALSE;
    // The surface may be smaller than the rectangle, so the indices are checked before any pixel
    // is read.
    if (x >= 0 && y >= 0 && x < pSurface->GetWidth() && y < pSurface->GetHeight()) {
        if (!pSurface->HasColorKey()) {
            CAlphaChannel* pAlpha = pSurface->GetAlphaChannel();
            const BYTE* pBits = pAlpha ? pAlpha->Lock() : nullptr;
            // Any alpha above zero counts as a hit, even a faint edge. With no alpha channel the
            // whole surface counts; a failed lock counts as a miss.
            bInside = !pAlpha || (pBits && pBits[y * pAlpha->GetPitch() + x] != 0);
            if (pBits)
                pAlpha->Unlock();
        } else if (CSurface* pColour = pSurface->GetSurface()) {
            if (const BYTE* pBits = pColour->Lock()) {
                DWORD pixel = 0;
                // Copies the pixel's four bytes instead of casting the pointer; the mask then
                // drops the top byte so that only the colour is compared.
                std::memcpy(&pixel, pBits + y * pColour->GetPitch() + x * 4, 4);
                bInside = (pixel & 0xFFFFFF) != 0xFF00FF;
                pColour->Unlock();
            }
        }
    }
    // Pairs with GetObjectSurface and has to be reached on every path after it succeeds, which is
    // why the tests above set bInside instead of returning.
    ReleaseObjectSurface(pSurface, 0);
    return bInside;
}

// The adjusted paths replace the stored ones, so drawing, get_Path and Save use them from here on.
// The base class prepares first; its result does not affect the answer.
BOOL CVectorDrawObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    for (CStringEx* pPath : {&m_path, &m_emfPath, &m_emfPlusPath, &m_swfPath})
        *pPath = AdjustPath(pPath->c_str());
    return 1;
}

// The names are the storage format and must match those in Load; m_bounds goes under
// "boundsInEmfPlusFile".
bool CVectorDrawObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Path", m_path.c_str());
    pStorage->Save("EmfPath", m_emfPath.c_str());
    pStorage->Save("EmfPlusPath", m_emfPlusPath.c_str());
    pStorage->Save("SwfPath", m_swfPath.c_str());
    pStorage->Save("Rotate", m_rotate);
    pStorage->Save("RotateCenter", m_rotateCenter);
    pStorage->Save("boundsInEmfPlusFile", m_bounds);
    return true;
}

bool CVectorDrawObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    const std::pair<const char*, CStringEx*> paths[] = {{"Path", &m_path},
                                                        {"EmfPath", &m_emfPath},
                                                        {"EmfPlusPath", &m_emfPlusPath},
                                                        {"SwfPath", &m_swfPath}};
    // A path missing from the storage keeps its present value, since the assignment depends on a
    // successful load.
    for (const auto& [pszName, pPath] : paths) {
        CString value;
        if (pStorage->Load(pszName, value))
            *pPath = value.GetString();
    }
    pStorage->Load("Rotate", m_rotate);
    pStorage->Load("RotateCenter", m_rotateCenter);
    pStorage->Load("boundsInEmfPlusFile", m_bounds);
    return true;
}

// Called by the setters that change the rotation or its centre: a 100 by 50 picture turned from 0
// to 90 degrees needs a 50 by 100 surface, so the old one cannot be reused.
void CVectorDrawObject::DropSurfaces()
{
    DestroyObjectSurface();
    // The own surface too, when no composed one was made over it: it has the turned size.
    DestroyObjectSurfacePlug();
}

// Hands out a newly allocated string, which the caller frees under the usual COM rule.
HRESULT CVectorDrawObject::get_Path(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_path.AllocSysString();
    return S_OK;
}

HRESULT CVectorDrawObject::put_Path(BSTR value)
{
    StartChangeProperties(nullptr);
    m_path.SetBSTR(value);
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CVectorDrawObject::get_Rotate(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotate;
    return S_OK;
}

// Takes degrees and stores them without reducing them to one turn; DrawPlug does that itself when
// it tests for an upright picture. The surfaces go before EndChangeProperties, so nothing that
// follows the end of the change meets one of the old size.
HRESULT CVectorDrawObject::put_Rotate(double value)
{
    StartChangeProperties(nullptr);
    m_rotate = value;
    DropSurfaces();
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CVectorDrawObject::get_RotateCenterX(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotateCenter.x;
    return S_OK;
}

HRESULT CVectorDrawObject::put_RotateCenterX(LONG value)
{
    StartChangeProperties(nullptr);
    m_rotateCenter.x = value;
    DropSurfaces();
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CVectorDrawObject::get_RotateCenterY(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotateCenter.y;
    return S_OK;
}

HRESULT CVectorDrawObject::put_RotateCenterY(LONG value)
{
    StartChangeProperties(nullptr);
    m_rotateCenter.y = value;
    DropSurfaces();
    EndChangeProperties(nullptr);
    return S_OK;
}
