/*
 * Supplies the values that GDI+ calls exchange, from status codes and drawing options to geometry,
 * colours and image descriptions. Points, sizes and rectangles come in an INT and a REAL form, and
 * both rectangle classes take their arithmetic from one template that is told its derived type.
 * Pixel formats and colours are integers packed from bit fields, so shifts and masks read them
 * back. The image structures are bare layouts with raw pointers or trailing arrays, which leaves
 * counts, allocation and lifetime to the code that fills them. At the end, a helper turns a REAL
 * rectangle into an INT one by rounding outwards and saturating.
 */
#pragma once

#include <gdiplus_export.h>

// GDI+ values: status codes, enumerations, geometry, colours and the structures of images.

#include <guiddef.h>
#include <minwindef.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Gdiplus {

// Single precision: whole numbers are exact only up to 16777216, so large INT coordinates can
// change when they pass through REAL.
typedef float REAL;
typedef DWORD ARGB;
typedef INT PixelFormat;
typedef UINT GraphicsState;
typedef UINT GraphicsContainer;
typedef ULONG PROPID;

// Success is zero and each failure is non-zero, so a bare if (status) is true on failure;
// comparing with Ok reads less ambiguously.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};
typedef Status GpStatus;

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};
typedef Unit GpUnit;

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
typedef FillMode GpFillMode;

// Base numbers for SmoothingMode, InterpolationMode, CompositingQuality and PixelOffsetMode below.
// Changing one here changes the matching enumerator in all four, and their own extra values start
// at 3 to stay clear of these.
enum QualityMode {
    QualityModeInvalid = -1,
    QualityModeDefault = 0,
    QualityModeLow = 1,
    QualityModeHigh = 2
};

enum SmoothingMode {
    SmoothingModeInvalid = QualityModeInvalid,
    SmoothingModeDefault = QualityModeDefault,
    SmoothingModeHighSpeed = QualityModeLow,
    SmoothingModeHighQuality = QualityModeHigh,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    // Same value as SmoothingModeAntiAlias, so a switch cannot have a case for both; a caller
    // asking for either gets 4.
    SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
    SmoothingModeAntiAlias8x8 = 5,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum InterpolationMode {
    InterpolationModeInvalid = QualityModeInvalid,
    InterpolationModeDefault = QualityModeDefault,
    InterpolationModeLowQuality = QualityModeLow,
    InterpolationModeHighQuality = QualityModeHigh,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality {
    CompositingQualityInvalid = QualityModeInvalid,
    CompositingQualityDefault = QualityModeDefault,
    CompositingQualityHighSpeed = QualityModeLow,
    CompositingQualityHighQuality = QualityModeHigh,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = QualityModeInvalid,
    PixelOffsetModeDefault = QualityModeDefault,
    PixelOffsetModeHighSpeed = QualityModeLow,
    PixelOffsetModeHighQuality = QualityModeHigh,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};
typedef DashStyle GpDashStyle;

// The gap at 1 keeps the numbers equal to those of LineCap, where 1 is the square cap, which
// dashes do not offer.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

enum LineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
    LineCapCustom = 0xff,
    // Separates anchors from plain caps: LineCapArrowAnchor (0x14) masked gives 0x10, while
    // LineCapTriangle (0x03) gives 0. LineCapCustom (0xff) gives 0xf0, so test for it separately.
    // This is a mask, not a cap to draw with.
    LineCapAnchorMask = 0xf0,
};
typedef LineCap GpLineCap;

enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
typedef LineJoin GpLineJoin;

enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    // The flips act as bits here: 1 for X and 2 for Y make 3. WrapModeClamp, at 4, stands apart
    // and is not meant to be combined with them.
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};
typedef WrapMode GpWrapMode;

enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};
typedef BrushType GpBrushType;

// Enumerators without a number follow their predecessor, so the order is part of the interface:
// inserting one in the middle would renumber each style after it and break stored or passed
// values.
enum HatchStyle {
    HatchStyleHorizontal = 0,
    HatchStyleVertical,
    HatchStyleForwardDiagonal,
    HatchStyleBackwardDiagonal,
    HatchStyleCross,
    HatchStyleDiagonalCross,
    HatchStyle05Percent,
    HatchStyle10Percent,
    HatchStyle20Percent,
    HatchStyle25Percent,
    HatchStyle30Percent,
    HatchStyle40Percent,
    HatchStyle50Percent,
    HatchStyle60Percent,
    HatchStyle70Percent,
    HatchStyle75Percent,
    HatchStyle80Percent,
    HatchStyle90Percent,
    HatchStyleLightDownwardDiagonal,
    HatchStyleLightUpwardDiagonal,
    HatchStyleDarkDownwardDiagonal,
    HatchStyleDarkUpwardDiagonal,
    HatchStyleWideDownwardDiagonal,
    HatchStyleWideUpwardDiagonal,
    HatchStyleLightVertical,
    HatchStyleLightHorizontal,
    HatchStyleNarrowVertical,
    HatchStyleNarrowHorizontal,
    HatchStyleDarkVertical,
    HatchStyleDarkHorizontal,
    HatchStyleDashedDownwardDiagonal,
    HatchStyleDashedUpwardDiagonal,
    HatchStyleDashedHorizontal,
    HatchStyleDashedVertical,
    HatchStyleSmallConfetti,
    HatchStyleLargeConfetti,
    HatchStyleZigZag,
    HatchStyleWave,
    HatchStyleDiagonalBrick,
    HatchStyleHorizontalBrick,
    HatchStyleWeave,
    HatchStylePlaid,
    HatchStyleDivot,
    HatchStyleDottedGrid,
    HatchStyleDottedDiamond,
    HatchStyleShingle,
    HatchStyleTrellis,
    HatchStyleSphere,
    HatchStyleSmallGrid,
    HatchStyleSmallCheckerBoard,
    HatchStyleLargeCheckerBoard,
    HatchStyleOutlinedDiamond,
    HatchStyleSolidDiamond,
    // A count, not a style: the styles run from 0 to 52, which makes this 53 and HatchStyleMax 52.
    // A range check should use HatchStyleMin and HatchStyleMax, both inclusive.
    HatchStyleTotal,
    // A second name for value 4, so it adds nothing to the count.
    HatchStyleLargeGrid = HatchStyleCross,
    HatchStyleMin = HatchStyleHorizontal,
    HatchStyleMax = HatchStyleTotal - 1,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// Each flag is a single bit, to be joined with |. In C++ the joined value is an integer, so
// passing it back as this enumeration takes a cast.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x00000001,
    StringFormatFlagsDirectionVertical = 0x00000002,
    StringFormatFlagsNoFitBlackBox = 0x00000004,
    StringFormatFlagsDisplayFormatControl = 0x00000020,
    StringFormatFlagsNoFontFallback = 0x00000400,
    StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
    StringFormatFlagsNoWrap = 0x00001000,
    StringFormatFlagsLineLimit = 0x00002000,
    StringFormatFlagsNoClip = 0x00004000,
};

enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

enum HotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    // The styles are bits, and this names the pair 1 | 2. Other combinations have no enumerator:
    // bold with underline is 1 | 4 = 5.
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum GenericFontFamily {
    GenericFontFamilySerif,
    GenericFontFamilySansSerif,
    GenericFontFamilyMonospace,
};

// Only eight results exist, numbered 0 to 7: the low two bits count clockwise quarter turns and
// bit 2 adds a horizontal flip after the turn. The remaining names are aliases, so a switch needs
// just the first eight cases.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    // A vertical flip equals a half turn followed by a horizontal flip, hence 2 + 4 = 6.
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    // Flipping both ways is a half turn, so 90 degrees plus 180 gives the 270 degree value, 3.
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone,
};

// Bits that may be joined: reading and writing the same locked area is 1 | 2 = 3.
enum ImageLockMode {
    ImageLockModeRead = 0x0001,
    ImageLockModeWrite = 0x0002,
    ImageLockModeUserInputBuf = 0x0004,
};

enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

enum ImageFlags {
    ImageFlagsNone = 0,
    ImageFlagsHasAlpha = 0x0002,
    ImageFlagsColorSpaceRGB = 0x0010,
    ImageFlagsColorSpaceGRAY = 0x0040,
    ImageFlagsHasRealDPI = 0x1000,
    ImageFlagsHasRealPixelSize = 0x2000,
    ImageFlagsReadOnly = 0x00010000,
};

enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
    // Number of the real categories before it, 0 to 4, so it can size an array indexed by
    // category. ColorAdjustTypeAny, at 6, would fall outside such an array.
    ColorAdjustTypeCount = 5,
    ColorAdjustTypeAny = 6,
};

enum ColorMatrixFlags {
    ColorMatrixFlagsDefault = 0,
    ColorMatrixFlagsSkipGrays = 1,
    ColorMatrixFlagsAltGray = 2,
};

// The values equal MetafileTypeEmf, MetafileTypeEmfPlusOnly and MetafileTypeEmfPlusDual, so the
// two enumerations must keep the same numbers for 3 to 5.
enum EmfType { EmfTypeEmfOnly = 3, EmfTypeEmfPlusOnly = 4, EmfTypeEmfPlusDual = 5 };

enum MetafileFrameUnit {
    MetafileFrameUnitPixel = UnitPixel,
    MetafileFrameUnitPoint = UnitPoint,
    MetafileFrameUnitInch = UnitInch,
    MetafileFrameUnitDocument = UnitDocument,
    MetafileFrameUnitMillimeter = UnitMillimeter,
    // Has no counterpart in Unit, whose last value is 6. The other enumerators here can be cast to
    // Unit; this one must be handled before such a cast.
    MetafileFrameUnitGdi = 7,
};

enum MetafileType {
    MetafileTypeInvalid = 0,
    MetafileTypeWmf = 1,
    MetafileTypeWmfPlaceable = 2,
    MetafileTypeEmf = 3,
    MetafileTypeEmfPlusOnly = 4,
    MetafileTypeEmfPlusDual = 5,
};

/// Records of enhanced metafiles keep their EMR_ numbers; those of Windows metafiles come as
/// their function number with 0x10000 added.
typedef INT EmfPlusRecordType;
// The added bit keeps the two numbering spaces apart: function 0x020B becomes 0x1020B and cannot
// be mistaken for an EMR_ number. Applying it twice does no harm, since the bit is set with | and
// not added.
#define GDIP_WMF_RECORD_TO_EMFPLUS(n) ((EmfPlusRecordType)((n) | 0x10000))
// Drops the marker, so 0x1020B gives 0x020B again. An EMR_ number below 0x10000 passes through
// unchanged, so check for the 0x10000 bit first to know which kind of record it is.
#define GDIP_EMFPLUS_RECORD_TO_WMF(n) ((n)&0xFFFF)

/// Called with each record's type and its parameters (the bytes after the record's own size
/// and type); FALSE stops the enumeration.
typedef BOOL(CALLBACK* EnumerateMetafileProc)(EmfPlusRecordType recordType, UINT flags,
                                              UINT dataSize, const BYTE* data, void* callbackData);

enum EncoderParameterValueType {
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8,
};

enum DebugEventLevel { DebugEventLevelFatal, DebugEventLevelWarning };
// WINAPI and CALLBACK are part of these pointer types: a function with another calling convention
// must not be cast to fit, as the stack could be corrupted on targets where the conventions
// differ.
typedef void(WINAPI* DebugEventProc)(DebugEventLevel level, char* message);
typedef BOOL(CALLBACK* ImageAbort)(VOID*);
// Both names below stand for the same type as ImageAbort, so one function can serve either
// purpose.
typedef ImageAbort DrawImageAbort;
typedef ImageAbort GetThumbnailImageAbort;

// Pixel formats: index in the low byte, bits per pixel in the second, flags above.
inline constexpr PixelFormat PixelFormatIndexed = 0x00010000;
// The flags begin at bit 16, above the index and the depth, so | joins the three parts without
// overlap.
inline constexpr PixelFormat PixelFormatGDI = 0x00020000;
inline constexpr PixelFormat PixelFormatAlpha = 0x00040000;
inline constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
inline constexpr PixelFormat PixelFormatExtended = 0x00100000;
inline constexpr PixelFormat PixelFormatCanonical = 0x00200000;
// Shares the value 0 with PixelFormatDontCare, so the two cannot be told apart, and
// GetPixelFormatSize returns 0 for them; do not divide by that size.
inline constexpr PixelFormat PixelFormatUndefined = 0;
inline constexpr PixelFormat PixelFormatDontCare = 0;
// Worked out: index 1, depth 1 << 8 = 0x100, flags 0x30000, together 0x00030101.
inline constexpr PixelFormat PixelFormat1bppIndexed =
    1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI;
inline constexpr PixelFormat PixelFormat4bppIndexed =
    2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI;
inline constexpr PixelFormat PixelFormat8bppIndexed =
    3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI;
inline constexpr PixelFormat PixelFormat16bppGrayScale = 4 | (16 << 8) | PixelFormatExtended;
inline constexpr PixelFormat PixelFormat16bppRGB555 = 5 | (16 << 8) | PixelFormatGDI;
inline constexpr PixelFormat PixelFormat16bppRGB565 = 6 | (16 << 8) | PixelFormatGDI;
inline constexpr PixelFormat PixelFormat16bppARGB1555 =
    7 | (16 << 8) | PixelFormatAlpha | PixelFormatGDI;
inline constexpr PixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
// The depth counts storage, not meaning: pixels take 32 bits, yet without PixelFormatAlpha the
// fourth byte is not reported as alpha by IsAlphaPixelFormat.
inline constexpr PixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
inline constexpr PixelFormat PixelFormat32bppARGB =
    10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
// Carries both alpha flags, so IsAlphaPixelFormat is true for premultiplied pixels too. Test
// PixelFormatPAlpha to tell them from PixelFormat32bppARGB.
inline constexpr PixelFormat PixelFormat32bppPARGB =
    11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;
inline constexpr PixelFormat PixelFormat48bppRGB = 12 | (48 << 8) | PixelFormatExtended;
inline constexpr PixelFormat PixelFormat64bppARGB =
    13 | (64 << 8) | PixelFormatAlpha | PixelFormatCanonical | PixelFormatExtended;
inline constexpr PixelFormat PixelFormat64bppPARGB =
    14 | (64 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatExtended;
// One past the highest index, 14. Compare it with the low byte of a format; the whole value is far
// larger because of the depth and flags.
inline constexpr PixelFormat PixelFormatMax = 15;

// Gives bits, not bytes. For PixelFormat24bppRGB, 0x00021808 shifted is 0x218, and the mask
// removes the flags to leave 0x18 = 24. Formats of 1 and 4 bits make a division by 8 yield 0, so
// work out row sizes in bits first.
inline UINT GetPixelFormatSize(PixelFormat format)
{
    return (format >> 8) & 0xff;
}
// The comparison turns the flag into 1 or 0; the bare masked value would be 0x10000, which is true
// but not equal to TRUE.
inline BOOL IsIndexedPixelFormat(PixelFormat format)
{
    return (format & PixelFormatIndexed) != 0;
}
inline BOOL IsAlphaPixelFormat(PixelFormat format)
{
    return (format & PixelFormatAlpha) != 0;
}

// Bits for ColorPalette::Flags, free to be combined.
enum PaletteFlags { PaletteFlagsHasAlpha = 1, PaletteFlagsGrayScale = 2, PaletteFlagsHalftone = 4 };

// Variable in length: the declared array holds one entry, so memory must be reserved for the rest.
// With 256 colours that is 8 bytes of header and 256 * 4 of entries, 1032 in all. A plain local
// variable has room for one entry, and copying the structure by value copies only that one.
struct GDIPLUS_EXPORT ColorPalette
{
    UINT Flags;
    // Entries present, which bounds each index into Entries; it must match the memory reserved.
    UINT Count;
    ARGB Entries[1]; // Count entries follow
};

class SizeF;

class GDIPLUS_EXPORT Size
{
public:
    Size()
        : Width(0)
        , Height(0)
    {}
    Size(INT width, INT height)
        : Width(width)
        , Height(height)
    {}
    Size operator+(const Size& s) const { return Size(Width + s.Width, Height + s.Height); }
    Size operator-(const Size& s) const { return Size(Width - s.Width, Height - s.Height); }
    BOOL Equals(const Size& s) const { return Width == s.Width && Height == s.Height; }
    // Needs both sides to be zero: Size(0, 5) is not Empty, although it covers no area. This
    // differs from RectBase::IsEmptyArea, where one side of zero or less is enough.
    BOOL Empty() const { return Width == 0 && Height == 0; }
    INT Width;
    INT Height;
};

class GDIPLUS_EXPORT SizeF
{
public:
    SizeF()
        : Width(0)
        , Height(0)
    {}
    SizeF(REAL width, REAL height)
        : Width(width)
        , Height(height)
    {}
    SizeF operator+(const SizeF& s) const { return SizeF(Width + s.Width, Height + s.Height); }
    SizeF operator-(const SizeF& s) const { return SizeF(Width - s.Width, Height - s.Height); }
    // Exact comparison with no tolerance, so sizes reached by different calculations may differ in
    // the last bit, and a NaN side is unequal even to itself.
    BOOL Equals(const SizeF& s) const { return Width == s.Width && Height == s.Height; }
    BOOL Empty() const { return Width == 0 && Height == 0; }
    REAL Width;
    REAL Height;
};

class GDIPLUS_EXPORT Point
{
public:
    Point()
        : X(0)
        , Y(0)
    {}
    Point(INT x, INT y)
        : X(x)
        , Y(y)
    {}
    // Explicit, so a Size is not taken for a position by accident where a Point is expected.
    explicit Point(const Size& s)
        : X(s.Width)
        , Y(s.Height)
    {}
    Point operator+(const Point& p) const { return Point(X + p.X, Y + p.Y); }
    Point operator-(const Point& p) const { return Point(X - p.X, Y - p.Y); }
    BOOL Equals(const Point& p) const { return X == p.X && Y == p.Y; }
    INT X;
    INT Y;
};

class GDIPLUS_EXPORT PointF
{
public:
    PointF()
        : X(0)
        , Y(0)
    {}
    PointF(REAL x, REAL y)
        : X(x)
        , Y(y)
    {}
    explicit PointF(const SizeF& s)
        : X(s.Width)
        , Y(s.Height)
    {}
    PointF operator+(const PointF& p) const { return PointF(X + p.X, Y + p.Y); }
    PointF operator-(const PointF& p) const { return PointF(X - p.X, Y - p.Y); }
    // Compares exactly, as SizeF::Equals does; use a tolerance of your own for computed points.
    BOOL Equals(const PointF& p) const { return X == p.X && Y == p.Y; }
    REAL X;
    REAL Y;
};

// Rectangles are half-open: a point on the right or bottom edge lies outside.
template <class T, class PointT, class SizeT, class Self> class RectBase
{
public:
    RectBase()
        : X(0)
        , Y(0)
        , Width(0)
        , Height(0)
    {}
    // Stores what it is given: a negative width or height is kept and not turned round, and
    // IsEmptyArea then reports the rectangle as empty.
    RectBase(T x, T y, T width, T height)
        : X(x)
        , Y(y)
        , Width(width)
        , Height(height)
    {}
    RectBase(const PointT& location, const SizeT& size)
        : X(location.X)
        , Y(location.Y)
        , Width(size.Width)
        , Height(size.Height)
    {}
    // The copy comes from new and belongs to the caller, who must delete it. Self is the derived
    // type, so the result is a Rect or RectF and not a bare base.
    Self* Clone() const { return new Self(X, Y, Width, Height); }
    // Writes through the pointer without a check, as do GetSize and GetBounds, so it must point to
    // a valid object.
    void GetLocation(PointT* point) const { *point = PointT(X, Y); }
    void GetSize(SizeT* size) const { *size = SizeT(Width, Height); }
    void GetBounds(Self* rect) const { *rect = Self(X, Y, Width, Height); }
    T GetLeft() const { return X; }
    T GetTop() const { return Y; }
    // The first coordinate past the rectangle, not the last one inside. For INT the sum must fit
    // the type, and this holds for each method that uses the right or bottom edge.
    T GetRight() const { return X + Width; }
    T GetBottom() const { return Y + Height; }
    BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    BOOL Equals(const Self& r) const
    {
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
    // Rect(10, 10, 5, 5) contains x from 10 to 14 but not 15, so rectangles laid side by side do
    // not both claim a shared edge. A width or height of zero contains no point.
    BOOL Contains(T x, T y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    BOOL Contains(const PointT& p) const { return Contains(p.X, p.Y); }
    // Edges may coincide, so a rectangle contains itself. An empty one may even sit on the far
    // edge: Rect(10, 10, 5, 5) contains Rect(15, 12, 0, 0) although the point (15, 12) lies
    // outside.
    BOOL Contains(const Self& r) const
    {
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    // Grows on all four sides, which keeps the centre in place: (10, 10, 20, 20) inflated by 5
    // becomes (5, 5, 30, 30). Negative amounts shrink, and may take the size below zero: a width
    // of 4 with dx = -3 ends as -2.
    void Inflate(T dx, T dy)
    {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Inflate(const PointT& p) { Inflate(p.X, p.Y); }
    // Passes this object as result and as operand. That works because the static overload has read
    // all its edges before it writes any.
    BOOL Intersect(const Self& r) { return Intersect(*static_cast<Self*>(this), *this, r); }
    // Stores the result even when there is no overlap: for (0, 0, 10, 10) and (20, 0, 10, 10),
    // left is 20 and right 10, so c gets a width of -10 and FALSE is returned. Check the return
    // value before using c.
    static BOOL Intersect(Self& c, const RectBase& a, const RectBase& b)
    {
        // All four edges go into locals first, since c may be the same object as a or b; writing
        // c.X earlier would spoil the later reads.
        const T right = std::min(a.GetRight(), b.GetRight());
        const T bottom = std::min(a.GetBottom(), b.GetBottom());
        const T left = std::max(a.X, b.X);
        const T top = std::max(a.Y, b.Y);
        c.X = left;
        c.Y = top;
        c.Width = right - left;
        c.Height = bottom - top;
        return !c.IsEmptyArea();
    }
    // Strict comparisons, so rectangles that only touch do not intersect: (0, 0, 10, 10) and (10,
    // 0, 5, 5) give FALSE. An empty rectangle strictly inside another gives TRUE here, while
    // Intersect returns FALSE for the same pair.
    BOOL IntersectsWith(const Self& r) const
    {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft()
               && GetBottom() > r.GetTop();
    }
    // Takes the smallest box around both, including any gap between them. Empty operands are not
    // skipped: (0, 0, 0, 0) with (10, 10, 5, 5) yields (0, 0, 15, 15), so do not start an
    // accumulation from a default rectangle.
    static BOOL Union(Self& c, const RectBase& a, const RectBase& b)
    {
        const T right = std::max(a.GetRight(), b.GetRight());
        const T bottom = std::max(a.GetBottom(), b.GetBottom());
        const T left = std::min(a.X, b.X);
        const T top = std::min(a.Y, b.Y);
        c.X = left;
        c.Y = top;
        c.Width = right - left;
        c.Height = bottom - top;
        return !c.IsEmptyArea();
    }
    // Moves the position alone; as the size is stored rather than the far edges, it stays as it
    // was.
    void Offset(T dx, T dy)
    {
        X += dx;
        Y += dy;
    }
    void Offset(const PointT& p) { Offset(p.X, p.Y); }

    T X;
    T Y;
    T Width;
    T Height;
};

// Naming itself as the last argument lets the base create and return Rect objects. The class must
// add no fields, as the base casts and copies work with these four values only. The constructors
// are inherited, so new ones belong in the template.
class GDIPLUS_EXPORT Rect : public RectBase<INT, Point, Size, Rect>
{
public:
    using RectBase::RectBase;
};

// The same arithmetic in REAL, where X + Width is rounded: a small width added to a very large X
// can vanish, leaving the right edge equal to the left.
class GDIPLUS_EXPORT RectF : public RectBase<REAL, PointF, SizeF, RectF>
{
public:
    using RectBase::RectBase;
};

class GDIPLUS_EXPORT Color
{
public:
    // Values are 0xAARRGGBB and need the unsigned underlying type, as they exceed the range of
    // INT. Some names share a value, such as Aqua with Cyan and Fuchsia with Magenta, so a value
    // cannot be mapped back to a single name.
    enum : ARGB {
        AliceBlue = 0xFFF0F8FF,
        AntiqueWhite = 0xFFFAEBD7,
        Aqua = 0xFF00FFFF,
        Aquamarine = 0xFF7FFFD4,
        Azure = 0xFFF0FFFF,
        Beige = 0xFFF5F5DC,
        Bisque = 0xFFFFE4C4,
        Black = 0xFF000000,
        BlanchedAlmond = 0xFFFFEBCD,
        Blue = 0xFF0000FF,
        BlueViolet = 0xFF8A2BE2,
        Brown = 0xFFA52A2A,
        BurlyWood = 0xFFDEB887,
        CadetBlue = 0xFF5F9EA0,
        Chartreuse = 0xFF7FFF00,
        Chocolate = 0xFFD2691E,
        Coral = 0xFFFF7F50,
        CornflowerBlue = 0xFF6495ED,
        Cornsilk = 0xFFFFF8DC,
        Crimson = 0xFFDC143C,
        Cyan = 0xFF00FFFF,
        DarkBlue = 0xFF00008B,
        DarkCyan = 0xFF008B8B,
        DarkGoldenrod = 0xFFB8860B,
        // Lighter than Gray, despite the name: its channels are 0xA9 against 0x80.
        DarkGray = 0xFFA9A9A9,
        DarkGreen = 0xFF006400,
        DarkKhaki = 0xFFBDB76B,
        DarkMagenta = 0xFF8B008B,
        DarkOliveGreen = 0xFF556B2F,
        DarkOrange = 0xFFFF8C00,
        DarkOrchid = 0xFF9932CC,
        DarkRed = 0xFF8B0000,
        DarkSalmon = 0xFFE9967A,
        DarkSeaGreen = 0xFF8FBC8B,
        DarkSlateBlue = 0xFF483D8B,
        DarkSlateGray = 0xFF2F4F4F,
        DarkTurquoise = 0xFF00CED1,
        DarkViolet = 0xFF9400D3,
        DeepPink = 0xFFFF1493,
        DeepSkyBlue = 0xFF00BFFF,
        DimGray = 0xFF696969,
        DodgerBlue = 0xFF1E90FF,
        Firebrick = 0xFFB22222,
        FloralWhite = 0xFFFFFAF0,
        ForestGreen = 0xFF228B22,
        Fuchsia = 0xFFFF00FF,
        Gainsboro = 0xFFDCDCDC,
        GhostWhite = 0xFFF8F8FF,
        Gold = 0xFFFFD700,
        Goldenrod = 0xFFDAA520,
        Gray = 0xFF808080,
        // Half intensity, 0x80; the full green channel is Lime.
        Green = 0xFF008000,
        GreenYellow = 0xFFADFF2F,
        Honeydew = 0xFFF0FFF0,
        HotPink = 0xFFFF69B4,
        IndianRed = 0xFFCD5C5C,
        Indigo = 0xFF4B0082,
        Ivory = 0xFFFFFFF0,
        Khaki = 0xFFF0E68C,
        Lavender = 0xFFE6E6FA,
        LavenderBlush = 0xFFFFF0F5,
        LawnGreen = 0xFF7CFC00,
        LemonChiffon = 0xFFFFFACD,
        LightBlue = 0xFFADD8E6,
        LightCoral = 0xFFF08080,
        LightCyan = 0xFFE0FFFF,
        LightGoldenrodYellow = 0xFFFAFAD2,
        LightGray = 0xFFD3D3D3,
        LightGreen = 0xFF90EE90,
        LightPink = 0xFFFFB6C1,
        LightSalmon = 0xFFFFA07A,
        LightSeaGreen = 0xFF20B2AA,
        LightSkyBlue = 0xFF87CEFA,
        LightSlateGray = 0xFF778899,
        LightSteelBlue = 0xFFB0C4DE,
        LightYellow = 0xFFFFFFE0,
        Lime = 0xFF00FF00,
        LimeGreen = 0xFF32CD32,
        Linen = 0xFFFAF0E6,
        Magenta = 0xFFFF00FF,
        Maroon = 0xFF800000,
        MediumAquamarine = 0xFF66CDAA,
        MediumBlue = 0xFF0000CD,
        MediumOrchid = 0xFFBA55D3,
        MediumPurple = 0xFF9370DB,
        MediumSeaGreen = 0xFF3CB371,
        MediumSlateBlue = 0xFF7B68EE,
        MediumSpringGreen = 0xFF00FA9A,
        MediumTurquoise = 0xFF48D1CC,
        MediumVioletRed = 0xFFC71585,
        MidnightBlue = 0xFF191970,
        MintCream = 0xFFF5FFFA,
        MistyRose = 0xFFFFE4E1,
        Moccasin = 0xFFFFE4B5,
        NavajoWhite = 0xFFFFDEAD,
        Navy = 0xFF000080,
        OldLace = 0xFFFDF5E6,
        Olive = 0xFF808000,
        OliveDrab = 0xFF6B8E23,
        Orange = 0xFFFFA500,
        OrangeRed = 0xFFFF4500,
        Orchid = 0xFFDA70D6,
        PaleGoldenrod = 0xFFEEE8AA,
        PaleGreen = 0xFF98FB98,
        PaleTurquoise = 0xFFAFEEEE,
        PaleVioletRed = 0xFFDB7093,
        PapayaWhip = 0xFFFFEFD5,
        PeachPuff = 0xFFFFDAB9,
        Peru = 0xFFCD853F,
        Pink = 0xFFFFC0CB,
        Plum = 0xFFDDA0DD,
        PowderBlue = 0xFFB0E0E6,
        Purple = 0xFF800080,
        Red = 0xFFFF0000,
        RosyBrown = 0xFFBC8F8F,
        RoyalBlue = 0xFF4169E1,
        SaddleBrown = 0xFF8B4513,
        Salmon = 0xFFFA8072,
        SandyBrown = 0xFFF4A460,
        SeaGreen = 0xFF2E8B57,
        SeaShell = 0xFFFFF5EE,
        Sienna = 0xFFA0522D,
        Silver = 0xFFC0C0C0,
        SkyBlue = 0xFF87CEEB,
        SlateBlue = 0xFF6A5ACD,
        SlateGray = 0xFF708090,
        Snow = 0xFFFFFAFA,
        SpringGreen = 0xFF00FF7F,
        SteelBlue = 0xFF4682B4,
        Tan = 0xFFD2B48C,
        Teal = 0xFF008080,
        Thistle = 0xFFD8BFD8,
        Tomato = 0xFFFF6347,
        // White with zero alpha, not 0. Test for transparency with GetAlpha() == 0, because
        // comparing with this value misses other colours that are just as invisible.
        Transparent = 0x00FFFFFF,
        Turquoise = 0xFF40E0D0,
        Violet = 0xFFEE82EE,
        Wheat = 0xFFF5DEB3,
        White = 0xFFFFFFFF,
        WhiteSmoke = 0xFFF5F5F5,
        Yellow = 0xFFFFFF00,
        YellowGreen = 0xFF9ACD32,
    };
    // Bit positions of the channels. The masks below are 0xff moved by these amounts, so both sets
    // must change together.
    enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };
    enum : ARGB {
        AlphaMask = 0xff000000,
        RedMask = 0x00ff0000,
        GreenMask = 0x0000ff00,
        BlueMask = 0x000000ff,
    };

    // Starts as opaque black rather than transparent, so a default colour is visible when drawn.
    Color()
        : Argb(Black)
    {}
    Color(BYTE r, BYTE g, BYTE b)
        : Argb(MakeARGB(255, r, g, b))
    {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b)
        : Argb(MakeARGB(a, r, g, b))
    {}
    // Not explicit, so named colours and raw ARGB values convert by themselves. The alpha comes
    // from the value: 0x00FF0000 is a fully transparent red, not an opaque one.
    Color(ARGB argb)
        : Argb(argb)
    {}
    // The cast keeps the lowest 8 bits, so no mask is needed. The other channels rely on it:
    // 0x80FF4020 shifted by 16 is 0x80FF, and the cast leaves red as 0xFF.
    BYTE GetAlpha() const { return static_cast<BYTE>(Argb >> AlphaShift); }
    BYTE GetA() const { return GetAlpha(); }
    BYTE GetRed() const { return static_cast<BYTE>(Argb >> RedShift); }
    BYTE GetR() const { return GetRed(); }
    BYTE GetGreen() const { return static_cast<BYTE>(Argb >> GreenShift); }
    BYTE GetG() const { return GetGreen(); }
    BYTE GetBlue() const { return static_cast<BYTE>(Argb >> BlueShift); }
    BYTE GetB() const { return GetBlue(); }
    ARGB GetValue() const { return Argb; }
    void SetValue(ARGB argb) { Argb = argb; }
    // COLORREF keeps red in the low byte, the reverse of ARGB, so the channels are taken apart and
    // packed anew: 0x00FF8000 becomes 0xFF0080FF. The top byte is ignored and the colour becomes
    // opaque.
    void SetFromCOLORREF(COLORREF rgb)
    {
        Argb = MakeARGB(255, rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
    }
    // Loses the alpha, as COLORREF has no place for it; passing the result to SetFromCOLORREF
    // gives the same colour with alpha 255.
    COLORREF ToCOLORREF() const
    {
        return GetRed() | (static_cast<COLORREF>(GetGreen()) << 8)
               | (static_cast<COLORREF>(GetBlue()) << 16);
    }
    // Each byte is widened to ARGB before the shift. Left as a BYTE it would be promoted to signed
    // int, and an alpha of 0x80 or more would reach the sign bit.
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
    {
        return (static_cast<ARGB>(a) << AlphaShift) | (static_cast<ARGB>(r) << RedShift)
               | (static_cast<ARGB>(g) << GreenShift) | (static_cast<ARGB>(b) << BlueShift);
    }

protected:
    ARGB Argb;
};

struct GDIPLUS_EXPORT CharacterRange
{
    CharacterRange()
        : First(0)
        , Length(0)
    {}
    CharacterRange(INT first, INT length)
        : First(first)
        , Length(length)
    {}
    INT First;
    // A count, not an end position: First 2 with Length 3 covers positions 2, 3 and 4.
    INT Length;
};

struct GDIPLUS_EXPORT ColorMatrix
{
    // No constructor sets this. Empty braces give all zeros, which is not the identity; a matrix
    // that leaves colours alone needs ones on the diagonal.
    REAL m[5][5];
};

// Both colours start as opaque black through Color's constructor, so an entry left unfilled maps
// black to itself.
struct GDIPLUS_EXPORT ColorMap
{
    Color oldColor;
    Color newColor;
};

class GDIPLUS_EXPORT BitmapData
{
public:
    UINT Width;
    UINT Height;
    INT Stride;      // bytes from one row to the next; negative for bottom-up buffers
    // Declared as INT because the field's name hides the typedef of the same name inside the
    // class.
    INT PixelFormat; // a PixelFormat value
    // Address of the first row of the image; row y begins y * Stride bytes from here, counted on a
    // byte pointer. With a Stride of -16, row 2 lies 32 bytes before this address.
    VOID* Scan0;
    UINT_PTR Reserved;
};

struct GDIPLUS_EXPORT PropertyItem
{
    PROPID id;
    ULONG length; // bytes of value
    // One of the PropertyTagType constants, which decides how value is read: length divided by the
    // element size gives the number of elements, so 8 bytes of PropertyTagTypeLong hold two.
    WORD type;
    // A bare pointer: copying the item shares the data, and destroying it frees nothing.
    VOID* value;
};

// In GDI+ the value holds one delay per frame in hundredths of a second, so 10 means 100
// milliseconds.
inline constexpr PROPID PropertyTagFrameDelay = 0x5100;
inline constexpr PROPID PropertyTagLoopCount = 0x5101;
inline constexpr WORD PropertyTagTypeByte = 1;
inline constexpr WORD PropertyTagTypeShort = 3;
inline constexpr WORD PropertyTagTypeLong = 4;

struct GDIPLUS_EXPORT EncoderParameter
{
    GUID Guid;
    // Counts values of the kind given by Type, not bytes; the size of the buffer at Value follows
    // from both.
    ULONG NumberOfValues;
    // Holds an EncoderParameterValueType as a number, so assigning it needs no cast but reading it
    // back as the enumeration does.
    ULONG Type;
    VOID* Value;
};

// Laid out like ColorPalette: one element is declared, and room for further ones must be allocated
// behind it. A single parameter fits in a plain local variable.
struct GDIPLUS_EXPORT EncoderParameters
{
    UINT Count;
    EncoderParameter Parameter[1]; // Count parameters follow
};

class GDIPLUS_EXPORT ImageCodecInfo
{
public:
    CLSID Clsid;
    GUID FormatID;
    // The strings are referenced, not owned, so a copy of this object is valid only as long as the
    // memory they were supplied in.
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    // Holds SigCount signatures of SigSize bytes each, back to back, with SigMask laid out alike.
    // A file matches when its bytes, masked, equal the pattern.
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

// Bits of ImageCodecInfo::Flags; a built-in encoder for bitmaps has 0x10000 | 0x4 | 0x1 = 0x10005.
enum ImageCodecFlags {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsSupportVector = 0x00000008,
    ImageCodecFlagsBuiltin = 0x00010000,
};

// Image formats (raw formats) and frame dimensions.
DEFINE_GUID(ImageFormatUndefined, 0xb96b3ca9, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e,
            0xf3, 0x2e);
// The ImageFormat identifiers differ only in their first field, so a comparison must include it.
// With the usual guiddef.h, DEFINE_GUID merely declares the name unless INITGUID is defined, and
// one source must supply the definitions.
DEFINE_GUID(ImageFormatMemoryBMP, 0xb96b3caa, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e,
            0xf3, 0x2e);
DEFINE_GUID(ImageFormatBMP, 0xb96b3cab, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(ImageFormatEMF, 0xb96b3cac, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(ImageFormatWMF, 0xb96b3cad, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(ImageFormatJPEG, 0xb96b3cae, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(ImageFormatPNG, 0xb96b3caf, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(ImageFormatGIF, 0xb96b3cb0, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(ImageFormatTIFF, 0xb96b3cb1, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
DEFINE_GUID(ImageFormatEXIF, 0xb96b3cb2, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
// Does not follow on from the previous identifier: the first field goes from 0xb96b3cb2 to
// 0xb96b3cb5, so it cannot be derived by counting.
DEFINE_GUID(ImageFormatIcon, 0xb96b3cb5, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3,
            0x2e);
// Chooses which sequence of frames is meant: time for animations, page for multi-page images.
DEFINE_GUID(FrameDimensionTime, 0x6aedbd6d, 0x3fb5, 0x418a, 0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d,
            0xc8, 0x72);
DEFINE_GUID(FrameDimensionResolution, 0x84236f7b, 0x3bd3, 0x428f, 0x8d, 0xab, 0x4e, 0xa1, 0x43,
            0x9c, 0xa3, 0x15);
DEFINE_GUID(FrameDimensionPage, 0x7462dc86, 0x6180, 0x4c7e, 0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7,
            0xa4, 0x83);
// This and the next two identifiers go into EncoderParameter::Guid and say which setting the
// values control.
DEFINE_GUID(EncoderQuality, 0x1d5be4b5, 0xfa4a, 0x452d, 0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7,
            0xeb);
DEFINE_GUID(EncoderCompression, 0xe09d739d, 0xccd4, 0x44ee, 0x8e, 0xba, 0x3f, 0xbf, 0x8b, 0xe4,
            0xfc, 0x58);
DEFINE_GUID(EncoderColorDepth, 0x66087055, 0xad66, 0x4c7c, 0x9a, 0x18, 0x38, 0xa2, 0x31, 0x0b, 0x83,
            0x37);

struct GDIPLUS_EXPORT GdiplusStartupInput
{
    // With all arguments defaulted, a plain declaration is ready for start-up: version 1, no debug
    // callback and nothing suppressed.
    GdiplusStartupInput(DebugEventProc debugEventCallback = nullptr,
                        BOOL suppressBackgroundThread = FALSE, BOOL suppressExternalCodecs = FALSE)
        : GdiplusVersion(1)
        , DebugEventCallback(debugEventCallback)
        , SuppressBackgroundThread(suppressBackgroundThread)
        , SuppressExternalCodecs(suppressExternalCodecs)
    {}
    UINT32 GdiplusVersion;
    DebugEventProc DebugEventCallback;
    // When TRUE, GDI+ expects the caller to use the two functions returned in GdiplusStartupOutput
    // in place of its own thread.
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};

// The hook writes a token through the pointer and the unhook takes that token by value, so keep it
// between the two calls.
typedef Status(WINAPI* NotificationHookProc)(ULONG_PTR* token);
typedef void(WINAPI* NotificationUnhookProc)(ULONG_PTR token);

struct GDIPLUS_EXPORT GdiplusStartupOutput
{
    // Has no initial value; read it only after a start-up call has filled the structure.
    NotificationHookProc NotificationHook;
    NotificationUnhookProc NotificationUnhook;
};

namespace detail {

/// The whole pixels that cover `r`. A transformed area may lie past the range of INT: its edges
/// saturate and its size is taken in double, so neither overflows; NaN counts as 0.
inline Rect WholePixelBounds(const RectF& r)
{
    const auto saturate = [](double v) {
        // Must come before the clamp: comparisons with NaN are false, so clamp would hand it back,
        // and converting NaN to INT is undefined.
        if (std::isnan(v))
            return 0.0;
        // Double holds both limits exactly. In REAL, INT_MAX would round up to 2147483648 and the
        // later conversion would overflow.
        return std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    };
    // Left and top round down, right and bottom round up, so partly covered pixels are included: X
    // = 1.25 and Width = 2.5 give edges 1 and 4, a width of 3. Floor also works below zero, where
    // -0.5 becomes -1 and truncation would give 0.
    const double left = saturate(std::floor(r.X)), top = saturate(std::floor(r.Y));
    // Rounds the far edge itself and not the width; rounding 2.5 up to 3 from an X of 1.75 would
    // end at 4 and miss the pixel that reaches 4.25.
    const double right = saturate(std::ceil(r.X + r.Width));
    const double bottom = saturate(std::ceil(r.Y + r.Height));
    // The size is saturated again, since the distance between two valid edges can exceed INT: from
    // INT_MIN to INT_MAX it is 4294967295, which becomes INT_MAX. The right edge of such a result
    // then falls short of the area.
    return Rect(static_cast<INT>(left), static_cast<INT>(top),
                static_cast<INT>(saturate(right - left)), static_cast<INT>(saturate(bottom - top)));
}

} // namespace detail

} // namespace Gdiplus
