/*
 * Declares the C-callable GDI+ interface: opaque object types, the MetafileHeader a caller reads
 * metafile facts from, and the exported functions. A caller starts the library with
 * GdiplusStartup, keeps its token, works through object pointers and ends with GdiplusShutdown.
 * Nearly every call reports success or failure in its status result and delivers its real answer
 * through a pointer argument, which is usually last. Objects come from a create, clone or load
 * call and go back through the matching delete or dispose call. Drawing brings them together: a
 * graphics object receives pens, brushes, paths, images and fonts, and holds the transform, clip
 * and quality settings that apply to them.
 */
#pragma once

#include <gdiplus_export.h>

// The flat GDI+ functions, exported by name from libgdiplus.so ("gdiplus.dll").

#include <gdiplustypes.h>
#include <objidl.h>
#include <wingdi.h>

namespace Gdiplus {

// These types are declared without bodies, so code that has just this header can pass pointers
// around but cannot create an object, take its size or reach its members. Their layout can
// therefore change without rebuilding callers, as long as the exported functions keep their
// signatures.
class GpGraphics;
class GpPen;
class GpBrush;
// The five concrete brush types, from here to GpPathGradient, are created by their own functions
// but cloned and deleted as GpBrush. With incomplete types the compiler knows no relation between
// them and GpBrush, so a caller using just these declarations must cast the pointer explicitly.
class GpSolidFill;
class GpHatch;
class GpTexture;
class GpLineGradient;
class GpPathGradient;
class GpPath;
class GpPathIterator;
class GpRegion;
class GpMatrix;
class GpFont;
class GpFontFamily;
class GpFontCollection;
class GpStringFormat;
class GpImage;
// Bitmaps and metafiles go to the GpImage functions for size, format, saving and disposal, so
// GdipDisposeImage ends their life as well. As with brushes, the conversion to GpImage needs an
// explicit cast where the full classes are not visible.
class GpBitmap;
class GpMetafile;
class GpCachedBitmap;
class GpImageAttributes;
class GpCustomLineCap;
// Created by its own function, then used as a GpCustomLineCap: that is the type which the pen's
// custom cap setters and GdipDeleteCustomLineCap accept.
class GpAdjustableArrowCap;

/// What a metafile says of itself: its kind, resolution and bounds (pixels of its device), and
/// the Windows header it starts with.
class MetafileHeader
{
public:
    // Decides which member of the union below is meaningful and drives the Is... tests. Whoever
    // fills the structure must set it together with the matching header, or the accessors hand out
    // the wrong bytes. The field order and sizes here are shared with callers in other modules, so
    // they must stay as they are.
    MetafileType Type;
    // Size of the metafile in bytes, returned by GetMetafileSize; it is not the size of this
    // structure.
    UINT Size;
    UINT Version;
    // A bit field that concerns metafiles holding EMF+ records. It has no accessor, so callers
    // read the public member directly.
    UINT EmfPlusFlags;
    REAL DpiX;
    REAL DpiY;
    // X and Y are the upper left corner of the bounds and may be negative; Width and Height are
    // extents, not the lower right corner. GetBounds copies the four values together.
    INT X;
    INT Y;
    INT Width;
    INT Height;
    // Both headers occupy the same storage, so just one holds valid data at a time, chosen by
    // Type. Reading the other member directly gives the first header's bytes under the wrong field
    // names; GetWmfHeader and GetEmfHeader check Type first and avoid that.
    union {
        METAHEADER WmfHeader;
        ENHMETAHEADER EmfHeader;
    };
    // This and the two logical resolutions below describe the EMF+ part of a metafile. The logical
    // values are separate from DpiX and DpiY, so one pair must not be substituted for the other.
    INT EmfPlusHeaderSize;
    INT LogicalDpiX;
    INT LogicalDpiY;

    MetafileType GetType() const { return Type; }
    UINT GetMetafileSize() const { return Size; }
    UINT GetVersion() const { return Version; }
    REAL GetDpiX() const { return DpiX; }
    REAL GetDpiY() const { return DpiY; }
    // Copies the stored bounds into the caller's rectangle, which must not be null because nothing
    // checks it. The form is origin plus extent: X = -10 with Width = 50 describes a picture whose
    // right edge is at 40.
    void GetBounds(Rect* rect) const
    {
        rect->X = X;
        rect->Y = Y;
        rect->Width = Width;
        rect->Height = Height;
    }
    // Accepts both Windows metafile kinds, with or without the placeable header, since both carry
    // a METAHEADER. IsWmfPlaceable is the narrower test, so a placeable file answers TRUE to both.
    BOOL IsWmf() const { return Type == MetafileTypeWmf || Type == MetafileTypeWmfPlaceable; }
    BOOL IsWmfPlaceable() const { return Type == MetafileTypeWmfPlaceable; }
    // True for a plain EMF alone. A file with EMF+ records answers FALSE here even though it also
    // starts with an ENHMETAHEADER; use IsEmfOrEmfPlus when that header is what matters.
    BOOL IsEmf() const { return Type == MetafileTypeEmf; }
    // Relies on the numeric order of MetafileType, in which the invalid and WMF kinds come before
    // MetafileTypeEmf and the EMF+ kinds after it. A new enumerator placed above that value would
    // be taken for an EMF here and would make GetEmfHeader return the union.
    BOOL IsEmfOrEmfPlus() const { return Type >= MetafileTypeEmf; }
    // Uses the same ordering as IsEmfOrEmfPlus: EMF+ only is the lower bound and the dual kind
    // lies above it. A dual file holds both EMF and EMF+ records, so it counts as EMF+ here.
    BOOL IsEmfPlus() const { return Type >= MetafileTypeEmfPlusOnly; }
    // Returns null unless Type is one of the two WMF kinds, so callers must test the result. The
    // pointer leads into this object and is valid only as long as the MetafileHeader itself;
    // refilling the object changes what it shows.
    const METAHEADER* GetWmfHeader() const { return IsWmf() ? &WmfHeader : nullptr; }
    // The counterpart for the other union member: non-null for plain EMF, EMF+ only and dual
    // files, null for WMF and invalid ones. For example, with Type equal to
    // MetafileTypeEmfPlusDual this returns the header while GetWmfHeader returns null.
    const ENHMETAHEADER* GetEmfHeader() const { return IsEmfOrEmfPlus() ? &EmfHeader : nullptr; }
};

namespace DllExports {
extern "C" {

// Start-up and memory.
GDIPLUS_EXPORT Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                            GdiplusStartupOutput* output);
// Takes the token by value, as GdiplusStartup wrote it, so the caller has to keep that value for
// the whole session. Objects should be deleted before this call, since the delete functions belong
// to the library that is being shut down. There is no status to check.
GDIPLUS_EXPORT void WINAPI GdiplusShutdown(ULONG_PTR token);
// Returns a raw block, or null when memory cannot be had, instead of a status. The size is in
// bytes, and the block must go back through GdipFree rather than free or delete, because caller
// and library may use different heaps.
GDIPLUS_EXPORT void* WINAPI GdipAlloc(size_t size);
GDIPLUS_EXPORT void WINAPI GdipFree(void* ptr);

// Graphics.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
// Adds a device handle to the HDC form. These functions have C linkage, which allows no
// overloading, so variants carry suffixes such as 2 or I; renaming one breaks callers that look it
// up by name.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateFromHDC2(HDC hdc, HANDLE hDevice, GpGraphics** graphics);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics);
// Gives a graphics object that draws into the image instead of a window or device. The image must
// outlive that graphics object. For a metafile opened for recording, the drawing calls made on it
// become records, and deleting the graphics object completes the recording.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
// Lends the graphics object's device context for direct GDI drawing. Until GdipReleaseDC is called
// with the same handle, the graphics object is busy and other calls on it fail, so the two must be
// paired on every path, error paths included.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetDC(GpGraphics* graphics, HDC* hdc);
GDIPLUS_EXPORT GpStatus WINAPI GdipReleaseDC(GpGraphics* graphics, HDC hdc);
// The intention arrives as a plain INT rather than an enumeration. It chooses between just
// starting the pending drawing and also waiting for it to finish; the second matters before
// reading the target's pixels by other means.
GDIPLUS_EXPORT GpStatus WINAPI GdipFlush(GpGraphics* graphics, INT intention);
// The quality settings from here to the pixel offset mode are state of the graphics object: they
// affect later drawing, not what has already been drawn. A helper that changes one should read it
// first and put it back, or bracket its work with GdipSaveGraphics and GdipRestoreGraphics.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
// Controls text separately from GdipSetSmoothingMode, which governs lines, curves and the edges of
// filled areas. Changing one leaves the other as it was.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics* graphics,
                                                        TextRenderingHint mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetTextRenderingHint(GpGraphics* graphics,
                                                        TextRenderingHint* mode);
// Chooses how pixels are computed when an image is drawn at a size other than its own. It has no
// bearing on shapes or text, unlike the smoothing mode.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetInterpolationMode(GpGraphics* graphics,
                                                        InterpolationMode mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetInterpolationMode(GpGraphics* graphics,
                                                        InterpolationMode* mode);
// Source-over blends a colour with what is beneath it by its alpha, while source-copy overwrites
// the destination, alpha included. Half transparent red over opaque white gives opaque pink in the
// first mode and leaves a half transparent red pixel in the second.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetCompositingQuality(GpGraphics* graphics,
                                                         CompositingQuality quality);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetCompositingQuality(GpGraphics* graphics,
                                                         CompositingQuality* quality);
// Shifts the pixel grid by half a pixel in some modes, which moves the antialiased edges of shapes
// and the sampling of scaled images. Code that expects exact pixel edges depends on this setting.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode);
// The page unit and page scale turn page coordinates into device pixels after the world transform
// has been applied. At 96 dpi with inches as unit and scale 1, one unit covers 96 pixels; with
// scale 0.5 it covers 48.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPageScale(GpGraphics* graphics, REAL scale);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPageScale(GpGraphics* graphics, REAL* scale);
// Resolution in dots per inch of the target being drawn on, not of an image drawn there. Physical
// page units such as inches or points are converted with it; the vertical value is asked for
// separately.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetDpiX(GpGraphics* graphics, REAL* dpi);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetDpiY(GpGraphics* graphics, REAL* dpi);
// Replaces the whole world transform, whereas the multiply, translate, scale and rotate functions
// below combine with the present one. The getter fills a matrix the caller has already created; it
// does not hand back a new object.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipResetWorldTransform(GpGraphics* graphics);
// The order decides whether the new matrix acts before or after the existing transform. With a
// world scale of 2, a prepended translation of 10 is itself scaled and moves the drawing by 20; an
// appended one moves it by 10.
GDIPLUS_EXPORT GpStatus WINAPI GdipMultiplyWorldTransform(GpGraphics* graphics,
                                                          const GpMatrix* matrix,
                                                          MatrixOrder order);
GDIPLUS_EXPORT GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy,
                                                           MatrixOrder order);
GDIPLUS_EXPORT GpStatus WINAPI GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy,
                                                       MatrixOrder order);
// The angle is in degrees, not radians, and positive values turn clockwise because the y axis
// points down. Rotation is about the origin; turning around another point takes a translation
// before and after it.
GDIPLUS_EXPORT GpStatus WINAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle,
                                                        MatrixOrder order);
// Takes the clip from a second graphics object and combines it with the clip of the first, which
// is the one that changes. The mode applies to the clip setters below in the same way: replace,
// intersect, union and so on, with the present clip as the left operand.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* srcgraphics,
                                                   CombineMode mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width,
                                               REAL height, CombineMode mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width,
                                                INT height, CombineMode mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetClipPath(GpGraphics* graphics, GpPath* path,
                                               CombineMode mode);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetClipRegion(GpGraphics* graphics, GpRegion* region,
                                                 CombineMode mode);
// Takes a GDI region handle, which is measured in device units, unlike the world coordinates of
// the other clip setters. World and page transforms therefore do not move or scale it.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetClipHrgn(GpGraphics* graphics, HRGN hRgn, CombineMode mode);
// Makes the clip infinite again, so drawing is limited just by the target itself. This is
// different from an empty clip, with which nothing is drawn.
GDIPLUS_EXPORT GpStatus WINAPI GdipResetClip(GpGraphics* graphics);
// Moves the existing clip by an offset instead of replacing it. An infinite clip stays infinite,
// since it has no edge to move.
GDIPLUS_EXPORT GpStatus WINAPI GdipTranslateClip(GpGraphics* graphics, REAL dx, REAL dy);
GDIPLUS_EXPORT GpStatus WINAPI GdipTranslateClipI(GpGraphics* graphics, INT dx, INT dy);
// Writes the clip into a region that the caller created beforehand and still has to delete. The
// bounds functions below reduce it to one enclosing rectangle, which loses holes and slanted
// edges.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetClip(GpGraphics* graphics, GpRegion* region);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetClipBounds(GpGraphics* graphics, RectF* rect);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetClipBoundsI(GpGraphics* graphics, Rect* rect);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsClipEmpty(GpGraphics* graphics, BOOL* result);
// Unlike GdipGetClipBounds, this also takes the limits of the target into account, so it yields a
// finite area even when the clip is infinite. Use it to decide what is worth drawing.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetVisibleClipBounds(GpGraphics* graphics, RectF* rect);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetVisibleClipBoundsI(GpGraphics* graphics, Rect* rect);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsVisiblePoint(GpGraphics* graphics, REAL x, REAL y,
                                                  BOOL* result);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width,
                                                 REAL height, BOOL* result);
// Stores the settings, transform and clip and returns a token for them. Tokens nest: after saves A
// and B, restoring A also drops B, so B can no longer be restored. Restore in reverse order, with
// the token passed by value.
GDIPLUS_EXPORT GpStatus WINAPI GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state);
GDIPLUS_EXPORT GpStatus WINAPI GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state);
// Converts the points in place, so the input values are overwritten. The destination space comes
// before the source space; since both are plain INT, the compiler will not notice if they are
// swapped. The spaces are world, page and device.
GDIPLUS_EXPORT GpStatus WINAPI GdipTransformPoints(GpGraphics* graphics, INT destSpace,
                                                   INT srcSpace, PointF* points, INT count);
// Fills the area inside the clip with one colour, replacing what is there rather than blending. A
// transparent colour therefore erases a bitmap with alpha, while a transparent brush in
// GdipFillRectangle would leave it unchanged.
GDIPLUS_EXPORT GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1,
                                            REAL x2, REAL y2);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1,
                                             INT x2, INT y2);
// Joins successive points, so count is the number of points, not of lines: four points give three
// segments. The figure stays open; GdipDrawPolygon adds the line from the last point to the first.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawLines(GpGraphics* graphics, GpPen* pen, const PointF* points,
                                             INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const Point* points,
                                              INT count);
// The rectangle bounds the full ellipse of which the arc is a part. Angles are in degrees,
// clockwise from the positive x axis, and the second one is a sweep, not an end: start 30 with
// sweep 60 ends at 90. The pie functions add the two radii.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y,
                                           REAL width, REAL height, REAL startAngle,
                                           REAL sweepAngle);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y,
                                            INT width, INT height, REAL startAngle,
                                            REAL sweepAngle);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1,
                                              REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1,
                                               INT x2, INT y2, INT x3, INT y3, INT x4, INT y4);
// Joined curves share their end points: the first takes four points and each later one three more.
// The count must therefore be one more than a multiple of three, such as 4, 7 or 10; seven points
// make two curves.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawBeziers(GpGraphics* graphics, GpPen* pen,
                                               const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen,
                                                const Point* points, INT count);
// The outline is centred on the given edges with the usual pen alignment, so a pen of width 1
// reaches x + width, one pixel further than GdipFillRectangle with the same numbers.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y,
                                                 REAL width, REAL height);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y,
                                                  INT width, INT height);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawRectangles(GpGraphics* graphics, GpPen* pen,
                                                  const RectF* rects, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawRectanglesI(GpGraphics* graphics, GpPen* pen,
                                                   const Rect* rects, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y,
                                               REAL width, REAL height);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y,
                                                INT width, INT height);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y,
                                           REAL width, REAL height, REAL startAngle,
                                           REAL sweepAngle);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y,
                                            INT width, INT height, REAL startAngle,
                                            REAL sweepAngle);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawPolygon(GpGraphics* graphics, GpPen* pen,
                                               const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen,
                                                const Point* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
// Draws a smooth curve that passes through the points, unlike a Bezier, whose control points it
// does not touch. This form uses the default tension; GdipDrawCurve2 takes it as an argument, with
// 0 giving straight segments and larger values rounder bends.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const PointF* points,
                                             INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const Point* points,
                                              INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawCurve2(GpGraphics* graphics, GpPen* pen,
                                              const PointF* points, INT count, REAL tension);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen,
                                               const Point* points, INT count, REAL tension);
// Closes the curve from the last point back to the first with a smooth bend, where closing an
// ordinary curve with a line would leave a corner.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen,
                                                   const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawClosedCurveI(GpGraphics* graphics, GpPen* pen,
                                                    const Point* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen,
                                                    const PointF* points, INT count, REAL tension);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen,
                                                     const Point* points, INT count, REAL tension);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x,
                                                 REAL y, REAL width, REAL height);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x,
                                                  INT y, INT width, INT height);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillRectangles(GpGraphics* graphics, GpBrush* brush,
                                                  const RectF* rects, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush,
                                                   const Rect* rects, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y,
                                               REAL width, REAL height);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y,
                                                INT width, INT height);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y,
                                           REAL width, REAL height, REAL startAngle,
                                           REAL sweepAngle);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y,
                                            INT width, INT height, REAL startAngle,
                                            REAL sweepAngle);
// The fill mode matters where the outline crosses itself. Alternate leaves areas enclosed an even
// number of times empty, such as the centre of a five-pointed star drawn in one stroke; winding
// fills that centre.
GDIPLUS_EXPORT GpStatus WINAPI GdipFillPolygon(GpGraphics* graphics, GpBrush* brush,
                                               const PointF* points, INT count,
                                               GpFillMode fillMode);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush,
                                                const Point* points, INT count,
                                                GpFillMode fillMode);
// Takes no fill mode, and so uses the alternate rule. Call GdipFillPolygon when overlapping parts
// should be filled by the winding rule.
GDIPLUS_EXPORT GpStatus WINAPI GdipFillPolygon2(GpGraphics* graphics, GpBrush* brush,
                                                const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillPolygon2I(GpGraphics* graphics, GpBrush* brush,
                                                 const Point* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush,
                                                   const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush,
                                                    const Point* points, INT count);
// Adds tension and fill mode to the simpler closed curve fill. An open curve has no fill function;
// build a path with GdipAddPathCurve and pass it to GdipFillPath.
GDIPLUS_EXPORT GpStatus WINAPI GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush,
                                                    const PointF* points, INT count, REAL tension,
                                                    GpFillMode fillMode);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillClosedCurve2I(GpGraphics* graphics, GpBrush* brush,
                                                     const Point* points, INT count, REAL tension,
                                                     GpFillMode fillMode);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
GDIPLUS_EXPORT GpStatus WINAPI GdipFillRegion(GpGraphics* graphics, GpBrush* brush,
                                              GpRegion* region);
// Without a size the image keeps its physical size, which depends on its resolution. An image 300
// pixels wide at 150 dpi is 2 inches wide and covers 192 pixels on a 96 dpi target. Use the
// rectangle form when an exact size is needed.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x,
                                                 REAL y, REAL width, REAL height);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x,
                                                  INT y, INT width, INT height);
// Maps the image onto a parallelogram given by three points: where its upper left, upper right and
// lower left corners go. The fourth corner follows from them. Count must be 3, even though it is
// an argument.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImagePoints(GpGraphics* graphics, GpImage* image,
                                                   const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image,
                                                    const Point* points, INT count);
// Draws a part of the image at its natural size; x and y are the destination, the src values the
// part to take. The source unit applies to the source rectangle and not to the destination.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x,
                                                      REAL y, REAL srcx, REAL srcy, REAL srcwidth,
                                                      REAL srcheight, GpUnit srcUnit);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, INT x,
                                                       INT y, INT srcx, INT srcy, INT srcwidth,
                                                       INT srcheight, GpUnit srcUnit);
// Scales the source rectangle to the destination rectangle: a 20 by 20 pixel source into 40 by 40
// doubles it. Image attributes recolour it on the way. The callback may be asked during the
// drawing whether to stop, with callbackData passed to it unchanged; both are optional.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image,
                                                     REAL dstx, REAL dsty, REAL dstwidth,
                                                     REAL dstheight, REAL srcx, REAL srcy,
                                                     REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                                                     const GpImageAttributes* imageAttributes,
                                                     DrawImageAbort callback, VOID* callbackData);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image,
                                                      INT dstx, INT dsty, INT dstwidth,
                                                      INT dstheight, INT srcx, INT srcy,
                                                      INT srcwidth, INT srcheight, GpUnit srcUnit,
                                                      const GpImageAttributes* imageAttributes,
                                                      DrawImageAbort callback, VOID* callbackData);
// Combines the three-point destination with a source rectangle, attributes and the abort callback.
// Note the argument order: the points and their count come before the source values, while
// attributes and callback stay at the end.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image,
                                                       const PointF* points, INT count, REAL srcx,
                                                       REAL srcy, REAL srcwidth, REAL srcheight,
                                                       GpUnit srcUnit,
                                                       const GpImageAttributes* imageAttributes,
                                                       DrawImageAbort callback, VOID* callbackData);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawImagePointsRectI(
    GpGraphics* graphics, GpImage* image, const Point* points, INT count, INT srcx, INT srcy,
    INT srcwidth, INT srcheight, GpUnit srcUnit, const GpImageAttributes* imageAttributes,
    DrawImageAbort callback, VOID* callbackData);
// Length counts UTF-16 units, and -1 means that the string ends with a zero. The layout rectangle
// wraps and clips the text; with zero width and height just its corner is used and lines are not
// wrapped. The string format is optional, the font and brush are not.
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length,
                                              const GpFont* font, const RectF* layoutRect,
                                              const GpStringFormat* stringFormat,
                                              const GpBrush* brush);
// Lays the text out as GdipDrawString would, so pass the same graphics, font, rectangle and format
// to both or the results will differ. When the layout rectangle is too small, codepointsFitted
// tells how much of the string found room, which helps split text over pages.
GDIPLUS_EXPORT GpStatus WINAPI GdipMeasureString(GpGraphics* graphics, const WCHAR* string,
                                                 INT length, const GpFont* font,
                                                 const RectF* layoutRect,
                                                 const GpStringFormat* stringFormat,
                                                 RectF* boundingBox, INT* codepointsFitted,
                                                 INT* linesFilled);
// Finds where the character ranges stored in the format end up on the target. Set the ranges first
// with GdipSetStringFormatMeasurableCharacterRanges, then create one region for each range; this
// call fills those regions and does not create them.
GDIPLUS_EXPORT GpStatus WINAPI GdipMeasureCharacterRanges(GpGraphics* graphics, const WCHAR* string,
                                                          INT length, const GpFont* font,
                                                          const RectF* layoutRect,
                                                          const GpStringFormat* stringFormat,
                                                          INT regionCount, GpRegion** regions);

// Pens and line caps.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
// Draws strokes with a brush, so a line can carry a gradient or texture. GdipCreatePen1 covers the
// single-colour case. The width is in the given unit, and with world units it grows with the
// transform: width 2 under a scale of 3 covers 6.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen);
GDIPLUS_EXPORT GpStatus WINAPI GdipClonePen(GpPen* pen, GpPen** clonepen);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeletePen(GpPen* pen);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenWidth(GpPen* pen, REAL width);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenWidth(GpPen* pen, REAL* width);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenUnit(GpPen* pen, GpUnit unit);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenUnit(GpPen* pen, GpUnit* unit);
// Makes the pen a solid one in this colour, replacing the brush it was drawn with before.
// GdipSetPenBrushFill is the general form of the same setting.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenColor(GpPen* pen, ARGB argb);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenColor(GpPen* pen, ARGB* argb);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
// The result has the base type, whatever kind of brush the pen holds. Ask GdipGetBrushType before
// casting it to a concrete type and calling that type's functions.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenBrushFill(GpPen* pen, GpBrush** brush);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashstyle);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, GpDashStyle* dashstyle);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenDashCap197819(GpPen* pen, DashCap dashCap);
// Measured in pen widths, like the lengths of the dash array, and tells how far into the pattern a
// line begins. With a width of 2, an offset of 1 skips 2 units.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenDashOffset(GpPen* pen, REAL offset);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenDashOffset(GpPen* pen, REAL* offset);
// The values alternate dash and gap, in multiples of the pen width: 3 and 1 with a pen of width 2
// give 6 units drawn and 2 left out. They must be positive. Setting an array makes the dash style
// custom.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenDashArray(GpPen* pen, const REAL* dash, INT count);
// First half of a two-step read: ask for the count, allocate that many REALs, then pass the buffer
// with the same count to GdipGetPenDashArray. Do not change the pattern in between, or the count
// no longer fits.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenDashCount(GpPen* pen, INT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenDashArray(GpPen* pen, REAL* dash, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenStartCap(GpPen* pen, GpLineCap startCap);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenStartCap(GpPen* pen, GpLineCap* startCap);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenEndCap(GpPen* pen, GpLineCap endCap);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenEndCap(GpPen* pen, GpLineCap* endCap);
// Sets the start cap, end cap and dash cap in one call, equal to the three separate setters. The
// number belongs to the exported name and must be kept for callers to find the function.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap,
                                                       GpLineCap endCap, DashCap dashCap);
// Replaces an ordinary start cap with a caller-defined shape; the pen then no longer uses the
// value from GdipSetPenStartCap. The cap object remains the caller's to delete with
// GdipDeleteCustomLineCap.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenLineJoin(GpPen* pen, GpLineJoin lineJoin);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenLineJoin(GpPen* pen, GpLineJoin* lineJoin);
// Bounds how far a sharp mitred corner may stick out, as a ratio to the pen width. Without a bound
// the tip would grow without end as the angle between the lines nears zero. It matters for mitre
// joins, not for round or bevel ones.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenMiterLimit(GpPen* pen, REAL miterLimit);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenMiterLimit(GpPen* pen, REAL* miterLimit);
// Takes a PenAlignment despite its name: centred puts half of the width on either side of the
// outline, inset keeps the stroke inside a closed figure.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenMode(GpPen* pen, PenAlignment penMode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenMode(GpPen* pen, PenAlignment* penMode);
// Distorts the pen's tip, not the line it follows: scaling x by 4 makes upright strokes four times
// as thick and leaves level ones alone. A translation has no effect, as the tip has no position.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPenTransform(GpPen* pen, GpMatrix* matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPenTransform(GpPen* pen, GpMatrix* matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipResetPenTransform(GpPen* pen);
GDIPLUS_EXPORT GpStatus WINAPI GdipScalePenTransform(GpPen* pen, REAL sx, REAL sy,
                                                     MatrixOrder order);
// Height comes before width here, the reverse of the usual order in this interface, and both are
// REAL, so swapped arguments compile without a warning. The cap scales with the width of the pen
// that uses it.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateAdjustableArrowCap(REAL height, REAL width, BOOL isFilled,
                                                            GpAdjustableArrowCap** cap);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeleteCustomLineCap(GpCustomLineCap* customCap);
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneCustomLineCap(GpCustomLineCap* customCap,
                                                      GpCustomLineCap** clonedCap);

// Brushes.
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeleteBrush(GpBrush* brush);
// Tells which concrete brush stands behind a base pointer. Check it before casting, because the
// colour, hatch, texture and gradient functions each expect their own type.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetBrushType(GpBrush* brush, GpBrushType* type);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
// The first colour draws the pattern's lines, the second the space between them. A transparent
// background colour lets what lies beneath show through the gaps.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateHatchBrush(HatchStyle hatchstyle, ARGB forecol,
                                                    ARGB backcol, GpHatch** brush);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetHatchStyle(GpHatch* brush, HatchStyle* hatchstyle);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetHatchForegroundColor(GpHatch* brush, ARGB* forecol);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* backcol);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateTexture(GpImage* image, GpWrapMode wrapmode,
                                                 GpTexture** texture);
// Uses a part of the image as the tile, where GdipCreateTexture uses all of it. The wrap mode says
// how tiles repeat beyond that part, including mirrored ones or none with clamp.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateTexture2(GpImage* image, GpWrapMode wrapmode, REAL x,
                                                  REAL y, REAL width, REAL height,
                                                  GpTexture** texture);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateTexture2I(GpImage* image, GpWrapMode wrapmode, INT x,
                                                   INT y, INT width, INT height,
                                                   GpTexture** texture);
// Moves, scales or turns the tile pattern without touching the shape being filled. The setter
// replaces the brush's transform; the translate and scale functions below combine with it in the
// given order.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetTextureTransform(GpTexture* brush, const GpMatrix* matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetTextureTransform(GpTexture* brush, GpMatrix* matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipResetTextureTransform(GpTexture* brush);
GDIPLUS_EXPORT GpStatus WINAPI GdipTranslateTextureTransform(GpTexture* brush, REAL dx, REAL dy,
                                                             MatrixOrder order);
GDIPLUS_EXPORT GpStatus WINAPI GdipScaleTextureTransform(GpTexture* brush, REAL sx, REAL sy,
                                                         MatrixOrder order);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapmode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetTextureWrapMode(GpTexture* brush, GpWrapMode* wrapmode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetTextureImage(GpTexture* brush, GpImage** image);
// The colours run from color1 at the first point to color2 at the second and are constant across
// that direction. Beyond the two points the pattern repeats by the wrap mode. The points must
// differ, since two equal ones define no direction.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateLineBrush(const PointF* point1, const PointF* point2,
                                                   ARGB color1, ARGB color2, GpWrapMode wrapMode,
                                                   GpLineGradient** lineGradient);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateLineBrushI(const Point* point1, const Point* point2,
                                                    ARGB color1, ARGB color2, GpWrapMode wrapMode,
                                                    GpLineGradient** lineGradient);
// Derives the direction from the rectangle and a mode: horizontal, vertical or one of the
// diagonals. A rectangle without width or height leaves nothing to spread the colours over and is
// refused.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateLineBrushFromRect(const RectF* rect, ARGB color1,
                                                           ARGB color2, LinearGradientMode mode,
                                                           GpWrapMode wrapMode,
                                                           GpLineGradient** lineGradient);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateLineBrushFromRectI(const Rect* rect, ARGB color1,
                                                            ARGB color2, LinearGradientMode mode,
                                                            GpWrapMode wrapMode,
                                                            GpLineGradient** lineGradient);
// The angle is in degrees, clockwise from the x axis. With isAngleScalable set, it is adapted to
// the rectangle's proportions, so 45 degrees follows the slant of a wide rectangle instead of a
// true 45.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateLineBrushFromRectWithAngle(const RectF* rect, ARGB color1,
                                                                    ARGB color2, REAL angle,
                                                                    BOOL isAngleScalable,
                                                                    GpWrapMode wrapMode,
                                                                    GpLineGradient** lineGradient);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateLineBrushFromRectWithAngleI(const Rect* rect, ARGB color1,
                                                                     ARGB color2, REAL angle,
                                                                     BOOL isAngleScalable,
                                                                     GpWrapMode wrapMode,
                                                                     GpLineGradient** lineGradient);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2);
// Writes two colours, start then end, so the buffer must hold two ARGB values. No count is passed
// that could catch a smaller one.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLineColors(GpLineGradient* brush, ARGB* colors);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLineRect(GpLineGradient* brush, RectF* rect);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLineRectI(GpLineGradient* brush, Rect* rect);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetLineGammaCorrection(GpLineGradient* brush,
                                                          BOOL useGammaCorrection);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLineGammaCorrection(GpLineGradient* brush,
                                                          BOOL* useGammaCorrection);
// Both arrays have count entries: position says how far along the gradient a point is, blend how
// much of the end colour it shows. Positions rise from 0 to 1. Blend 0, 1, 0 at 0, 0.5, 1 runs to
// the end colour at the middle and back.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetLineBlend(GpLineGradient* brush, const REAL* blend,
                                                const REAL* positions, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLineBlendCount(GpLineGradient* brush, INT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLineBlend(GpLineGradient* brush, REAL* blend, REAL* positions,
                                                INT count);
// Uses whole colours at the positions instead of weights between two colours, so a gradient can
// pass through several. Positions again begin at 0 and end at 1, and the colour and position
// arrays must be equally long.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* blend,
                                                      const REAL* positions, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLinePresetBlendCount(GpLineGradient* brush, INT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLinePresetBlend(GpLineGradient* brush, ARGB* blend,
                                                      REAL* positions, INT count);
// Builds a bell-shaped blend: the end colour peaks at the focus, a position from 0 to 1, and scale
// sets how strong that peak is. GdipSetLineLinearBlend has the same arguments but falls off in
// straight lines.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetLineSigmaBlend(GpLineGradient* brush, REAL focus, REAL scale);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetLineLinearBlend(GpLineGradient* brush, REAL focus,
                                                      REAL scale);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapmode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapmode);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetLineTransform(GpLineGradient* brush, const GpMatrix* matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLineTransform(GpLineGradient* brush, GpMatrix* matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipResetLineTransform(GpLineGradient* brush);
// Takes the corner points of the boundary, and colours run from there towards a centre.
// GdipCreatePathGradientFromPath accepts a path, and so curves, instead; it takes no wrap mode,
// which can be set afterwards.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreatePathGradient(const PointF* points, INT count,
                                                      GpWrapMode wrapMode,
                                                      GpPathGradient** polyGradient);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreatePathGradientI(const Point* points, INT count,
                                                       GpWrapMode wrapMode,
                                                       GpPathGradient** polyGradient);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreatePathGradientFromPath(const GpPath* path,
                                                              GpPathGradient** polyGradient);
// Sets a single colour although the argument is called colors. It is the one at the centre point;
// the colours along the edge are set apart from it, by the surround colour function.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB colors);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* colors);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPathGradientCenterPoint(GpPathGradient* brush,
                                                              const PointF* points);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathGradientCenterPoint(GpPathGradient* brush,
                                                              PointF* points);
// The count is passed by pointer even in the setter: it goes in as the number of colours supplied
// and comes back as the number used. It must not exceed the boundary's point count; a single
// colour serves the whole edge.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush,
                                                                          const ARGB* color,
                                                                          INT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* brush,
                                                                          ARGB* color, INT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathGradientSurroundColorCount(GpPathGradient* brush,
                                                                     INT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathGradientPointCount(GpPathGradient* brush, INT* count);
// Positions run from the boundary at 0 to the centre at 1, so a blend written for a line gradient
// from start to end reads here from the outside in.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPathGradientBlend(GpPathGradient* brush, const REAL* blend,
                                                        const REAL* positions, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPathGradientPresetBlend(GpPathGradient* brush,
                                                              const ARGB* blend,
                                                              const REAL* positions, INT count);
// Widens the centre point into an area filled with the centre colour. The factors are fractions of
// the boundary's size: 0.5 and 0.5 give an inner shape half as wide and half as high.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPathGradientFocusScales(GpPathGradient* brush, REAL xScale,
                                                              REAL yScale);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathGradientFocusScales(GpPathGradient* brush, REAL* xScale,
                                                              REAL* yScale);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPathGradientWrapMode(GpPathGradient* brush,
                                                           GpWrapMode wrapmode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathGradientRect(GpPathGradient* brush, RectF* rect);

// Paths.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreatePath(GpFillMode brushMode, GpPath** path);
// The two arrays run in parallel: each point has a type byte telling whether it starts a figure,
// ends a line or belongs to a Bezier, plus flags such as closed. GdipGetPathPoints and
// GdipGetPathTypes return the same pair.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreatePath2(const PointF* points, const BYTE* types, INT count,
                                               GpFillMode fillMode, GpPath** path);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreatePath2I(const Point* points, const BYTE* types, INT count,
                                                GpFillMode fillMode, GpPath** path);
GDIPLUS_EXPORT GpStatus WINAPI GdipClonePath(GpPath* path, GpPath** clonePath);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeletePath(GpPath* path);
// Empties the path so the object can be reused, and sets the fill mode back to alternate. A path
// that needs winding must set it again afterwards.
GDIPLUS_EXPORT GpStatus WINAPI GdipResetPath(GpPath* path);
// Ask for this first and size the buffers for GdipGetPathTypes and GdipGetPathPoints from it.
// Curves are stored as Beziers, so the count is larger than the number of points a caller added
// for an ellipse or arc.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathTypes(GpPath* path, BYTE* types, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathPoints(GpPath* path, PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathPointsI(GpPath* path, Point* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathFillMode(GpPath* path, GpFillMode* fillmode);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPathFillMode(GpPath* path, GpFillMode fillmode);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathLastPoint(GpPath* path, PointF* lastPoint);
// Begins a new figure and leaves the earlier one open. Without it, an added line or curve is
// joined to the last point of the open figure by an extra line.
GDIPLUS_EXPORT GpStatus WINAPI GdipStartPathFigure(GpPath* path);
// Closes the current figure with a line to its first point, and later additions start a new one.
// The plural form below does this for the open figures of the whole path.
GDIPLUS_EXPORT GpStatus WINAPI GdipClosePathFigure(GpPath* path);
GDIPLUS_EXPORT GpStatus WINAPI GdipClosePathFigures(GpPath* path);
// Marks the last point so that a path can be divided into sections apart from its figures. The
// marks do not change what is drawn.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetPathMarker(GpPath* path);
GDIPLUS_EXPORT GpStatus WINAPI GdipClearPathMarkers(GpPath* path);
GDIPLUS_EXPORT GpStatus WINAPI GdipReversePath(GpPath* path);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathLine2(GpPath* path, const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathLine2I(GpPath* path, const Point* points, INT count);
// Adds the arc to the current figure, so it is joined by a line to whatever came before. Four
// quarter arcs added in turn thus make a rounded rectangle whose sides come from these joins.
// GdipAddPathPie forms a closed figure of its own.
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                                              REAL startAngle, REAL sweepAngle);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height,
                                               REAL startAngle, REAL sweepAngle);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2,
                                                 REAL x3, REAL y3, REAL x4, REAL y4);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathBezierI(GpPath* path, INT x1, INT y1, INT x2, INT y2,
                                                  INT x3, INT y3, INT x4, INT y4);
// Follows the same count rule as GdipDrawBeziers, one more than a multiple of three, and the first
// point is joined to the figure that is still open.
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathBeziers(GpPath* path, const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathBeziersI(GpPath* path, const Point* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathCurve(GpPath* path, const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathCurveI(GpPath* path, const Point* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathCurve2(GpPath* path, const PointF* points, INT count,
                                                 REAL tension);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathCurve2I(GpPath* path, const Point* points, INT count,
                                                  REAL tension);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathClosedCurve(GpPath* path, const PointF* points,
                                                      INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathClosedCurveI(GpPath* path, const Point* points,
                                                       INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathClosedCurve2(GpPath* path, const PointF* points,
                                                       INT count, REAL tension);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathClosedCurve2I(GpPath* path, const Point* points,
                                                        INT count, REAL tension);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width,
                                                    REAL height);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT width,
                                                     INT height);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathRectangles(GpPath* path, const RectF* rects, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathRectanglesI(GpPath* path, const Rect* rects, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width,
                                                  REAL height);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT width,
                                                   INT height);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                                              REAL startAngle, REAL sweepAngle);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathPieI(GpPath* path, INT x, INT y, INT width, INT height,
                                               REAL startAngle, REAL sweepAngle);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathPolygon(GpPath* path, const PointF* points, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathPolygonI(GpPath* path, const Point* points, INT count);
// Appends a copy of the points of addingPath. With connect set, its first figure continues the
// last open figure here, if there is one; otherwise it starts separately.
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathPath(GpPath* path, const GpPath* addingPath,
                                               BOOL connect);
// Adds the outlines of the letters, so text can be filled, stroked, widened or used as a clip. It
// takes a family, style and size in place of a font object, because a path has no device to
// resolve a font unit against.
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathString(GpPath* path, const WCHAR* string, INT length,
                                                 const GpFontFamily* family, INT style, REAL emSize,
                                                 const RectF* layoutRect,
                                                 const GpStringFormat* format);
GDIPLUS_EXPORT GpStatus WINAPI GdipAddPathStringI(GpPath* path, const WCHAR* string, INT length,
                                                  const GpFontFamily* family, INT style,
                                                  REAL emSize, const Rect* layoutRect,
                                                  const GpStringFormat* format);
// Replaces curves by short straight lines. Flatness is the largest distance allowed between the
// two: smaller values follow the curve better and yield more points. The matrix, if given, is
// applied first, and the original curves are lost, so clone the path if they are needed.
GDIPLUS_EXPORT GpStatus WINAPI GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL flatness);
// Replaces the path by the outline of the stroke this pen would draw, so filling the result looks
// like drawing the original. The change is made in place; clone the path first to keep it.
GDIPLUS_EXPORT GpStatus WINAPI GdipWidenPath(GpPath* nativePath, GpPen* pen, GpMatrix* matrix,
                                             REAL flatness);
GDIPLUS_EXPORT GpStatus WINAPI GdipWindingModeOutline(GpPath* path, GpMatrix* matrix,
                                                      REAL flatness);
GDIPLUS_EXPORT GpStatus WINAPI GdipTransformPath(GpPath* path, GpMatrix* matrix);
// Gives the enclosing rectangle after the optional matrix, widened by the optional pen so that its
// stroke is included. Without a pen the bounds are those of the geometry alone, and thick lines
// drawn later may reach outside.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathWorldBounds(GpPath* path, RectF* bounds,
                                                      const GpMatrix* matrix, const GpPen* pen);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPathWorldBoundsI(GpPath* path, Rect* bounds,
                                                       const GpMatrix* matrix, const GpPen* pen);
// Tests whether a point lies in the filled area, by the path's fill mode. The optional graphics
// object supplies the transform and resolution for the test.
GDIPLUS_EXPORT GpStatus WINAPI GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y,
                                                      GpGraphics* graphics, BOOL* result);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsVisiblePathPointI(GpPath* path, INT x, INT y,
                                                       GpGraphics* graphics, BOOL* result);
// Tests the stroke instead of the interior, which is why it needs a pen: a wider pen makes more
// points count as hits. That suits picking a thin line with the mouse by testing with a thicker
// pen.
GDIPLUS_EXPORT GpStatus WINAPI GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y,
                                                             GpPen* pen, GpGraphics* graphics,
                                                             BOOL* result);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsOutlineVisiblePathPointI(GpPath* path, INT x, INT y,
                                                              GpPen* pen, GpGraphics* graphics,
                                                              BOOL* result);
// The result pointer comes first here, unlike in the other create functions, where it is last.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreatePathIter(GpPathIterator** iterator, GpPath* path);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeletePathIter(GpPathIterator* iterator);
// Each call moves on to the next figure and reports its first and last point index, both
// inclusive, so a figure with indices 4 to 7 has a count of 4. A count of 0 ends the loop.
// GdipPathIterRewind starts over.
GDIPLUS_EXPORT GpStatus WINAPI GdipPathIterNextSubpath(GpPathIterator* iterator, INT* resultCount,
                                                       INT* startIndex, INT* endIndex,
                                                       BOOL* isClosed);
GDIPLUS_EXPORT GpStatus WINAPI GdipPathIterGetSubpathCount(GpPathIterator* iterator, INT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipPathIterRewind(GpPathIterator* iterator);

// Regions.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateRegion(GpRegion** region);
// Starts from a rectangle, whereas GdipCreateRegion yields an infinite region. Intersecting with
// an infinite region changes nothing, and a union with it stays infinite, so call GdipSetEmpty
// before collecting areas by union.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateRegionRect(const RectF* rect, GpRegion** region);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateRegionRectI(const Rect* rect, GpRegion** region);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateRegionPath(GpPath* path, GpRegion** region);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateRegionHrgn(HRGN hRgn, GpRegion** region);
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneRegion(GpRegion* region, GpRegion** cloneRegion);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeleteRegion(GpRegion* region);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetInfinite(GpRegion* region);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetEmpty(GpRegion* region);
// Stores the result in the region passed first, which is also the left operand. That counts for
// the uneven modes: exclude takes the rectangle away from the region, complement takes the region
// away from the rectangle.
GDIPLUS_EXPORT GpStatus WINAPI GdipCombineRegionRect(GpRegion* region, const RectF* rect,
                                                     CombineMode combineMode);
GDIPLUS_EXPORT GpStatus WINAPI GdipCombineRegionRectI(GpRegion* region, const Rect* rect,
                                                      CombineMode combineMode);
GDIPLUS_EXPORT GpStatus WINAPI GdipCombineRegionPath(GpRegion* region, GpPath* path,
                                                     CombineMode combineMode);
// Changes the first region and reads the second, which stays as it was and still belongs to the
// caller.
GDIPLUS_EXPORT GpStatus WINAPI GdipCombineRegionRegion(GpRegion* region, GpRegion* region2,
                                                       CombineMode combineMode);
GDIPLUS_EXPORT GpStatus WINAPI GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy);
GDIPLUS_EXPORT GpStatus WINAPI GdipTranslateRegionI(GpRegion* region, INT dx, INT dy);
GDIPLUS_EXPORT GpStatus WINAPI GdipTransformRegion(GpRegion* region, GpMatrix* matrix);
// The graphics object is needed since a region is kept as geometry, and its extent depends on the
// transform and resolution it is seen through. The same region can thus give other bounds on
// another target.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics,
                                                   RectF* rect);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetRegionBoundsI(GpRegion* region, GpGraphics* graphics,
                                                    Rect* rect);
// Creates a GDI region in device units that the caller must release with DeleteObject. An infinite
// region has no such form and gives a null handle, which must not be mistaken for an empty one.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics,
                                                 HRGN* hRgn);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics,
                                                 BOOL* result);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics,
                                                    BOOL* result);
// Compares the areas covered as seen through the graphics object, not the steps that built them.
// Two regions put together differently count as equal when they cover the same area.
GDIPLUS_EXPORT GpStatus WINAPI GdipIsEqualRegion(GpRegion* region, GpRegion* region2,
                                                 GpGraphics* graphics, BOOL* result);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y,
                                                        GpGraphics* graphics, BOOL* result);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y,
                                                         GpGraphics* graphics, BOOL* result);
// True as soon as the rectangle and the region overlap somewhere; the rectangle need not lie
// wholly inside. The point version asks about one position.
GDIPLUS_EXPORT GpStatus WINAPI GdipIsVisibleRegionRect(GpRegion* region, REAL x, REAL y, REAL width,
                                                       REAL height, GpGraphics* graphics,
                                                       BOOL* result);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsVisibleRegionRectI(GpRegion* region, INT x, INT y, INT width,
                                                        INT height, GpGraphics* graphics,
                                                        BOOL* result);

// Matrices.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateMatrix(GpMatrix** matrix);
// The elements are given row by row, then the translation. A point is taken as a row vector, so x
// becomes x * m11 + y * m21 + dx and y becomes x * m12 + y * m22 + dy. Elements 2, 0, 0, 3, 10, 20
// turn (1, 1) into (12, 23).
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx,
                                                 REAL dy, GpMatrix** matrix);
// Finds the matrix that maps the rectangle onto a parallelogram. The array must hold three points,
// the images of the upper left, upper right and lower left corners; no count is passed. A
// rectangle without area cannot be mapped.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateMatrix3(const RectF* rect, const PointF* dstplg,
                                                 GpMatrix** matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateMatrix3I(const Rect* rect, const Point* dstplg,
                                                  GpMatrix** matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneMatrix(GpMatrix* matrix, GpMatrix** cloneMatrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeleteMatrix(GpMatrix* matrix);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21,
                                                     REAL m22, REAL dx, REAL dy);
// Writes six REALs in the order GdipCreateMatrix2 takes them, so the buffer must have room for
// six; no size is passed.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut);
// The result goes into the first matrix. Multiplication is not commutative, so the order matters:
// prepend makes matrix2 act on points before the existing transform, append after it.
GDIPLUS_EXPORT GpStatus WINAPI GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2,
                                                  MatrixOrder order);
GDIPLUS_EXPORT GpStatus WINAPI GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY,
                                                   MatrixOrder order);
GDIPLUS_EXPORT GpStatus WINAPI GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY,
                                               MatrixOrder order);
GDIPLUS_EXPORT GpStatus WINAPI GdipRotateMatrix(GpMatrix* matrix, REAL angle, MatrixOrder order);
GDIPLUS_EXPORT GpStatus WINAPI GdipShearMatrix(GpMatrix* matrix, REAL shearX, REAL shearY,
                                               MatrixOrder order);
// Inverts in place and fails for a matrix that squeezes the plane to a line or point, whose
// determinant m11 * m22 - m12 * m21 is 0. With elements 2, 4, 1, 2 that is 4 - 4, so there is no
// inverse. GdipIsMatrixInvertible tells beforehand.
GDIPLUS_EXPORT GpStatus WINAPI GdipInvertMatrix(GpMatrix* matrix);
// Overwrites the points with their transformed values. The integer form has to round, so repeated
// calls on the same points build up an error that the REAL form largely avoids.
GDIPLUS_EXPORT GpStatus WINAPI GdipTransformMatrixPoints(GpMatrix* matrix, PointF* pts, INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipTransformMatrixPointsI(GpMatrix* matrix, Point* pts, INT count);
// Treats the points as directions or distances and leaves out the translation. Under a scale of 2
// and a shift of 10, the vector (3, 0) becomes (6, 0), while the point function gives 16 for x.
GDIPLUS_EXPORT GpStatus WINAPI GdipVectorTransformMatrixPoints(GpMatrix* matrix, PointF* pts,
                                                               INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipVectorTransformMatrixPointsI(GpMatrix* matrix, Point* pts,
                                                                INT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result);
GDIPLUS_EXPORT GpStatus WINAPI GdipIsMatrixEqual(const GpMatrix* matrix, const GpMatrix* matrix2,
                                                 BOOL* result);

// Fonts.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR* name,
                                                            GpFontCollection* fontCollection,
                                                            GpFontFamily** fontFamily);
// The clone counts as an object of its own: it needs its own GdipDeleteFontFamily call, besides
// that of the original.
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneFontFamily(GpFontFamily* fontFamily,
                                                   GpFontFamily** clonedFontFamily);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeleteFontFamily(GpFontFamily* fontFamily);
// Supplies a general family without a name to look up, which makes it a usable fallback when
// GdipCreateFontFamilyFromName fails because the font is not installed.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetGenericFontFamilySerif(GpFontFamily** nativeFamily);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetGenericFontFamilyMonospace(GpFontFamily** nativeFamily);
// The buffer must have room for 32 characters, including the closing zero. The array bound in the
// declaration does not enforce that, since an array parameter is just a pointer in C and C++.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetFamilyName(const GpFontFamily* family, WCHAR name[32],
                                                 LANGID language);
// Ask this before GdipCreateFont, because some families lack a regular face and creating a font in
// a style that is not there fails.
GDIPLUS_EXPORT GpStatus WINAPI GdipIsStyleAvailable(const GpFontFamily* family, INT style,
                                                    BOOL* isStyleAvailable);
// This and the three metrics below are in font design units, so they become sizes by way of the em
// height. With an em of 2048, an ascent of 1854 and a font size of 16, the ascent is 16 * 1854 /
// 2048, about 14.5.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetEmHeight(const GpFontFamily* family, INT style,
                                               UINT16* emHeight);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetCellAscent(const GpFontFamily* family, INT style,
                                                 UINT16* cellAscent);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetCellDescent(const GpFontFamily* family, INT style,
                                                  UINT16* cellDescent);
// The distance between the baselines of successive lines, in the same design units. It may exceed
// ascent plus descent, so adding those two can set lines too close.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLineSpacing(const GpFontFamily* family, INT style,
                                                  UINT16* lineSpacing);
GDIPLUS_EXPORT GpStatus WINAPI GdipNewInstalledFontCollection(GpFontCollection** fontCollection);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetFontCollectionFamilyCount(GpFontCollection* fontCollection,
                                                                INT* numFound);
// The caller allocates the array, sized by GdipGetFontCollectionFamilyCount, and passes that size
// as numSought. Entries from numFound on are not filled in, so loop up to numFound.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetFontCollectionFamilyList(GpFontCollection* fontCollection,
                                                               INT numSought,
                                                               GpFontFamily* gpfamilies[],
                                                               INT* numFound);
// The unit says how emSize is meant, as in points or pixels; it is a plain INT here though
// GdipGetFontUnit returns it as a Unit. The style combines bits such as bold and italic, so
// several can be given together.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize,
                                              INT style, INT unit, GpFont** font);
// Uses the font currently selected into the device context. The LOGFONT forms below take a
// description instead, with the A and W versions differing in the character type of the face name.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateFontFromDC(HDC hdc, GpFont** font);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateFontFromLogfontA(HDC hdc, const LOGFONTA* logfont,
                                                          GpFont** font);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont,
                                                          GpFont** font);
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneFont(GpFont* font, GpFont** cloneFont);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeleteFont(GpFont* font);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetFamily(GpFont* font, GpFontFamily** family);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetFontStyle(GpFont* font, INT* style);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetFontSize(GpFont* font, REAL* size);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetFontUnit(GpFont* font, Unit* unit);
// Gives the line spacing in the units of the graphics object, so a font sized in points yields
// different values on targets of different resolution. GdipGetFontHeightGivenDPI does without a
// graphics object and takes the resolution directly.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics,
                                                 REAL* height);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetFontHeightGivenDPI(const GpFont* font, REAL dpi,
                                                         REAL* height);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLogFontA(GpFont* font, GpGraphics* graphics,
                                               LOGFONTA* logfontA);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetLogFontW(GpFont* font, GpGraphics* graphics,
                                               LOGFONTW* logfontW);

// String formats.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateStringFormat(INT formatAttributes, LANGID language,
                                                      GpStringFormat** format);
// Provides a format with the ordinary settings, while the typographic one below leaves out the
// extra margin around the text, fits lines more tightly and does not clip. Measure and draw with
// the same one, or the widths will not agree.
GDIPLUS_EXPORT GpStatus WINAPI GdipStringFormatGetGenericDefault(GpStringFormat** format);
GDIPLUS_EXPORT GpStatus WINAPI GdipStringFormatGetGenericTypographic(GpStringFormat** format);
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneStringFormat(const GpStringFormat* format,
                                                     GpStringFormat** newFormat);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat* format);
// Replaces the whole set of flags. To add one, read the present value with
// GdipGetStringFormatFlags, combine it with the new bit and write the result back.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetStringFormatFlags(GpStringFormat* format, INT flags);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags);
// Places text along its line, whereas GdipSetStringFormatLineAlign places the lines across the
// layout rectangle. For horizontal text these are left to right and top to bottom; centring both
// puts the text in the middle of the box.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat* format,
                                                        StringAlignment align);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetStringFormatAlign(const GpStringFormat* format,
                                                        StringAlignment* align);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetStringFormatLineAlign(GpStringFormat* format,
                                                            StringAlignment align);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetStringFormatLineAlign(const GpStringFormat* format,
                                                            StringAlignment* align);
// Decides how text that does not fit is cut: at a character, at a word, or with an ellipsis. It
// takes effect just when the layout rectangle is too small for the string.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetStringFormatTrimming(GpStringFormat* format,
                                                           StringTrimming trimming);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetStringFormatTrimming(const GpStringFormat* format,
                                                           StringTrimming* trimming);
// Selects the treatment of the ampersand: printed as it is, turned into an underline of the next
// letter, or dropped without one. Menu and button texts need one of the last two, while user text
// such as file names needs the first.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetStringFormatHotkeyPrefix(GpStringFormat* format,
                                                               INT hotkeyPrefix);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetStringFormatHotkeyPrefix(const GpStringFormat* format,
                                                               INT* hotkeyPrefix);
// The stops are distances from one to the next, not positions: 40 and 60 put tabs at 40 and 100.
// Set and get order their arguments differently, with the offset before the count here and after
// it in GdipGetStringFormatTabStops.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetStringFormatTabStops(GpStringFormat* format,
                                                           REAL firstTabOffset, INT count,
                                                           const REAL* tabStops);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetStringFormatTabStopCount(const GpStringFormat* format,
                                                               INT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetStringFormatTabStops(const GpStringFormat* format, INT count,
                                                           REAL* firstTabOffset, REAL* tabStops);
// Stores the ranges in the format for later use by GdipMeasureCharacterRanges. A range is a first
// index and a length, so first 5 with length 3 covers characters 5 to 7. The count function below
// tells how many regions to prepare.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetStringFormatMeasurableCharacterRanges(
    GpStringFormat* format, INT rangeCount, const CharacterRange* ranges);
GDIPLUS_EXPORT GpStatus WINAPI
GdipGetStringFormatMeasurableCharacterRangeCount(const GpStringFormat* format, INT* count);

// Images and bitmaps.
GDIPLUS_EXPORT GpStatus WINAPI GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
// The ICM versions of the loaders take embedded colour information into account when reading the
// image, so the same picture may come out with somewhat different pixel values.
GDIPLUS_EXPORT GpStatus WINAPI GdipLoadImageFromFileICM(const WCHAR* filename, GpImage** image);
// The picture may be decoded later than the call, so the stream has to stay usable for as long as
// the image does. The same care applies to a file opened by name, which can remain locked until
// GdipDisposeImage.
GDIPLUS_EXPORT GpStatus WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image);
GDIPLUS_EXPORT GpStatus WINAPI GdipLoadImageFromStreamICM(IStream* stream, GpImage** image);
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneImage(GpImage* image, GpImage** cloneImage);
GDIPLUS_EXPORT GpStatus WINAPI GdipDisposeImage(GpImage* image);
// Tells bitmap from metafile behind a GpImage pointer. Check it before casting to GpBitmap or
// GpMetafile, since pixel access has no meaning for a list of drawing records.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageType(GpImage* image, ImageType* type);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
// Returns the size as REAL values in the image's own unit, which suits metafiles too.
// GdipGetImageWidth and GdipGetImageHeight give whole pixels.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageDimension(GpImage* image, REAL* width, REAL* height);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageBounds(GpImage* image, RectF* srcRect, GpUnit* srcUnit);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageRawFormat(GpImage* image, GUID* format);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageFlags(GpImage* image, UINT* flags);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageVerticalResolution(GpImage* image, REAL* resolution);
// The size is in bytes for the header and its entries together, not a number of colours. Allocate
// that many bytes and pass the same number to GdipGetImagePalette.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImagePaletteSize(GpImage* image, INT* size);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size);
GDIPLUS_EXPORT GpStatus WINAPI GdipSetImagePalette(GpImage* image, const ColorPalette* palette);
// Creates a separate image that the caller must dispose of apart from the original. The width and
// height are used as given, so compute them from the source's proportions to avoid stretching: 400
// by 200 fits into 100 by 50.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageThumbnail(GpImage* image, UINT thumbWidth,
                                                     UINT thumbHeight, GpImage** thumbImage,
                                                     GetThumbnailImageAbort callback,
                                                     VOID* callbackData);
// Changes the image itself instead of returning a new one. A quarter turn swaps the dimensions,
// 200 by 100 becoming 100 by 200, so sizes read earlier are out of date.
GDIPLUS_EXPORT GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType rfType);
// Starts the walk through a multi-frame image: get the number of dimensions, list their GUIDs,
// count the frames of one and select a frame. Dimensions distinguish, for example, the pages of a
// TIFF from the time steps of an animated GIF.
GDIPLUS_EXPORT GpStatus WINAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count);
GDIPLUS_EXPORT GpStatus WINAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs,
                                                               UINT count);
GDIPLUS_EXPORT GpStatus WINAPI GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID,
                                                      UINT* count);
// Frames are numbered from 0, so with a count of 3 the last index is 2. Later drawing, saving and
// pixel reads use the selected frame, which remains selected until the next call.
GDIPLUS_EXPORT GpStatus WINAPI GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID,
                                                          UINT frameIndex);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPropertyCount(GpImage* image, UINT* numOfProperty);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPropertyIdList(GpImage* image, UINT numOfProperty,
                                                     PROPID* list);
// The byte size covers the PropertyItem structure and the value data behind it, so it exceeds
// sizeof(PropertyItem). Allocate that much and hand the same size to GdipGetPropertyItem, whose
// result points into that one buffer.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize,
                                                   PropertyItem* buffer);
// Reports two numbers: how many encoders there are and how many bytes describe them. Allocate by
// the byte size, not by count times the structure, since the names and patterns the entries point
// to lie in the same block. Freeing that block ends their use as well.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageEncoders(UINT numEncoders, UINT size,
                                                    ImageCodecInfo* encoders);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageDecodersSize(UINT* numDecoders, UINT* size);
GDIPLUS_EXPORT GpStatus WINAPI GdipGetImageDecoders(UINT numDecoders, UINT size,
                                                    ImageCodecInfo* decoders);
// The encoder's CLSID decides the format; the extension of the file name does not. Take it from
// the list that GdipGetImageEncoders returns. Encoder parameters, such as JPEG quality, are
// optional.
GDIPLUS_EXPORT GpStatus WINAPI GdipSaveImageToFile(GpImage* image, const WCHAR* filename,
                                                   const CLSID* clsidEncoder,
                                                   const EncoderParameters* encoderParams);
GDIPLUS_EXPORT GpStatus WINAPI GdipSaveImageToStream(GpImage* image, IStream* stream,
                                                     const CLSID* clsidEncoder,
                                                     const EncoderParameters* encoderParams);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateBitmapFromFileICM(const WCHAR* filename,
                                                           GpBitmap** bitmap);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap);
// With a null scan0 the bitmap gets its own memory. Otherwise it uses the caller's buffer, which
// must outlive it. Stride is the distance in bytes between rows and a multiple of 4: five 24-bit
// pixels take 15 bytes, so 16. A negative stride describes rows stored from the bottom up.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride,
                                                         PixelFormat format, BYTE* scan0,
                                                         GpBitmap** bitmap);
// Takes its resolution from the target graphics, so the bitmap can later be drawn there without
// being rescaled. It does not copy what the target shows.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateBitmapFromGraphics(INT width, INT height,
                                                            GpGraphics* target, GpBitmap** bitmap);
// The palette is needed just for bitmaps that depend on one. The GDI handles stay with the caller,
// who must not delete them or have them selected into a device context during the call.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal,
                                                           GpBitmap** bitmap);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateBitmapFromGdiDib(const BITMAPINFO* gdiBitmapInfo,
                                                          VOID* gdiBitmapData, GpBitmap** bitmap);
// Creates a GDI bitmap that the caller must free with DeleteObject. The background colour shows
// through where pixels are transparent, because the handle is commonly drawn without regard to
// alpha.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn,
                                                           ARGB background);
// The icon belongs to the caller and is released with DestroyIcon, not DeleteObject. The output
// argument is called hbmReturn but receives an HICON.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateHICONFromBitmap(GpBitmap* bitmap, HICON* hbmReturn);
// Copies a rectangle of the source into a new bitmap, converting to the given pixel format. The
// rectangle must lie within the source; one that extends past its edge makes the call fail instead
// of being trimmed.
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height,
                                                   PixelFormat format, GpBitmap* srcBitmap,
                                                   GpBitmap** dstBitmap);
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height,
                                                    PixelFormat format, GpBitmap* srcBitmap,
                                                    GpBitmap** dstBitmap);
// Convenient for single pixels but costly in loops, as each access is a separate call with its own
// checks. Use GdipBitmapLockBits for larger areas. Valid x runs from 0 to width - 1, and y
// likewise.
GDIPLUS_EXPORT GpStatus WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
GDIPLUS_EXPORT GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color);
// Changes the stated dots per inch and not the pixels. It does alter the size at which
// GdipDrawImage shows the bitmap: doubling the resolution halves that size.
GDIPLUS_EXPORT GpStatus WINAPI GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi);
// Gives direct access to the pixels of a rectangle in the requested format and fills in address
// and stride. Step from row to row by the stride, not by width times pixel size. Changes made in a
// write lock are sure to reach the bitmap just after unlocking.
GDIPLUS_EXPORT GpStatus WINAPI GdipBitmapLockBits(GpBitmap* bitmap, const Rect* rect, UINT flags,
                                                  PixelFormat format, BitmapData* lockedBitmapData);
// Needs the same BitmapData that the lock call filled. Call it once for each successful lock, on
// error paths too; the pixel address is invalid afterwards and the bitmap cannot be locked again
// before.
GDIPLUS_EXPORT GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData);
// Prepares a copy in the format of the target device so that repeated drawing is quick. It fits
// the graphics it was made for; when the display's format changes, drawing fails and the copy must
// be made anew.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics,
                                                      GpCachedBitmap** cachedBitmap);
GDIPLUS_EXPORT GpStatus WINAPI GdipDeleteCachedBitmap(GpCachedBitmap* cachedBitmap);
GDIPLUS_EXPORT GpStatus WINAPI GdipDrawCachedBitmap(GpGraphics* graphics,
                                                    GpCachedBitmap* cachedBitmap, INT x, INT y);

// Image attributes.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateImageAttributes(GpImageAttributes** imageattr);
GDIPLUS_EXPORT GpStatus WINAPI GdipCloneImageAttributes(const GpImageAttributes* imageattr,
                                                        GpImageAttributes** cloneImageattr);
GDIPLUS_EXPORT GpStatus WINAPI GdipDisposeImageAttributes(GpImageAttributes* imageattr);
// Puts the adjustments for one category back to their defaults. Categories such as bitmap, brush
// or pen keep their settings apart, so clearing one leaves the others in force.
GDIPLUS_EXPORT GpStatus WINAPI GdipResetImageAttributes(GpImageAttributes* imageattr,
                                                        ColorAdjustType type);
// The matrix is 5 by 5 and multiplies the colour as a row of red, green, blue, alpha and 1, so its
// last row adds constants. An entry of 0.5 for alpha makes an opaque image half transparent. The
// grey matrix comes into play just when the flags ask for separate grey handling.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetImageAttributesColorMatrix(
    GpImageAttributes* imageattr, ColorAdjustType type, BOOL enableFlag,
    const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix, ColorMatrixFlags flags);
// Makes colours transparent whose red, green and blue each lie between the two bounds, inclusive.
// From (200, 0, 200) to (255, 50, 255), the colour (220, 20, 240) vanishes and (220, 60, 240)
// stays. With enableFlag FALSE the key is switched off.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetImageAttributesColorKeys(GpImageAttributes* imageattr,
                                                               ColorAdjustType type,
                                                               BOOL enableFlag, ARGB colorLow,
                                                               ARGB colorHigh);
// An exponent applied to the colour channels, where 1 changes nothing. As with the other
// adjustments, enableFlag FALSE turns it off for this category whatever the value passed.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetImageAttributesGamma(GpImageAttributes* imageattr,
                                                           ColorAdjustType type, BOOL enableFlag,
                                                           REAL gamma);
// Says what lies beyond the image's edge when scaling samples there. A mirroring mode avoids the
// pale border that smoothing otherwise mixes in; with clamp mode, argb is the colour used outside.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetImageAttributesWrapMode(GpImageAttributes* imageAttr,
                                                              WrapMode wrap, ARGB argb, BOOL clamp);
// Replaces exact colours by others, pair by pair; mapSize is the number of pairs, not bytes.
// Because a match must be exact, neighbouring shades stay as they are. Use the colour matrix for
// gradual changes.
GDIPLUS_EXPORT GpStatus WINAPI GdipSetImageAttributesRemapTable(GpImageAttributes* imageattr,
                                                                ColorAdjustType type,
                                                                BOOL enableFlag, UINT mapSize,
                                                                const ColorMap* map);

// Metafiles.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateMetafileFromFile(const WCHAR* file, GpMetafile** metafile);
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateMetafileFromStream(IStream* stream, GpMetafile** metafile);
// With deleteEmf TRUE the metafile object takes over the handle and deletes it on disposal, so the
// caller must not. With FALSE the caller keeps it and must leave it valid while the object lives.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateMetafileFromEmf(HENHMETAFILE hEmf, BOOL deleteEmf,
                                                         GpMetafile** metafile);
// The same ownership rule holds for deleteWmf. The placeable header is passed apart because an
// HMETAFILE does not contain it; it supplies the bounds and resolution a plain WMF lacks.
GDIPLUS_EXPORT GpStatus WINAPI GdipCreateMetafileFromWmf(HMETAFILE hWmf, BOOL deleteWmf,
                                                         const void* wmfHeader,
                                                         GpMetafile** metafile);
// Opens a metafile for recording, kept in memory. The reference device context sets the
// resolution, and the frame is measured in frameUnit. Get a graphics object with
// GdipGetImageGraphicsContext, draw, then delete it: the metafile is complete and can be played
// just after that.
GDIPLUS_EXPORT GpStatus WINAPI GdipRecordMetafile(HDC referenceHdc, EmfType type,
                                                  const RectF* frameRect,
                                                  MetafileFrameUnit frameUnit,
                                                  const WCHAR* description, GpMetafile** metafile);
GDIPLUS_EXPORT GpStatus WINAPI GdipRecordMetafileI(HDC referenceHdc, EmfType type,
                                                   const Rect* frameRect,
                                                   MetafileFrameUnit frameUnit,
                                                   const WCHAR* description, GpMetafile** metafile);
// Records to a file, named first; the arguments after it match GdipRecordMetafile. The file is
// finished when the recording graphics object is deleted, not when this call returns.
GDIPLUS_EXPORT GpStatus WINAPI GdipRecordMetafileFileName(const WCHAR* fileName, HDC referenceHdc,
                                                          EmfType type, const RectF* frameRect,
                                                          MetafileFrameUnit frameUnit,
                                                          const WCHAR* description,
                                                          GpMetafile** metafile);
// Records into a caller's stream, which must remain writable until the recording graphics object
// is deleted, as records are still arriving until then.
GDIPLUS_EXPORT GpStatus WINAPI GdipRecordMetafileStream(IStream* stream, HDC referenceHdc,
                                                        EmfType type, const RectF* frameRect,
                                                        MetafileFrameUnit frameUnit,
                                                        const WCHAR* description,
                                                        GpMetafile** metafile);
// Fills the caller's MetafileHeader, which must therefore have the same layout on both sides.
// Check the status first, then ask GetWmfHeader or GetEmfHeader instead of reading the union
// directly.
GDIPLUS_EXPORT GpStatus WINAPI GdipGetMetafileHeaderFromMetafile(GpMetafile* metafile,
                                                                 MetafileHeader* header);
/// Plays one record of metafile on the graphics it is being enumerated onto: only from inside
/// the callback of an enumeration of that metafile, WrongState otherwise.
GDIPLUS_EXPORT GpStatus WINAPI GdipPlayMetafileRecord(const GpMetafile* metafile,
                                                      EmfPlusRecordType recordType, UINT flags,
                                                      UINT dataSize, const BYTE* data);
/// Gives each record of a Windows metafile to callback, fitted to destRect on graphics so that
/// the callback may play it; InvalidParameter for a metafile of another kind, Aborted when the
/// callback stopped.
GDIPLUS_EXPORT GpStatus WINAPI GdipEnumerateMetafileDestRect(
    GpGraphics* graphics, const GpMetafile* metafile, const RectF* destRect,
    EnumerateMetafileProc callback, void* callbackData, const GpImageAttributes* imageAttributes);
// Differs from the form above in the integer rectangle alone. The callback type, the pointer
// passed through to it and the optional image attributes are the same, so one callback can serve
// both.
GDIPLUS_EXPORT GpStatus WINAPI GdipEnumerateMetafileDestRectI(
    GpGraphics* graphics, const GpMetafile* metafile, const Rect* destRect,
    EnumerateMetafileProc callback, void* callbackData, const GpImageAttributes* imageAttributes);

} // extern "C"
} // namespace DllExports
} // namespace Gdiplus
