#pragma once

// The flat GDI+ functions, exported by name from libgdiplus.so ("gdiplus.dll").

#include <gdiplustypes.h>
#include <objidl.h>
#include <wingdi.h>

namespace Gdiplus {

class GpGraphics;
class GpPen;
class GpBrush;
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
class GpBitmap;
class GpMetafile;
class GpCachedBitmap;
class GpImageAttributes;
class GpCustomLineCap;
class GpAdjustableArrowCap;

/// What a metafile says of itself: its kind, resolution and bounds (pixels of its device), and
/// the Windows header it starts with.
class MetafileHeader
{
public:
    MetafileType Type;
    UINT Size;
    UINT Version;
    UINT EmfPlusFlags;
    REAL DpiX;
    REAL DpiY;
    INT X;
    INT Y;
    INT Width;
    INT Height;
    union {
        METAHEADER WmfHeader;
        ENHMETAHEADER EmfHeader;
    };
    INT EmfPlusHeaderSize;
    INT LogicalDpiX;
    INT LogicalDpiY;

    MetafileType GetType() const { return Type; }
    UINT GetMetafileSize() const { return Size; }
    UINT GetVersion() const { return Version; }
    REAL GetDpiX() const { return DpiX; }
    REAL GetDpiY() const { return DpiY; }
    void GetBounds(Rect* rect) const
    {
        rect->X = X;
        rect->Y = Y;
        rect->Width = Width;
        rect->Height = Height;
    }
    BOOL IsWmf() const { return Type == MetafileTypeWmf || Type == MetafileTypeWmfPlaceable; }
    BOOL IsWmfPlaceable() const { return Type == MetafileTypeWmfPlaceable; }
    BOOL IsEmf() const { return Type == MetafileTypeEmf; }
    BOOL IsEmfOrEmfPlus() const { return Type >= MetafileTypeEmf; }
    BOOL IsEmfPlus() const { return Type >= MetafileTypeEmfPlusOnly; }
    const METAHEADER* GetWmfHeader() const { return IsWmf() ? &WmfHeader : nullptr; }
    const ENHMETAHEADER* GetEmfHeader() const { return IsEmfOrEmfPlus() ? &EmfHeader : nullptr; }
};

namespace DllExports {
extern "C" {

// Start-up and memory.
Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                             GdiplusStartupOutput* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
void* WINAPI GdipAlloc(size_t size);
void WINAPI GdipFree(void* ptr);

// Graphics.
GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus WINAPI GdipCreateFromHDC2(HDC hdc, HANDLE hDevice, GpGraphics** graphics);
GpStatus WINAPI GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics);
GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
GpStatus WINAPI GdipGetDC(GpGraphics* graphics, HDC* hdc);
GpStatus WINAPI GdipReleaseDC(GpGraphics* graphics, HDC hdc);
GpStatus WINAPI GdipFlush(GpGraphics* graphics, INT intention);
GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
GpStatus WINAPI GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint mode);
GpStatus WINAPI GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* mode);
GpStatus WINAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
GpStatus WINAPI GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode);
GpStatus WINAPI GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode);
GpStatus WINAPI GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode);
GpStatus WINAPI GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality);
GpStatus WINAPI GdipGetCompositingQuality(GpGraphics* graphics, CompositingQuality* quality);
GpStatus WINAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
GpStatus WINAPI GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode);
GpStatus WINAPI GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
GpStatus WINAPI GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
GpStatus WINAPI GdipSetPageScale(GpGraphics* graphics, REAL scale);
GpStatus WINAPI GdipGetPageScale(GpGraphics* graphics, REAL* scale);
GpStatus WINAPI GdipGetDpiX(GpGraphics* graphics, REAL* dpi);
GpStatus WINAPI GdipGetDpiY(GpGraphics* graphics, REAL* dpi);
GpStatus WINAPI GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus WINAPI GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus WINAPI GdipResetWorldTransform(GpGraphics* graphics);
GpStatus WINAPI GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix,
                                           MatrixOrder order);
GpStatus WINAPI GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy,
                                            MatrixOrder order);
GpStatus WINAPI GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, MatrixOrder order);
GpStatus WINAPI GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, MatrixOrder order);
GpStatus WINAPI GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* srcgraphics,
                                    CombineMode mode);
GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                                CombineMode mode);
GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                                 CombineMode mode);
GpStatus WINAPI GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode);
GpStatus WINAPI GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode);
GpStatus WINAPI GdipSetClipHrgn(GpGraphics* graphics, HRGN hRgn, CombineMode mode);
GpStatus WINAPI GdipResetClip(GpGraphics* graphics);
GpStatus WINAPI GdipTranslateClip(GpGraphics* graphics, REAL dx, REAL dy);
GpStatus WINAPI GdipTranslateClipI(GpGraphics* graphics, INT dx, INT dy);
GpStatus WINAPI GdipGetClip(GpGraphics* graphics, GpRegion* region);
GpStatus WINAPI GdipGetClipBounds(GpGraphics* graphics, RectF* rect);
GpStatus WINAPI GdipGetClipBoundsI(GpGraphics* graphics, Rect* rect);
GpStatus WINAPI GdipIsClipEmpty(GpGraphics* graphics, BOOL* result);
GpStatus WINAPI GdipGetVisibleClipBounds(GpGraphics* graphics, RectF* rect);
GpStatus WINAPI GdipGetVisibleClipBoundsI(GpGraphics* graphics, Rect* rect);
GpStatus WINAPI GdipIsVisiblePoint(GpGraphics* graphics, REAL x, REAL y, BOOL* result);
GpStatus WINAPI GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                                  BOOL* result);
GpStatus WINAPI GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state);
GpStatus WINAPI GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state);
GpStatus WINAPI GdipTransformPoints(GpGraphics* graphics, INT destSpace, INT srcSpace,
                                    PointF* points, INT count);
GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color);
GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
GpStatus WINAPI GdipDrawLines(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count);
GpStatus WINAPI GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const Point* points, INT count);
GpStatus WINAPI GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                            REAL height, REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height,
                             REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2,
                               REAL x3, REAL y3, REAL x4, REAL y4);
GpStatus WINAPI GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2,
                                INT x3, INT y3, INT x4, INT y4);
GpStatus WINAPI GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count);
GpStatus WINAPI GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const Point* points, INT count);
GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                  REAL height);
GpStatus WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                                   INT height);
GpStatus WINAPI GdipDrawRectangles(GpGraphics* graphics, GpPen* pen, const RectF* rects, INT count);
GpStatus WINAPI GdipDrawRectanglesI(GpGraphics* graphics, GpPen* pen, const Rect* rects, INT count);
GpStatus WINAPI GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                REAL height);
GpStatus WINAPI GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                                 INT height);
GpStatus WINAPI GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                            REAL height, REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height,
                             REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count);
GpStatus WINAPI GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const Point* points, INT count);
GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus WINAPI GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count);
GpStatus WINAPI GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const Point* points, INT count);
GpStatus WINAPI GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const PointF* points, INT count,
                               REAL tension);
GpStatus WINAPI GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const Point* points, INT count,
                                REAL tension);
GpStatus WINAPI GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const PointF* points,
                                    INT count);
GpStatus WINAPI GdipDrawClosedCurveI(GpGraphics* graphics, GpPen* pen, const Point* points,
                                     INT count);
GpStatus WINAPI GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const PointF* points,
                                     INT count, REAL tension);
GpStatus WINAPI GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const Point* points,
                                      INT count, REAL tension);
GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                  REAL height);
GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                   INT height);
GpStatus WINAPI GdipFillRectangles(GpGraphics* graphics, GpBrush* brush, const RectF* rects,
                                   INT count);
GpStatus WINAPI GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush, const Rect* rects,
                                    INT count);
GpStatus WINAPI GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                REAL height);
GpStatus WINAPI GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                 INT height);
GpStatus WINAPI GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                            REAL height, REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                             INT height, REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const PointF* points,
                                INT count, GpFillMode fillMode);
GpStatus WINAPI GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const Point* points,
                                 INT count, GpFillMode fillMode);
GpStatus WINAPI GdipFillPolygon2(GpGraphics* graphics, GpBrush* brush, const PointF* points,
                                 INT count);
GpStatus WINAPI GdipFillPolygon2I(GpGraphics* graphics, GpBrush* brush, const Point* points,
                                  INT count);
GpStatus WINAPI GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush, const PointF* points,
                                    INT count);
GpStatus WINAPI GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const Point* points,
                                     INT count);
GpStatus WINAPI GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const PointF* points,
                                     INT count, REAL tension, GpFillMode fillMode);
GpStatus WINAPI GdipFillClosedCurve2I(GpGraphics* graphics, GpBrush* brush, const Point* points,
                                      INT count, REAL tension, GpFillMode fillMode);
GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
GpStatus WINAPI GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region);
GpStatus WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
GpStatus WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
GpStatus WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                  REAL height);
GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                   INT height);
GpStatus WINAPI GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const PointF* points,
                                    INT count);
GpStatus WINAPI GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const Point* points,
                                     INT count);
GpStatus WINAPI GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y,
                                       REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                                       GpUnit srcUnit);
GpStatus WINAPI GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, INT x, INT y,
                                        INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                        GpUnit srcUnit);
GpStatus WINAPI GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty,
                                      REAL dstwidth, REAL dstheight, REAL srcx, REAL srcy,
                                      REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                                      const GpImageAttributes* imageAttributes,
                                      DrawImageAbort callback, VOID* callbackData);
GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty,
                                       INT dstwidth, INT dstheight, INT srcx, INT srcy,
                                       INT srcwidth, INT srcheight, GpUnit srcUnit,
                                       const GpImageAttributes* imageAttributes,
                                       DrawImageAbort callback, VOID* callbackData);
GpStatus WINAPI GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const PointF* points,
                                        INT count, REAL srcx, REAL srcy, REAL srcwidth,
                                        REAL srcheight, GpUnit srcUnit,
                                        const GpImageAttributes* imageAttributes,
                                        DrawImageAbort callback, VOID* callbackData);
GpStatus WINAPI GdipDrawImagePointsRectI(GpGraphics* graphics, GpImage* image, const Point* points,
                                         INT count, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                         GpUnit srcUnit, const GpImageAttributes* imageAttributes,
                                         DrawImageAbort callback, VOID* callbackData);
GpStatus WINAPI GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length,
                               const GpFont* font, const RectF* layoutRect,
                               const GpStringFormat* stringFormat, const GpBrush* brush);
GpStatus WINAPI GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length,
                                  const GpFont* font, const RectF* layoutRect,
                                  const GpStringFormat* stringFormat, RectF* boundingBox,
                                  INT* codepointsFitted, INT* linesFilled);
GpStatus WINAPI GdipMeasureCharacterRanges(GpGraphics* graphics, const WCHAR* string, INT length,
                                           const GpFont* font, const RectF* layoutRect,
                                           const GpStringFormat* stringFormat, INT regionCount,
                                           GpRegion** regions);

// Pens and line caps.
GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus WINAPI GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen);
GpStatus WINAPI GdipClonePen(GpPen* pen, GpPen** clonepen);
GpStatus WINAPI GdipDeletePen(GpPen* pen);
GpStatus WINAPI GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus WINAPI GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus WINAPI GdipSetPenUnit(GpPen* pen, GpUnit unit);
GpStatus WINAPI GdipGetPenUnit(GpPen* pen, GpUnit* unit);
GpStatus WINAPI GdipSetPenColor(GpPen* pen, ARGB argb);
GpStatus WINAPI GdipGetPenColor(GpPen* pen, ARGB* argb);
GpStatus WINAPI GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
GpStatus WINAPI GdipGetPenBrushFill(GpPen* pen, GpBrush** brush);
GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashstyle);
GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, GpDashStyle* dashstyle);
GpStatus WINAPI GdipSetPenDashCap197819(GpPen* pen, DashCap dashCap);
GpStatus WINAPI GdipSetPenDashOffset(GpPen* pen, REAL offset);
GpStatus WINAPI GdipGetPenDashOffset(GpPen* pen, REAL* offset);
GpStatus WINAPI GdipSetPenDashArray(GpPen* pen, const REAL* dash, INT count);
GpStatus WINAPI GdipGetPenDashCount(GpPen* pen, INT* count);
GpStatus WINAPI GdipGetPenDashArray(GpPen* pen, REAL* dash, INT count);
GpStatus WINAPI GdipSetPenStartCap(GpPen* pen, GpLineCap startCap);
GpStatus WINAPI GdipGetPenStartCap(GpPen* pen, GpLineCap* startCap);
GpStatus WINAPI GdipSetPenEndCap(GpPen* pen, GpLineCap endCap);
GpStatus WINAPI GdipGetPenEndCap(GpPen* pen, GpLineCap* endCap);
GpStatus WINAPI GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap,
                                        DashCap dashCap);
GpStatus WINAPI GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap);
GpStatus WINAPI GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap);
GpStatus WINAPI GdipSetPenLineJoin(GpPen* pen, GpLineJoin lineJoin);
GpStatus WINAPI GdipGetPenLineJoin(GpPen* pen, GpLineJoin* lineJoin);
GpStatus WINAPI GdipSetPenMiterLimit(GpPen* pen, REAL miterLimit);
GpStatus WINAPI GdipGetPenMiterLimit(GpPen* pen, REAL* miterLimit);
GpStatus WINAPI GdipSetPenMode(GpPen* pen, PenAlignment penMode);
GpStatus WINAPI GdipGetPenMode(GpPen* pen, PenAlignment* penMode);
GpStatus WINAPI GdipSetPenTransform(GpPen* pen, GpMatrix* matrix);
GpStatus WINAPI GdipGetPenTransform(GpPen* pen, GpMatrix* matrix);
GpStatus WINAPI GdipResetPenTransform(GpPen* pen);
GpStatus WINAPI GdipCreateAdjustableArrowCap(REAL height, REAL width, BOOL isFilled,
                                             GpAdjustableArrowCap** cap);
GpStatus WINAPI GdipDeleteCustomLineCap(GpCustomLineCap* customCap);
GpStatus WINAPI GdipCloneCustomLineCap(GpCustomLineCap* customCap, GpCustomLineCap** clonedCap);

// Brushes.
GpStatus WINAPI GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush);
GpStatus WINAPI GdipDeleteBrush(GpBrush* brush);
GpStatus WINAPI GdipGetBrushType(GpBrush* brush, GpBrushType* type);
GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus WINAPI GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
GpStatus WINAPI GdipCreateHatchBrush(HatchStyle hatchstyle, ARGB forecol, ARGB backcol,
                                     GpHatch** brush);
GpStatus WINAPI GdipGetHatchStyle(GpHatch* brush, HatchStyle* hatchstyle);
GpStatus WINAPI GdipGetHatchForegroundColor(GpHatch* brush, ARGB* forecol);
GpStatus WINAPI GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* backcol);
GpStatus WINAPI GdipCreateTexture(GpImage* image, GpWrapMode wrapmode, GpTexture** texture);
GpStatus WINAPI GdipCreateTexture2(GpImage* image, GpWrapMode wrapmode, REAL x, REAL y, REAL width,
                                   REAL height, GpTexture** texture);
GpStatus WINAPI GdipCreateTexture2I(GpImage* image, GpWrapMode wrapmode, INT x, INT y, INT width,
                                    INT height, GpTexture** texture);
GpStatus WINAPI GdipSetTextureTransform(GpTexture* brush, const GpMatrix* matrix);
GpStatus WINAPI GdipGetTextureTransform(GpTexture* brush, GpMatrix* matrix);
GpStatus WINAPI GdipResetTextureTransform(GpTexture* brush);
GpStatus WINAPI GdipTranslateTextureTransform(GpTexture* brush, REAL dx, REAL dy,
                                              MatrixOrder order);
GpStatus WINAPI GdipScaleTextureTransform(GpTexture* brush, REAL sx, REAL sy, MatrixOrder order);
GpStatus WINAPI GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapmode);
GpStatus WINAPI GdipGetTextureWrapMode(GpTexture* brush, GpWrapMode* wrapmode);
GpStatus WINAPI GdipGetTextureImage(GpTexture* brush, GpImage** image);
GpStatus WINAPI GdipCreateLineBrush(const PointF* point1, const PointF* point2, ARGB color1,
                                    ARGB color2, GpWrapMode wrapMode,
                                    GpLineGradient** lineGradient);
GpStatus WINAPI GdipCreateLineBrushI(const Point* point1, const Point* point2, ARGB color1,
                                     ARGB color2, GpWrapMode wrapMode,
                                     GpLineGradient** lineGradient);
GpStatus WINAPI GdipCreateLineBrushFromRect(const RectF* rect, ARGB color1, ARGB color2,
                                            LinearGradientMode mode, GpWrapMode wrapMode,
                                            GpLineGradient** lineGradient);
GpStatus WINAPI GdipCreateLineBrushFromRectI(const Rect* rect, ARGB color1, ARGB color2,
                                             LinearGradientMode mode, GpWrapMode wrapMode,
                                             GpLineGradient** lineGradient);
GpStatus WINAPI GdipCreateLineBrushFromRectWithAngle(const RectF* rect, ARGB color1, ARGB color2,
                                                     REAL angle, BOOL isAngleScalable,
                                                     GpWrapMode wrapMode,
                                                     GpLineGradient** lineGradient);
GpStatus WINAPI GdipCreateLineBrushFromRectWithAngleI(const Rect* rect, ARGB color1, ARGB color2,
                                                      REAL angle, BOOL isAngleScalable,
                                                      GpWrapMode wrapMode,
                                                      GpLineGradient** lineGradient);
GpStatus WINAPI GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2);
GpStatus WINAPI GdipGetLineColors(GpLineGradient* brush, ARGB* colors);
GpStatus WINAPI GdipGetLineRect(GpLineGradient* brush, RectF* rect);
GpStatus WINAPI GdipGetLineRectI(GpLineGradient* brush, Rect* rect);
GpStatus WINAPI GdipSetLineGammaCorrection(GpLineGradient* brush, BOOL useGammaCorrection);
GpStatus WINAPI GdipGetLineGammaCorrection(GpLineGradient* brush, BOOL* useGammaCorrection);
GpStatus WINAPI GdipSetLineBlend(GpLineGradient* brush, const REAL* blend, const REAL* positions,
                                 INT count);
GpStatus WINAPI GdipGetLineBlendCount(GpLineGradient* brush, INT* count);
GpStatus WINAPI GdipGetLineBlend(GpLineGradient* brush, REAL* blend, REAL* positions, INT count);
GpStatus WINAPI GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* blend,
                                       const REAL* positions, INT count);
GpStatus WINAPI GdipGetLinePresetBlendCount(GpLineGradient* brush, INT* count);
GpStatus WINAPI GdipGetLinePresetBlend(GpLineGradient* brush, ARGB* blend, REAL* positions,
                                       INT count);
GpStatus WINAPI GdipSetLineSigmaBlend(GpLineGradient* brush, REAL focus, REAL scale);
GpStatus WINAPI GdipSetLineLinearBlend(GpLineGradient* brush, REAL focus, REAL scale);
GpStatus WINAPI GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapmode);
GpStatus WINAPI GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapmode);
GpStatus WINAPI GdipSetLineTransform(GpLineGradient* brush, const GpMatrix* matrix);
GpStatus WINAPI GdipGetLineTransform(GpLineGradient* brush, GpMatrix* matrix);
GpStatus WINAPI GdipResetLineTransform(GpLineGradient* brush);
GpStatus WINAPI GdipCreatePathGradient(const PointF* points, INT count, GpWrapMode wrapMode,
                                       GpPathGradient** polyGradient);
GpStatus WINAPI GdipCreatePathGradientI(const Point* points, INT count, GpWrapMode wrapMode,
                                        GpPathGradient** polyGradient);
GpStatus WINAPI GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** polyGradient);
GpStatus WINAPI GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB colors);
GpStatus WINAPI GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* colors);
GpStatus WINAPI GdipSetPathGradientCenterPoint(GpPathGradient* brush, const PointF* points);
GpStatus WINAPI GdipGetPathGradientCenterPoint(GpPathGradient* brush, PointF* points);
GpStatus WINAPI GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* color,
                                                           INT* count);
GpStatus WINAPI GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* brush, ARGB* color,
                                                           INT* count);
GpStatus WINAPI GdipGetPathGradientSurroundColorCount(GpPathGradient* brush, INT* count);
GpStatus WINAPI GdipGetPathGradientPointCount(GpPathGradient* brush, INT* count);
GpStatus WINAPI GdipSetPathGradientBlend(GpPathGradient* brush, const REAL* blend,
                                         const REAL* positions, INT count);
GpStatus WINAPI GdipSetPathGradientPresetBlend(GpPathGradient* brush, const ARGB* blend,
                                               const REAL* positions, INT count);
GpStatus WINAPI GdipSetPathGradientFocusScales(GpPathGradient* brush, REAL xScale, REAL yScale);
GpStatus WINAPI GdipGetPathGradientFocusScales(GpPathGradient* brush, REAL* xScale, REAL* yScale);
GpStatus WINAPI GdipSetPathGradientWrapMode(GpPathGradient* brush, GpWrapMode wrapmode);
GpStatus WINAPI GdipGetPathGradientRect(GpPathGradient* brush, RectF* rect);

// Paths.
GpStatus WINAPI GdipCreatePath(GpFillMode brushMode, GpPath** path);
GpStatus WINAPI GdipCreatePath2(const PointF* points, const BYTE* types, INT count,
                                GpFillMode fillMode, GpPath** path);
GpStatus WINAPI GdipCreatePath2I(const Point* points, const BYTE* types, INT count,
                                 GpFillMode fillMode, GpPath** path);
GpStatus WINAPI GdipClonePath(GpPath* path, GpPath** clonePath);
GpStatus WINAPI GdipDeletePath(GpPath* path);
GpStatus WINAPI GdipResetPath(GpPath* path);
GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count);
GpStatus WINAPI GdipGetPathTypes(GpPath* path, BYTE* types, INT count);
GpStatus WINAPI GdipGetPathPoints(GpPath* path, PointF* points, INT count);
GpStatus WINAPI GdipGetPathPointsI(GpPath* path, Point* points, INT count);
GpStatus WINAPI GdipGetPathFillMode(GpPath* path, GpFillMode* fillmode);
GpStatus WINAPI GdipSetPathFillMode(GpPath* path, GpFillMode fillmode);
GpStatus WINAPI GdipGetPathLastPoint(GpPath* path, PointF* lastPoint);
GpStatus WINAPI GdipStartPathFigure(GpPath* path);
GpStatus WINAPI GdipClosePathFigure(GpPath* path);
GpStatus WINAPI GdipClosePathFigures(GpPath* path);
GpStatus WINAPI GdipSetPathMarker(GpPath* path);
GpStatus WINAPI GdipClearPathMarkers(GpPath* path);
GpStatus WINAPI GdipReversePath(GpPath* path);
GpStatus WINAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus WINAPI GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2);
GpStatus WINAPI GdipAddPathLine2(GpPath* path, const PointF* points, INT count);
GpStatus WINAPI GdipAddPathLine2I(GpPath* path, const Point* points, INT count);
GpStatus WINAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                               REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle,
                                REAL sweepAngle);
GpStatus WINAPI GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                                  REAL y3, REAL x4, REAL y4);
GpStatus WINAPI GdipAddPathBezierI(GpPath* path, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3,
                                   INT x4, INT y4);
GpStatus WINAPI GdipAddPathBeziers(GpPath* path, const PointF* points, INT count);
GpStatus WINAPI GdipAddPathBeziersI(GpPath* path, const Point* points, INT count);
GpStatus WINAPI GdipAddPathCurve(GpPath* path, const PointF* points, INT count);
GpStatus WINAPI GdipAddPathCurveI(GpPath* path, const Point* points, INT count);
GpStatus WINAPI GdipAddPathCurve2(GpPath* path, const PointF* points, INT count, REAL tension);
GpStatus WINAPI GdipAddPathCurve2I(GpPath* path, const Point* points, INT count, REAL tension);
GpStatus WINAPI GdipAddPathClosedCurve(GpPath* path, const PointF* points, INT count);
GpStatus WINAPI GdipAddPathClosedCurveI(GpPath* path, const Point* points, INT count);
GpStatus WINAPI GdipAddPathClosedCurve2(GpPath* path, const PointF* points, INT count,
                                        REAL tension);
GpStatus WINAPI GdipAddPathClosedCurve2I(GpPath* path, const Point* points, INT count,
                                         REAL tension);
GpStatus WINAPI GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipAddPathRectangles(GpPath* path, const RectF* rects, INT count);
GpStatus WINAPI GdipAddPathRectanglesI(GpPath* path, const Rect* rects, INT count);
GpStatus WINAPI GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus WINAPI GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT width, INT height);
GpStatus WINAPI GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                               REAL startAngle, REAL sweepAngle);
GpStatus WINAPI GdipAddPathPieI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle,
                                REAL sweepAngle);
GpStatus WINAPI GdipAddPathPolygon(GpPath* path, const PointF* points, INT count);
GpStatus WINAPI GdipAddPathPolygonI(GpPath* path, const Point* points, INT count);
GpStatus WINAPI GdipAddPathPath(GpPath* path, const GpPath* addingPath, BOOL connect);
GpStatus WINAPI GdipAddPathString(GpPath* path, const WCHAR* string, INT length,
                                  const GpFontFamily* family, INT style, REAL emSize,
                                  const RectF* layoutRect, const GpStringFormat* format);
GpStatus WINAPI GdipAddPathStringI(GpPath* path, const WCHAR* string, INT length,
                                   const GpFontFamily* family, INT style, REAL emSize,
                                   const Rect* layoutRect, const GpStringFormat* format);
GpStatus WINAPI GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL flatness);
GpStatus WINAPI GdipWidenPath(GpPath* nativePath, GpPen* pen, GpMatrix* matrix, REAL flatness);
GpStatus WINAPI GdipWindingModeOutline(GpPath* path, GpMatrix* matrix, REAL flatness);
GpStatus WINAPI GdipTransformPath(GpPath* path, GpMatrix* matrix);
GpStatus WINAPI GdipGetPathWorldBounds(GpPath* path, RectF* bounds, const GpMatrix* matrix,
                                       const GpPen* pen);
GpStatus WINAPI GdipGetPathWorldBoundsI(GpPath* path, Rect* bounds, const GpMatrix* matrix,
                                        const GpPen* pen);
GpStatus WINAPI GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics,
                                       BOOL* result);
GpStatus WINAPI GdipIsVisiblePathPointI(GpPath* path, INT x, INT y, GpGraphics* graphics,
                                        BOOL* result);
GpStatus WINAPI GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y, GpPen* pen,
                                              GpGraphics* graphics, BOOL* result);
GpStatus WINAPI GdipIsOutlineVisiblePathPointI(GpPath* path, INT x, INT y, GpPen* pen,
                                               GpGraphics* graphics, BOOL* result);
GpStatus WINAPI GdipCreatePathIter(GpPathIterator** iterator, GpPath* path);
GpStatus WINAPI GdipDeletePathIter(GpPathIterator* iterator);
GpStatus WINAPI GdipPathIterNextSubpath(GpPathIterator* iterator, INT* resultCount, INT* startIndex,
                                        INT* endIndex, BOOL* isClosed);
GpStatus WINAPI GdipPathIterGetSubpathCount(GpPathIterator* iterator, INT* count);
GpStatus WINAPI GdipPathIterRewind(GpPathIterator* iterator);

// Regions.
GpStatus WINAPI GdipCreateRegion(GpRegion** region);
GpStatus WINAPI GdipCreateRegionRect(const RectF* rect, GpRegion** region);
GpStatus WINAPI GdipCreateRegionRectI(const Rect* rect, GpRegion** region);
GpStatus WINAPI GdipCreateRegionPath(GpPath* path, GpRegion** region);
GpStatus WINAPI GdipCreateRegionHrgn(HRGN hRgn, GpRegion** region);
GpStatus WINAPI GdipCloneRegion(GpRegion* region, GpRegion** cloneRegion);
GpStatus WINAPI GdipDeleteRegion(GpRegion* region);
GpStatus WINAPI GdipSetInfinite(GpRegion* region);
GpStatus WINAPI GdipSetEmpty(GpRegion* region);
GpStatus WINAPI GdipCombineRegionRect(GpRegion* region, const RectF* rect, CombineMode combineMode);
GpStatus WINAPI GdipCombineRegionRectI(GpRegion* region, const Rect* rect, CombineMode combineMode);
GpStatus WINAPI GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode combineMode);
GpStatus WINAPI GdipCombineRegionRegion(GpRegion* region, GpRegion* region2,
                                        CombineMode combineMode);
GpStatus WINAPI GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy);
GpStatus WINAPI GdipTranslateRegionI(GpRegion* region, INT dx, INT dy);
GpStatus WINAPI GdipTransformRegion(GpRegion* region, GpMatrix* matrix);
GpStatus WINAPI GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, RectF* rect);
GpStatus WINAPI GdipGetRegionBoundsI(GpRegion* region, GpGraphics* graphics, Rect* rect);
GpStatus WINAPI GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hRgn);
GpStatus WINAPI GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
GpStatus WINAPI GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
GpStatus WINAPI GdipIsEqualRegion(GpRegion* region, GpRegion* region2, GpGraphics* graphics,
                                  BOOL* result);
GpStatus WINAPI GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* graphics,
                                         BOOL* result);
GpStatus WINAPI GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y, GpGraphics* graphics,
                                          BOOL* result);
GpStatus WINAPI GdipIsVisibleRegionRect(GpRegion* region, REAL x, REAL y, REAL width, REAL height,
                                        GpGraphics* graphics, BOOL* result);
GpStatus WINAPI GdipIsVisibleRegionRectI(GpRegion* region, INT x, INT y, INT width, INT height,
                                         GpGraphics* graphics, BOOL* result);

// Matrices.
GpStatus WINAPI GdipCreateMatrix(GpMatrix** matrix);
GpStatus WINAPI GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                                  GpMatrix** matrix);
GpStatus WINAPI GdipCreateMatrix3(const RectF* rect, const PointF* dstplg, GpMatrix** matrix);
GpStatus WINAPI GdipCreateMatrix3I(const Rect* rect, const Point* dstplg, GpMatrix** matrix);
GpStatus WINAPI GdipCloneMatrix(GpMatrix* matrix, GpMatrix** cloneMatrix);
GpStatus WINAPI GdipDeleteMatrix(GpMatrix* matrix);
GpStatus WINAPI GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22,
                                      REAL dx, REAL dy);
GpStatus WINAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut);
GpStatus WINAPI GdipMultiplyMatrix(GpMatrix* matrix, GpMatrix* matrix2, MatrixOrder order);
GpStatus WINAPI GdipTranslateMatrix(GpMatrix* matrix, REAL offsetX, REAL offsetY,
                                    MatrixOrder order);
GpStatus WINAPI GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, MatrixOrder order);
GpStatus WINAPI GdipRotateMatrix(GpMatrix* matrix, REAL angle, MatrixOrder order);
GpStatus WINAPI GdipShearMatrix(GpMatrix* matrix, REAL shearX, REAL shearY, MatrixOrder order);
GpStatus WINAPI GdipInvertMatrix(GpMatrix* matrix);
GpStatus WINAPI GdipTransformMatrixPoints(GpMatrix* matrix, PointF* pts, INT count);
GpStatus WINAPI GdipTransformMatrixPointsI(GpMatrix* matrix, Point* pts, INT count);
GpStatus WINAPI GdipVectorTransformMatrixPoints(GpMatrix* matrix, PointF* pts, INT count);
GpStatus WINAPI GdipVectorTransformMatrixPointsI(GpMatrix* matrix, Point* pts, INT count);
GpStatus WINAPI GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result);
GpStatus WINAPI GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result);
GpStatus WINAPI GdipIsMatrixEqual(const GpMatrix* matrix, const GpMatrix* matrix2, BOOL* result);

// Fonts.
GpStatus WINAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* fontCollection,
                                             GpFontFamily** fontFamily);
GpStatus WINAPI GdipCloneFontFamily(GpFontFamily* fontFamily, GpFontFamily** clonedFontFamily);
GpStatus WINAPI GdipDeleteFontFamily(GpFontFamily* fontFamily);
GpStatus WINAPI GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily);
GpStatus WINAPI GdipGetGenericFontFamilySerif(GpFontFamily** nativeFamily);
GpStatus WINAPI GdipGetGenericFontFamilyMonospace(GpFontFamily** nativeFamily);
GpStatus WINAPI GdipGetFamilyName(const GpFontFamily* family, WCHAR name[32], LANGID language);
GpStatus WINAPI GdipIsStyleAvailable(const GpFontFamily* family, INT style, BOOL* isStyleAvailable);
GpStatus WINAPI GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* emHeight);
GpStatus WINAPI GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* cellAscent);
GpStatus WINAPI GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* cellDescent);
GpStatus WINAPI GdipGetLineSpacing(const GpFontFamily* family, INT style, UINT16* lineSpacing);
GpStatus WINAPI GdipNewInstalledFontCollection(GpFontCollection** fontCollection);
GpStatus WINAPI GdipGetFontCollectionFamilyCount(GpFontCollection* fontCollection, INT* numFound);
GpStatus WINAPI GdipGetFontCollectionFamilyList(GpFontCollection* fontCollection, INT numSought,
                                                GpFontFamily* gpfamilies[], INT* numFound);
GpStatus WINAPI GdipCreateFont(const GpFontFamily* fontFamily, REAL emSize, INT style, INT unit,
                               GpFont** font);
GpStatus WINAPI GdipCreateFontFromDC(HDC hdc, GpFont** font);
GpStatus WINAPI GdipCreateFontFromLogfontA(HDC hdc, const LOGFONTA* logfont, GpFont** font);
GpStatus WINAPI GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont, GpFont** font);
GpStatus WINAPI GdipCloneFont(GpFont* font, GpFont** cloneFont);
GpStatus WINAPI GdipDeleteFont(GpFont* font);
GpStatus WINAPI GdipGetFamily(GpFont* font, GpFontFamily** family);
GpStatus WINAPI GdipGetFontStyle(GpFont* font, INT* style);
GpStatus WINAPI GdipGetFontSize(GpFont* font, REAL* size);
GpStatus WINAPI GdipGetFontUnit(GpFont* font, Unit* unit);
GpStatus WINAPI GdipGetFontHeight(const GpFont* font, const GpGraphics* graphics, REAL* height);
GpStatus WINAPI GdipGetFontHeightGivenDPI(const GpFont* font, REAL dpi, REAL* height);
GpStatus WINAPI GdipGetLogFontA(GpFont* font, GpGraphics* graphics, LOGFONTA* logfontA);
GpStatus WINAPI GdipGetLogFontW(GpFont* font, GpGraphics* graphics, LOGFONTW* logfontW);

// String formats.
GpStatus WINAPI GdipCreateStringFormat(INT formatAttributes, LANGID language,
                                       GpStringFormat** format);
GpStatus WINAPI GdipStringFormatGetGenericDefault(GpStringFormat** format);
GpStatus WINAPI GdipStringFormatGetGenericTypographic(GpStringFormat** format);
GpStatus WINAPI GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** newFormat);
GpStatus WINAPI GdipDeleteStringFormat(GpStringFormat* format);
GpStatus WINAPI GdipSetStringFormatFlags(GpStringFormat* format, INT flags);
GpStatus WINAPI GdipGetStringFormatFlags(const GpStringFormat* format, INT* flags);
GpStatus WINAPI GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
GpStatus WINAPI GdipGetStringFormatAlign(const GpStringFormat* format, StringAlignment* align);
GpStatus WINAPI GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align);
GpStatus WINAPI GdipGetStringFormatLineAlign(const GpStringFormat* format, StringAlignment* align);
GpStatus WINAPI GdipSetStringFormatTrimming(GpStringFormat* format, StringTrimming trimming);
GpStatus WINAPI GdipGetStringFormatTrimming(const GpStringFormat* format, StringTrimming* trimming);
GpStatus WINAPI GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, INT hotkeyPrefix);
GpStatus WINAPI GdipGetStringFormatHotkeyPrefix(const GpStringFormat* format, INT* hotkeyPrefix);
GpStatus WINAPI GdipSetStringFormatTabStops(GpStringFormat* format, REAL firstTabOffset, INT count,
                                            const REAL* tabStops);
GpStatus WINAPI GdipGetStringFormatTabStopCount(const GpStringFormat* format, INT* count);
GpStatus WINAPI GdipGetStringFormatTabStops(const GpStringFormat* format, INT count,
                                            REAL* firstTabOffset, REAL* tabStops);
GpStatus WINAPI GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, INT rangeCount,
                                                             const CharacterRange* ranges);
GpStatus WINAPI GdipGetStringFormatMeasurableCharacterRangeCount(const GpStringFormat* format,
                                                                 INT* count);

// Images and bitmaps.
GpStatus WINAPI GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
GpStatus WINAPI GdipLoadImageFromFileICM(const WCHAR* filename, GpImage** image);
GpStatus WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus WINAPI GdipLoadImageFromStreamICM(IStream* stream, GpImage** image);
GpStatus WINAPI GdipCloneImage(GpImage* image, GpImage** cloneImage);
GpStatus WINAPI GdipDisposeImage(GpImage* image);
GpStatus WINAPI GdipGetImageType(GpImage* image, ImageType* type);
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus WINAPI GdipGetImageDimension(GpImage* image, REAL* width, REAL* height);
GpStatus WINAPI GdipGetImageBounds(GpImage* image, RectF* srcRect, GpUnit* srcUnit);
GpStatus WINAPI GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
GpStatus WINAPI GdipGetImageRawFormat(GpImage* image, GUID* format);
GpStatus WINAPI GdipGetImageFlags(GpImage* image, UINT* flags);
GpStatus WINAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution);
GpStatus WINAPI GdipGetImageVerticalResolution(GpImage* image, REAL* resolution);
GpStatus WINAPI GdipGetImagePaletteSize(GpImage* image, INT* size);
GpStatus WINAPI GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size);
GpStatus WINAPI GdipSetImagePalette(GpImage* image, const ColorPalette* palette);
GpStatus WINAPI GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight,
                                      GpImage** thumbImage, GetThumbnailImageAbort callback,
                                      VOID* callbackData);
GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType rfType);
GpStatus WINAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count);
GpStatus WINAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count);
GpStatus WINAPI GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count);
GpStatus WINAPI GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID,
                                           UINT frameIndex);
GpStatus WINAPI GdipGetPropertyCount(GpImage* image, UINT* numOfProperty);
GpStatus WINAPI GdipGetPropertyIdList(GpImage* image, UINT numOfProperty, PROPID* list);
GpStatus WINAPI GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size);
GpStatus WINAPI GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize,
                                    PropertyItem* buffer);
GpStatus WINAPI GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
GpStatus WINAPI GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
GpStatus WINAPI GdipGetImageDecodersSize(UINT* numDecoders, UINT* size);
GpStatus WINAPI GdipGetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders);
GpStatus WINAPI GdipSaveImageToFile(GpImage* image, const WCHAR* filename,
                                    const CLSID* clsidEncoder,
                                    const EncoderParameters* encoderParams);
GpStatus WINAPI GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                                      const EncoderParameters* encoderParams);
GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromFileICM(const WCHAR* filename, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                          BYTE* scan0, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target,
                                             GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap);
GpStatus WINAPI GdipCreateBitmapFromGdiDib(const BITMAPINFO* gdiBitmapInfo, VOID* gdiBitmapData,
                                           GpBitmap** bitmap);
GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background);
GpStatus WINAPI GdipCreateHICONFromBitmap(GpBitmap* bitmap, HICON* hbmReturn);
GpStatus WINAPI GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height, PixelFormat format,
                                    GpBitmap* srcBitmap, GpBitmap** dstBitmap);
GpStatus WINAPI GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format,
                                     GpBitmap* srcBitmap, GpBitmap** dstBitmap);
GpStatus WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color);
GpStatus WINAPI GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi);
GpStatus WINAPI GdipBitmapLockBits(GpBitmap* bitmap, const Rect* rect, UINT flags,
                                   PixelFormat format, BitmapData* lockedBitmapData);
GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData);
GpStatus WINAPI GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics,
                                       GpCachedBitmap** cachedBitmap);
GpStatus WINAPI GdipDeleteCachedBitmap(GpCachedBitmap* cachedBitmap);
GpStatus WINAPI GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, INT x,
                                     INT y);

// Image attributes.
GpStatus WINAPI GdipCreateImageAttributes(GpImageAttributes** imageattr);
GpStatus WINAPI GdipCloneImageAttributes(const GpImageAttributes* imageattr,
                                         GpImageAttributes** cloneImageattr);
GpStatus WINAPI GdipDisposeImageAttributes(GpImageAttributes* imageattr);
GpStatus WINAPI GdipResetImageAttributes(GpImageAttributes* imageattr, ColorAdjustType type);
GpStatus WINAPI GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr,
                                                  ColorAdjustType type, BOOL enableFlag,
                                                  const ColorMatrix* colorMatrix,
                                                  const ColorMatrix* grayMatrix,
                                                  ColorMatrixFlags flags);
GpStatus WINAPI GdipSetImageAttributesColorKeys(GpImageAttributes* imageattr, ColorAdjustType type,
                                                BOOL enableFlag, ARGB colorLow, ARGB colorHigh);
GpStatus WINAPI GdipSetImageAttributesGamma(GpImageAttributes* imageattr, ColorAdjustType type,
                                            BOOL enableFlag, REAL gamma);
GpStatus WINAPI GdipSetImageAttributesWrapMode(GpImageAttributes* imageAttr, WrapMode wrap,
                                               ARGB argb, BOOL clamp);
GpStatus WINAPI GdipSetImageAttributesRemapTable(GpImageAttributes* imageattr, ColorAdjustType type,
                                                 BOOL enableFlag, UINT mapSize,
                                                 const ColorMap* map);

// Metafiles.
GpStatus WINAPI GdipCreateMetafileFromFile(const WCHAR* file, GpMetafile** metafile);
GpStatus WINAPI GdipCreateMetafileFromStream(IStream* stream, GpMetafile** metafile);
GpStatus WINAPI GdipCreateMetafileFromEmf(HENHMETAFILE hEmf, BOOL deleteEmf, GpMetafile** metafile);
GpStatus WINAPI GdipCreateMetafileFromWmf(HMETAFILE hWmf, BOOL deleteWmf, const void* wmfHeader,
                                          GpMetafile** metafile);
GpStatus WINAPI GdipRecordMetafile(HDC referenceHdc, EmfType type, const RectF* frameRect,
                                   MetafileFrameUnit frameUnit, const WCHAR* description,
                                   GpMetafile** metafile);
GpStatus WINAPI GdipRecordMetafileI(HDC referenceHdc, EmfType type, const Rect* frameRect,
                                    MetafileFrameUnit frameUnit, const WCHAR* description,
                                    GpMetafile** metafile);
GpStatus WINAPI GdipRecordMetafileFileName(const WCHAR* fileName, HDC referenceHdc, EmfType type,
                                           const RectF* frameRect, MetafileFrameUnit frameUnit,
                                           const WCHAR* description, GpMetafile** metafile);
GpStatus WINAPI GdipRecordMetafileStream(IStream* stream, HDC referenceHdc, EmfType type,
                                         const RectF* frameRect, MetafileFrameUnit frameUnit,
                                         const WCHAR* description, GpMetafile** metafile);
GpStatus WINAPI GdipGetMetafileHeaderFromMetafile(GpMetafile* metafile, MetafileHeader* header);
/// Gives each record of a Windows metafile to callback; InvalidParameter for a metafile of
/// another kind, Aborted when the callback stopped.
GpStatus WINAPI GdipEnumerateMetafileDestRect(GpGraphics* graphics, const GpMetafile* metafile,
                                              const RectF* destRect, EnumerateMetafileProc callback,
                                              void* callbackData,
                                              const GpImageAttributes* imageAttributes);
GpStatus WINAPI GdipEnumerateMetafileDestRectI(GpGraphics* graphics, const GpMetafile* metafile,
                                               const Rect* destRect, EnumerateMetafileProc callback,
                                               void* callbackData,
                                               const GpImageAttributes* imageAttributes);

} // extern "C"
} // namespace DllExports
} // namespace Gdiplus
