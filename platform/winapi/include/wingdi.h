/*
 * Declares the GDI interface: the constants and structures that describe fonts, pens, brushes,
 * bitmaps, regions and printer jobs, and the functions that draw with them. Control runs through a
 * device context: a caller obtains an HDC, creates an object, selects it while keeping the
 * previous one, draws, selects the previous one back and then deletes the object. Colours, modes,
 * the current position, clipping and the open path are state of the HDC that later calls depend
 * on. Functions taking narrow text carry an A suffix, and inline functions without the suffix
 * forward to them. Printing uses the same drawing calls, bracketed by StartDoc, StartPage, EndPage
 * and EndDoc.
 */
#pragma once

#pragma GCC visibility push(default)

// GDI: device contexts, drawing objects and the drawing functions. Coordinates are device pixels
// at 96 dots per inch; logical font heights are pixels at 96 dpi.

#include "minwindef.h"

// Sizes an array that includes the terminator, so a face name has at most 31 CHARs.
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

// The request from which a font is chosen. The numeric members take 28 bytes (five LONGs and eight
// BYTEs) and the name 32 more, 60 in all.
typedef struct tagLOGFONTA
{
    // The sign selects the meaning: negative asks for a character (em) height, positive for a cell
    // height that includes internal leading, and 0 for a default. A 12 point font at 96 dpi is 12
    // * 96 / 72 = 16 pixels, passed as -16.
    LONG lfHeight;
    // Average character width; 0 lets the font's own proportions decide.
    LONG lfWidth;
    // Tenths of a degree, counter-clockwise from the x axis: 900 writes text upwards.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    // Two fields in one byte: the pitch in the low bits and an FF_ family in the high four.
    // FIXED_PITCH | FF_MODERN is 0x01 | 0x30 = 0x31.
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *NPLOGFONTA, *LPLOGFONTA;

// Same members in the same order as LOGFONTA; only the element type of the face name differs, so
// converting between them means copying the numbers and translating the name.
typedef struct tagLOGFONTW
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *NPLOGFONTW, *LPLOGFONTW;

// The unsuffixed names mean the narrow structures here, with no switch on UNICODE.
typedef LOGFONTA LOGFONT;
typedef PLOGFONTA PLOGFONT;
typedef LPLOGFONTA LPLOGFONT;

// Font weights, character sets, precisions, qualities, pitches and families.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900

#define ANSI_CHARSET 0
// Not zero: a LOGFONT cleared with zeros asks for ANSI_CHARSET, so the default has to be set
// explicitly.
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGEUL_CHARSET 129
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define JOHAB_CHARSET 130
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define VIETNAMESE_CHARSET 163
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define RUSSIAN_CHARSET 204
#define MAC_CHARSET 77
#define BALTIC_CHARSET 186

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8
#define OUT_PS_ONLY_PRECIS 10

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
// The low four bits hold one precision value, while CLIP_LH_ANGLES (0x10) and CLIP_TT_ALWAYS
// (0x20) are flags above them that can be ORed in.
#define CLIP_MASK 0xf
#define CLIP_LH_ANGLES (1 << 4)
#define CLIP_TT_ALWAYS (2 << 4)

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define CLEARTYPE_NATURAL_QUALITY 6

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define MONO_FONT 8

// Shifted left by four so that a family shares a byte with the pitch; mask with 0xF0 before
// comparing.
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)

// Text metrics.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_DEVICE 0x08
#define TMPF_TRUETYPE 0x04

// Vertical measures relate as tmHeight = tmAscent + tmDescent. Lines are spaced by tmHeight +
// tmExternalLeading: ascent 13, descent 3 and external leading 1 put the next baseline 17 units
// further down.
typedef struct tagTEXTMETRICA
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    // Part of tmHeight, not an addition to it. tmHeight - tmInternalLeading is the em height, the
    // quantity that a negative lfHeight asks for.
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    // The low four bits are TMPF_ flags and the high four the FF_ family. TMPF_FIXED_PITCH has a
    // reversed sense: the bit is set for a variable-pitch font and clear for a fixed-pitch one.
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *NPTEXTMETRICA, *LPTEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;
typedef PTEXTMETRICA PTEXTMETRIC;
typedef LPTEXTMETRICA LPTEXTMETRIC;

// Begins with exactly the members of TEXTMETRICA, so a pointer to it can be read as the shorter
// structure. Keep both lists in step; the ntm members are the additions.
typedef struct tagNEWTEXTMETRICA
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
} NEWTEXTMETRICA, *PNEWTEXTMETRICA, *LPNEWTEXTMETRICA;
typedef NEWTEXTMETRICA NEWTEXTMETRIC;

// Two bit sets: 128 bits for Unicode ranges and 64 for code pages. Bit n is in element n / 32 at
// position n % 32, so range bit 57 is bit 25 of fsUsb[1].
typedef struct tagFONTSIGNATURE
{
    DWORD fsUsb[4];
    DWORD fsCsb[2];
} FONTSIGNATURE, *PFONTSIGNATURE, *LPFONTSIGNATURE;

typedef struct tagNEWTEXTMETRICEXA
{
    NEWTEXTMETRICA ntmTm;
    FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXA;
typedef NEWTEXTMETRICEXA NEWTEXTMETRICEX;

// The LOGFONTA comes first, which lets a font callback that receives a const LOGFONTA* reach the
// full name and style by casting, provided the enumeration passed this structure.
typedef struct tagENUMLOGFONTA
{
    LOGFONTA elfLogFont;
    CHAR elfFullName[LF_FULLFACESIZE];
    CHAR elfStyle[LF_FACESIZE];
} ENUMLOGFONTA, *LPENUMLOGFONTA;
typedef ENUMLOGFONTA ENUMLOGFONT;
typedef LPENUMLOGFONTA LPENUMLOGFONT;

typedef struct tagENUMLOGFONTEXA
{
    LOGFONTA elfLogFont;
    CHAR elfFullName[LF_FULLFACESIZE];
    CHAR elfStyle[LF_FACESIZE];
    CHAR elfScript[LF_FACESIZE];
} ENUMLOGFONTEXA, *LPENUMLOGFONTEXA;
typedef ENUMLOGFONTEXA ENUMLOGFONTEX;
typedef LPENUMLOGFONTEXA LPENUMLOGFONTEX;

// Bits for the DWORD argument of FONTENUMPROCA; test them with &, not with ==.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// Called once per font found. A nonzero answer continues the enumeration and 0 stops it; the
// LPARAM is the caller's own value handed through.
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM);
typedef FONTENUMPROCA FONTENUMPROC;

// The advance of a glyph is abcA + abcB + abcC. The side bearings are signed because a glyph may
// overhang its cell: -1, 8 and 1 give an advance of 8. Convert abcB to int before summing, or the
// arithmetic becomes unsigned.
typedef struct _ABC
{
    int abcA;
    UINT abcB;
    int abcC;
} ABC, *PABC, *LPABC;

// Pens, brushes and the objects' descriptions for GetObject.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// A pen style is four fields in one DWORD, each with its mask. PS_GEOMETRIC | PS_DASH |
// PS_ENDCAP_FLAT | PS_JOIN_MITER is 0x00012201. Several choices are 0 (solid, round cap, round
// join, cosmetic), so they can be recognised only by masking and comparing.
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

typedef struct tagLOGPEN
{
    UINT lopnStyle;
    // Only x carries the width; y is not used.
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *NPLOGPEN, *LPLOGPEN;

// Variable length: elpStyleEntry stands for elpNumEntries DWORDs that continue past the declared
// end. Allocate offsetof(EXTLOGPEN, elpStyleEntry) plus 4 bytes per entry rather than sizeof when
// reading a pen with a user style.
typedef struct tagEXTLOGPEN
{
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN, *LPEXTLOGPEN;

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

#define DIB_RGB_COLORS 0
// With this usage the colour table holds 16-bit indexes into the DC's selected palette instead of
// RGBQUADs, so the table has half the size per entry.
#define DIB_PAL_COLORS 1

typedef struct tagLOGBRUSH
{
    UINT lbStyle;
    COLORREF lbColor;
    // Its meaning follows lbStyle: an HS_ value for BS_HATCHED, a bitmap handle for BS_PATTERN, a
    // pointer to a packed DIB for BS_DIBPATTERNPT. It is pointer-sized so that it can hold each of
    // them.
    ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *NPLOGBRUSH, *LPLOGBRUSH;

// Bitmaps and device-independent bitmaps.
typedef struct tagBITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Distance in bytes between rows, padding included. Step by this value instead of computing it
    // from bmWidth and bmBitsPixel.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *NPBITMAP, *LPBITMAP;

// Blue comes first in memory, whereas a COLORREF has red in its lowest byte. Pure red is the bytes
// 00 00 FF 00 here but the value 0x000000FF there, so one cannot be cast to the other.
typedef struct tagRGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

// Three bytes without padding, so an array of them matches the pixels of a 24-bit row; the row as
// a whole is still padded to 4 bytes.
typedef struct tagRGBTRIPLE
{
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
} RGBTRIPLE, *PRGBTRIPLE, *LPRGBTRIPLE;

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
// Three DWORD colour masks follow the header, where the colour table would otherwise begin.
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L

typedef struct tagBITMAPINFOHEADER
{
    // Must be set to the size of the header, 40 bytes for this structure; it is how a reader tells
    // this header from longer ones.
    DWORD biSize;
    LONG biWidth;
    // Positive means the rows are stored bottom-up, negative top-down. A row takes ((biWidth *
    // biBitCount + 31) / 32) * 4 bytes: 5 pixels at 24 bits give 151 / 32 = 4 DWORDs, so 16 bytes
    // with one of padding.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // May be 0 for BI_RGB, where the size follows from the row length and the height; do not
    // allocate from it unchecked.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // 0 means the full table for the depth, so an 8-bit image has 256 entries and not none.
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;

// bmiColors marks where the colour table starts, and its real length depends on the header. With
// 256 colours the allocation is 40 + 256 * 4 = 1064 bytes.
typedef struct tagBITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

#pragma pack(push, 2)
// Laid out as in a .bmp file. The 2-byte packing puts bfSize at offset 2 and makes the structure
// 14 bytes; with natural alignment it would be 16 and reading a file straight into it would shift
// the members.
typedef struct tagBITMAPFILEHEADER
{
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    // Counted from the start of the file. With a 40-byte header, pixels start at 14 + 40 = 54
    // without a colour table and at 54 + 1024 = 1078 after a table of 256 entries.
    DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

// Starts with a BITMAP, so GetObject can fill either structure from the same handle, depending on
// the size passed.
typedef struct tagDIBSECTION
{
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
} DIBSECTION, *LPDIBSECTION, *PDIBSECTION;

// Flag for the flInit argument of CreateDIBitmap: with it the new bitmap is initialised from the
// bits passed, without it they are not used.
#define CBM_INIT 0x04L

// Palettes.
typedef struct tagPALETTEENTRY
{
    // Red comes first here and blue first in RGBQUAD, so a DIB colour table must be copied member
    // by member.
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

// palPalEntry stands for palNumEntries entries; 256 of them need 4 + 256 * 4 = 1028 bytes.
typedef struct tagLOGPALETTE
{
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *NPLOGPALETTE, *LPLOGPALETTE;

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// Regions.
#define ERROR 0
// An empty region is a successful result, distinct from ERROR (0). A test for nonzero therefore
// accepts it; compare with NULLREGION to detect emptiness.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
// The first source minus the second, so the order of the sources matters. RGN_COPY takes the first
// source alone.
#define RGN_DIFF 4
#define RGN_COPY 5
#define RGN_MIN RGN_AND
#define RGN_MAX RGN_COPY

// Decides which enclosed areas count as inside. For a five-pointed star drawn with crossing lines,
// ALTERNATE leaves the middle empty and WINDING fills it.
#define ALTERNATE 1
#define WINDING 2

#define RDH_RECTANGLES 1

typedef struct _RGNDATAHEADER
{
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;

// Buffer is the start of an array of rdh.nCount RECTs. Three rectangles need 32 + 3 * 16 = 80
// bytes, so size the block from the header and the count, not from sizeof(RGNDATA).
typedef struct _RGNDATA
{
    RGNDATAHEADER rdh;
    char Buffer[1];
} RGNDATA, *PRGNDATA, *NPRGNDATA, *LPRGNDATA;

// Transforms and mapping modes.
typedef struct tagXFORM
{
    // Points are row vectors: x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy.
    // With eM11 = eM22 = 2, eDx = 10 and the rest 0, (5, 3) becomes (20, 6).
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

#define MM_TEXT 1
// From here to MM_TWIPS a logical unit is a fixed length and y grows upwards, the reverse of
// MM_TEXT. The units are 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch and 1/1440 inch; at 96 dpi 15
// twips make one pixel.
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
#define MM_MIN MM_TEXT
#define MM_MAX MM_ANISOTROPIC

#define GM_COMPATIBLE 1
#define GM_ADVANCED 2

#define MWT_IDENTITY 1
// The given matrix goes on the left of the product, so it acts on points before the current
// transform; MWT_RIGHTMULTIPLY makes it act after. MWT_IDENTITY resets the transform and ignores
// the matrix.
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3

// Drawing modes.
#define R2_BLACK 1
// A code minus one is a truth table over pen and destination, with the result for each pair at bit
// pen * 2 + destination. R2_COPYPEN is 13 - 1 = binary 1100, set wherever the pen is 1; R2_XORPEN
// is 7 - 1 = 0110, which is why drawing twice with it restores the picture.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define R2_LAST 16

#define TRANSPARENT 1
#define OPAQUE 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// Includes the bit of TA_RIGHT, as TA_BASELINE includes that of TA_BOTTOM. Test (align &
// TA_CENTER) == TA_CENTER; a plain & also succeeds for right-aligned text.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_NUMERICSLOCAL 0x0400
#define ETO_NUMERICSLATIN 0x0800
#define ETO_IGNORELANGUAGE 0x1000
// Makes the spacing array hold pairs, a horizontal and a vertical advance for each position, so it
// needs twice as many entries.
#define ETO_PDY 0x2000

// Ternary raster operations.
#define SRCCOPY 0x00CC0020UL
// Bits 16 to 23 are the truth table of the operation, found by applying it to pattern 0xF0, source
// 0xCC and destination 0xAA. Source OR destination is 0xCC | 0xAA = 0xEE, AND gives 0x88 and XOR
// 0x66, as in this and the next two values.
#define SRCPAINT 0x00EE0086UL
#define SRCAND 0x008800C6UL
#define SRCINVERT 0x00660046UL
#define SRCERASE 0x00440328UL
#define NOTSRCCOPY 0x00330008UL
#define NOTSRCERASE 0x001100A6UL
#define MERGECOPY 0x00C000CAUL
#define MERGEPAINT 0x00BB0226UL
#define PATCOPY 0x00F00021UL
#define PATPAINT 0x00FB0A09UL
#define PATINVERT 0x005A0049UL
#define DSTINVERT 0x00550009UL
#define BLACKNESS 0x00000042UL
#define WHITENESS 0x00FF0062UL
#define NOMIRRORBITMAP 0x80000000UL
#define CAPTUREBLT 0x40000000UL
// Moves the table byte of back into the top byte and keeps fore below it. MAKEROP4(SRCCOPY,
// PATCOPY) is 0xF0000000 | 0x00CC0020 = 0xF0CC0020, so fore must have its top byte clear.
#define MAKEROP4(fore, back) (static_cast<DWORD>((((back) << 8) & 0xFF000000) | (fore)))

// Alpha blending and gradients.
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01

typedef struct _BLENDFUNCTION
{
    BYTE BlendOp;
    BYTE BlendFlags;
    // Scales the opacity of the whole source, 255 leaving it as it is. With 128 and no per-pixel
    // alpha, a source of 200 over 100 gives about 200 * 128 / 255 + 100 * 127 / 255 = 150.
    BYTE SourceConstantAlpha;
    // With AC_SRC_ALPHA the source's colours must already be multiplied by their alpha: full red
    // at alpha 128 is stored as 128, not 255.
    BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;

// A colour channel of 16 bits with the usual 8-bit value in the high byte, so 255 is written as
// 0xFF00.
typedef USHORT COLOR16;

typedef struct _TRIVERTEX
{
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
} TRIVERTEX, *PTRIVERTEX, *LPTRIVERTEX;

// Members are indexes into the vertex array given to GradientFill, not coordinates, so triangles
// can share vertices.
typedef struct _GRADIENT_TRIANGLE
{
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
} GRADIENT_TRIANGLE, *PGRADIENT_TRIANGLE, *LPGRADIENT_TRIANGLE;

typedef struct _GRADIENT_RECT
{
    ULONG UpperLeft;
    ULONG LowerRight;
} GRADIENT_RECT, *PGRADIENT_RECT, *LPGRADIENT_RECT;

// The mode also fixes the type behind pMesh: GRADIENT_RECT for the two rectangle modes,
// GRADIENT_TRIANGLE for the triangle one.
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002
#define GRADIENT_FILL_OP_FLAG 0x000000ff

// Selects what the colour passed to ExtFloodFill means: the border at which filling stops, or, for
// FLOODFILLSURFACE, the colour of the area that is replaced.
#define FLOODFILLBORDER 0
#define FLOODFILLSURFACE 1

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
// A stock brush whose colour is an attribute of the DC, set by SetDCBrushColor, so the colour can
// change without creating or deleting a brush. DC_PEN works likewise with SetDCPenColor.
#define DC_BRUSH 18
#define DC_PEN 19
#define STOCK_LAST 19

// Object types.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13
#define OBJ_COLORSPACE 14

// All bits set, so it is not NULL; a check for NULL alone misses it.
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1)))

// Device capabilities.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
// HORZSIZE and VERTSIZE are in millimetres, while HORZRES and VERTRES are in pixels.
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
// Dots per logical inch; use the y value to turn points into a font height, as in -(points *
// LOGPIXELSY / 72).
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
// The whole sheet in device units, including margins the printer cannot reach. PHYSICALOFFSETX and
// PHYSICALOFFSETY give the distance from the sheet's corner to the printable area.
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
#define SHADEBLENDCAPS 120

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

#define CLR_INVALID_INDEX 0xFFFFFFFF
// A positive long where long has 64 bits: it equals a DWORD with all bits set but not an int
// holding -1. Keep results of GetGlyphOutline in a DWORD before comparing.
#define GDI_ERROR (0xFFFFFFFFL)

// Paths.
#define PT_CLOSEFIGURE 0x01
#define PT_LINETO 0x02
#define PT_BEZIERTO 0x04
// Equal to PT_LINETO | PT_BEZIERTO, so point types cannot be tested bit by bit. Remove
// PT_CLOSEFIGURE first and compare the rest: 0x03 is a line that also closes the figure.
#define PT_MOVETO 0x06

// Device contexts.
HDC WINAPI CreateCompatibleDC(HDC hdc);
/// Only "DISPLAY" is known; other drivers give NULL.
HDC WINAPI CreateDCA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const void* pdm);
// An ordinary function rather than a macro, so a class member of the same name is left alone by
// the preprocessor. The same holds for the other unsuffixed forwarders below.
inline HDC CreateDC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const void* pdm)
{
    return CreateDCA(pszDriver, pszDevice, pszPort, pdm);
}
HDC WINAPI CreateICA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const void* pdm);
inline HDC CreateIC(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const void* pdm)
{
    return CreateICA(pszDriver, pszDevice, pszPort, pdm);
}
// Select the original objects back before this call, so that those the caller created can be
// deleted afterwards.
BOOL WINAPI DeleteDC(HDC hdc);
// Returns the saved level for RestoreDC, or 0 on failure. Restoring a level also discards the ones
// saved after it.
int WINAPI SaveDC(HDC hdc);
/// A negative nSavedDC counts back from the latest save (-1 is the latest).
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
int WINAPI GetDeviceCaps(HDC hdc, int index);
DWORD WINAPI GetObjectType(HGDIOBJ h);
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);

// Objects.
HGDIOBJ WINAPI GetStockObject(int i);
/// Selecting a region copies it into the clipping region and returns the region's kind;
/// other objects return the previously selected one, or NULL on failure.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
/// Stock objects are never deleted; FALSE for an object that is selected into a DC.
BOOL WINAPI DeleteObject(HGDIOBJ ho);
// The structure behind pv depends on the kind of object, for instance LOGFONTA for a font or
// BITMAP for a bitmap, and c is its size in bytes.
int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv);
inline int GetObject(HGDIOBJ h, int c, LPVOID pv)
{
    return GetObjectA(h, c, pv);
}
BOOL WINAPI UnrealizeObject(HGDIOBJ h);

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
// cStyle and pstyle describe the dash lengths of a PS_USERSTYLE pen; for other styles pass 0 and
// NULL.
HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle,
                         const DWORD* pstyle);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color);
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
// The pointer must lead to a packed DIB: header, colour table and pixels directly one after
// another in a single block.
HBRUSH WINAPI CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage);
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt);
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetDCBrushColor(HDC hdc);
COLORREF WINAPI GetDCPenColor(HDC hdc);

// Attributes.
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
// Used for more than text: the background colour also fills the gaps of hatched brushes and broken
// pens when the background mode is OPAQUE.
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
// Returns the previous mode so that the caller can put it back; as valid modes start at 1, 0
// signals failure.
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
int WINAPI SetROP2(HDC hdc, int rop2);
int WINAPI GetROP2(HDC hdc);
UINT WINAPI SetTextAlign(HDC hdc, UINT align);
UINT WINAPI GetTextAlign(HDC hdc);
int WINAPI SetPolyFillMode(HDC hdc, int mode);
int WINAPI GetPolyFillMode(HDC hdc);
int WINAPI SetStretchBltMode(HDC hdc, int mode);
int WINAPI GetStretchBltMode(HDC hdc);
int WINAPI SetTextCharacterExtra(HDC hdc, int extra);
int WINAPI GetTextCharacterExtra(HDC hdc);
// Spreads extra over count break characters in the following text output. The setting stays in the
// DC, so reset it with extra 0 before measuring the next line.
BOOL WINAPI SetTextJustification(HDC hdc, int extra, int count);
int WINAPI SetArcDirection(HDC hdc, int dir);
int WINAPI GetArcDirection(HDC hdc);

// Coordinates.
int WINAPI SetMapMode(HDC hdc, int iMode);
int WINAPI GetMapMode(HDC hdc);
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
// The viewport origin is in device units, the window origin in logical ones. A coordinate maps as
// (x - window origin) * viewport extent / window extent + viewport origin: 200 with origins 0 and
// 20 and extents 1000 and 500 lands at 120.
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
/// Ignored (TRUE, nothing changes) outside MM_ISOTROPIC and MM_ANISOTROPIC; FALSE for a 0 extent.
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize);
// Under MM_ISOTROPIC set the window extent before this one, since the viewport extent is adjusted
// to keep both axes at the same scale.
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize);
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
// Multiplies each extent by the first number and divides by the second: 300 with xn = 2 and dx = 3
// becomes 200. The divisors must not be 0.
BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xn, int dx, int yn, int yd, LPSIZE lpsz);
BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz);
// Converts the c points in place, using the DC's current mapping and transform.
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c);
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c);
int WINAPI SetGraphicsMode(HDC hdc, int iMode);
int WINAPI GetGraphicsMode(HDC hdc);
/// FALSE unless the DC is in GM_ADVANCED.
BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* lpxf);
BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf);
BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode);
// The result applies lpxf1 first and lpxf2 second; swapping them changes the outcome as soon as a
// translation meets a scaling or rotation.
BOOL WINAPI CombineTransform(LPXFORM lpxfOut, const XFORM* lpxf1, const XFORM* lpxf2);

// Lines and shapes. Rectangles exclude their right and bottom edges, as GDI draws them.
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
// Starts at the current position and moves it to (x, y); the end point itself is not drawn.
BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
// Neither uses nor moves the current position, unlike PolylineTo, which starts there and leaves it
// at the last point.
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
// apt holds the points of all the lines in one run, and asz the number for each line; the counts
// must add up to no more than the array holds.
BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz);
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
// Needs one starting point and three for each curve, so 7 points for two curves. PolyBezierTo
// starts at the current position and needs 6.
BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);
BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt);
BOOL WINAPI PolyDraw(HDC hdc, const POINT* apt, const BYTE* aj, int cpt);
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
// width and height are the full axes of the corner ellipse; a corner radius of 5 needs 10.
BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The last two points only give directions from the centre of the bounding rectangle, so they need
// not lie on the curve. The arc runs from the first to the second in the direction set by
// SetArcDirection.
BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL WINAPI ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                  int yr2);
// Angles are in degrees, and a positive sweep runs counter-clockwise.
BOOL WINAPI AngleArc(HDC hdc, int x, int y, DWORD r, FLOAT StartAngle, FLOAT SweepAngle);
BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                int yr2);

// Pixels and fills.
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
/// Returns the colour set, or CLR_INVALID (-1) outside the clipping region.
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
BOOL WINAPI ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);
BOOL WINAPI FloodFill(HDC hdc, int x, int y, COLORREF color);
COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color);

// Bitmaps and block transfers.
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                            const void* lpBits);
HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* pbm);
// Pass the window or screen DC for a colour bitmap: a new memory DC holds a 1 by 1 monochrome
// bitmap, and a bitmap compatible with that is monochrome too.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
HBITMAP WINAPI CreateDiscardableBitmap(HDC hdc, int cx, int cy);
HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit,
                              const void* pjBits, const BITMAPINFO* pbmi, UINT iUsage);
/// *ppvBits receives the pixels, owned by the bitmap and valid until DeleteObject; drawing
/// into the bitmap changes them and writing to them changes what the next blit reads.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                HANDLE hSection, DWORD offset);
// The bitmap must not be selected into a DC during the call. The result is the number of scan
// lines, and lpbmi describes the format wanted; its block needs room for the colour table where
// the depth has one.
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits,
                     LPBITMAPINFO lpbmi, UINT usage);
int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits,
                     const BITMAPINFO* lpbmi, UINT ColorUse);
int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                             UINT StartScan, UINT cLines, const void* lpvBits,
                             const BITMAPINFO* lpbmi, UINT ColorUse);
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc,
                         int ySrc, int SrcWidth, int SrcHeight, const void* lpBits,
                         const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop);
LONG WINAPI GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
LONG WINAPI SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits);
BOOL WINAPI GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize);
// Stores a size for the caller's own use; the pixel size of the bitmap does not change.
BOOL WINAPI SetBitmapDimensionEx(HBITMAP hbm, int w, int h, LPSIZE lpsz);
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
// Accepts only operations that do not involve a source, such as PATCOPY, PATINVERT, DSTINVERT,
// BLACKNESS and WHITENESS.
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
/// Where the mask bit is 1 the foreground raster operation of dwRop applies, where 0 the
/// background one (MAKEROP4).
BOOL WINAPI MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc,
                    int ySrc, HBITMAP hbmMask, int xMask, int yMask, DWORD rop);
BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                       HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                       BLENDFUNCTION ftn);
BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                           HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                           UINT crTransparent);
// nVertex counts vertices and nMesh counts rectangles or triangles, not indexes. Every index in
// pMesh must be below nVertex.
BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                         ULONG ulMode);
// Call it before touching the pixels of a DIB section directly, so that pending drawing is
// finished first.
BOOL WINAPI GdiFlush();

// Regions.
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
// The caller owns the region and releases it with DeleteObject, as with the other functions here
// that return a new region.
HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2);
HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect);
HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
HRGN WINAPI CreatePolyPolygonRgn(const POINT* pptl, const INT* pc, int cPoly, int iMode);
/// The destination must exist; the result is its kind (NULLREGION …) or ERROR.
int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int WINAPI OffsetRgn(HRGN hrgn, int x, int y);
BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2);
BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);
BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect);
int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn);
BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn);
/// With lpRgnData NULL or nCount too small, returns the size needed.
DWORD WINAPI GetRegionData(HRGN hrgn, DWORD nCount, LPRGNDATA lpRgnData);
// Rebuilds a region from the block that GetRegionData filled; nCount is the size of that block in
// bytes, not the number of rectangles.
HRGN WINAPI ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData);

// Clipping. Clipping regions are in device coordinates; GetClipBox answers in logical ones.
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
// A NULL region is valid only with RGN_COPY, where it removes the clipping region.
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
// Can only narrow the clipping. To widen it again, bracket the calls with SaveDC and RestoreDC or
// select another region.
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI OffsetClipRgn(HDC hdc, int x, int y);
int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
/// 1 and a copy in hrgn when the DC has a clipping region, 0 when it has none, -1 on error.
int WINAPI GetClipRgn(HDC hdc, HRGN hrgn);
BOOL WINAPI PtVisible(HDC hdc, int x, int y);
BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect);

// Paths.
BOOL WINAPI BeginPath(HDC hdc);
// A path must be closed with this call before it can be stroked, filled, converted or used for
// clipping; those uses also take the path out of the DC, so it serves once.
BOOL WINAPI EndPath(HDC hdc);
BOOL WINAPI AbortPath(HDC hdc);
BOOL WINAPI CloseFigure(HDC hdc);
BOOL WINAPI StrokePath(HDC hdc);
BOOL WINAPI FillPath(HDC hdc);
BOOL WINAPI StrokeAndFillPath(HDC hdc);
BOOL WINAPI SelectClipPath(HDC hdc, int mode);
HRGN WINAPI PathToRegion(HDC hdc);
BOOL WINAPI FlattenPath(HDC hdc);
BOOL WINAPI WidenPath(HDC hdc);
// Call with cpt 0 to learn the number of points, then with arrays of that size: apt receives the
// points and aj one PT_ type for each.
int WINAPI GetPath(HDC hdc, LPPOINT apt, LPBYTE aj, int cpt);

// Fonts and text.
HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                         DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                         DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                         DWORD iPitchAndFamily, LPCSTR pszFaceName);
inline HFONT CreateFont(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                        DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                        DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                        DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    return CreateFontA(cHeight, cWidth, cEscapement, cOrientation, cWeight, bItalic, bUnderline,
                       bStrikeOut, iCharSet, iOutPrecision, iClipPrecision, iQuality,
                       iPitchAndFamily, pszFaceName);
}
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);
inline HFONT CreateFontIndirect(const LOGFONTA* lplf)
{
    return CreateFontIndirectA(lplf);
}
BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
inline BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICA lptm)
{
    return GetTextMetricsA(hdc, lptm);
}
/// Copies the face name actually used; returns the characters copied with the terminator,
/// or the length needed when lpName is NULL.
int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName);
inline int GetTextFace(HDC hdc, int c, LPSTR lpName)
{
    return GetTextFaceA(hdc, c, lpName);
}
/// Extents are sums of whole-pixel advances, as GDI measures them.
BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
inline BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    return GetTextExtentPoint32A(hdc, lpString, c, psizl);
}
BOOL WINAPI GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE lpsz);
inline BOOL GetTextExtentPoint(HDC hdc, LPCSTR lpString, int c, LPSIZE lpsz)
{
    return GetTextExtentPointA(hdc, lpString, c, lpsz);
}
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
/// Counts and positions are in bytes of the UTF-8 string: a character of several bytes
/// gives each of its bytes the extent at its end.
BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent,
                                  LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize);
inline BOOL GetTextExtentExPoint(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent,
                                 LPINT lpnFit, LPINT lpnDx, LPSIZE lpSize)
{
    return GetTextExtentExPointA(hdc, lpszString, cchString, nMaxExtent, lpnFit, lpnDx, lpSize);
}
// The range includes both ends, so the buffer needs iLast - iFirst + 1 elements: 95 for characters
// 32 to 126.
BOOL WINAPI GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
inline BOOL GetCharWidth32(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer)
{
    return GetCharWidth32A(hdc, iFirst, iLast, lpBuffer);
}
inline BOOL GetCharWidth(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer)
{
    return GetCharWidth32A(hdc, iFirst, iLast, lpBuffer);
}
BOOL WINAPI GetCharABCWidthsA(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC);
inline BOOL GetCharABCWidths(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC)
{
    return GetCharABCWidthsA(hdc, wFirst, wLast, lpABC);
}
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
inline BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    return TextOutA(hdc, x, y, lpString, c);
}
BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
/// lpDx, when given, holds one advance per byte of lpString; the advances of a character's
/// continuation bytes are added to its own.
BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString,
                        UINT c, const INT* lpDx);
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString,
                       UINT c, const INT* lpDx)
{
    return ExtTextOutA(hdc, x, y, options, lprect, lpString, c, lpDx);
}
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                        UINT c, const INT* lpDx);
int WINAPI EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam,
                               DWORD dwFlags);
inline int EnumFontFamiliesEx(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam,
                              DWORD dwFlags)
{
    return EnumFontFamiliesExA(hdc, lpLogfont, lpProc, lParam, dwFlags);
}
int WINAPI EnumFontFamiliesA(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam);
inline int EnumFontFamilies(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam)
{
    return EnumFontFamiliesA(hdc, lpLogfont, lpProc, lParam);
}
// Forwards to the same function as EnumFontFamilies, so the two behave alike.
inline int EnumFonts(HDC hdc, LPCSTR lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam)
{
    return EnumFontFamiliesA(hdc, lpLogfont, lpProc, lParam);
}

// Glyph outlines and outline metrics.
#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define GGO_BEZIER 3
#define GGO_GRAY2_BITMAP 4
#define GGO_GRAY4_BITMAP 5
#define GGO_GRAY8_BITMAP 6
// A flag ORed into one of the formats above; uChar is then a glyph index instead of a character.
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100

// A 16.16 number worth value + fract / 65536, the fraction being positive even below zero: 1.5 is
// value 1 with fract 0x8000, and -0.5 is value -1 with fract 0x8000.
typedef struct _FIXED
{
    WORD fract;
    short value;
} FIXED;

// The identity has value 1 in eM11 and eM22 and zeros elsewhere; a structure cleared with zeros is
// not the identity.
typedef struct _MAT2
{
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
} MAT2, *LPMAT2;

typedef struct _GLYPHMETRICS
{
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin; // left and top of the black box from the pen, y up
    // The advance to the next character's origin, which may differ from gmBlackBoxX, the width of
    // the ink.
    short gmCellIncX;
    short gmCellIncY;
} GLYPHMETRICS, *LPGLYPHMETRICS;

/// Bitmaps come row by row from the top, each row padded to 4 bytes; GGO_GRAY8_BITMAP has 65
/// levels (0-64), GGO_GRAY4 17, GGO_GRAY2 5, GGO_BITMAP one bit. Returns the bytes needed
/// (0 for a glyph without ink, such as a space) or GDI_ERROR. Only the identity matrix (or
/// none) is supported; outlines (GGO_NATIVE, GGO_BEZIER) are not.
DWORD WINAPI GetGlyphOutlineA(HDC hdc, UINT uChar, UINT fuFormat, LPGLYPHMETRICS lpgm,
                              DWORD cjBuffer, LPVOID pvBuffer, const MAT2* lpmat2);
inline DWORD GetGlyphOutline(HDC hdc, UINT uChar, UINT fuFormat, LPGLYPHMETRICS lpgm,
                             DWORD cjBuffer, LPVOID pvBuffer, const MAT2* lpmat2)
{
    return GetGlyphOutlineA(hdc, uChar, fuFormat, lpgm, cjBuffer, pvBuffer, lpmat2);
}

typedef struct tagPANOSE
{
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
} PANOSE, *LPPANOSE;

typedef struct _OUTLINETEXTMETRICA
{
    UINT otmSize;
    TEXTMETRICA otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    // Tenths of a degree counter-clockwise from the vertical, so a font leaning 12 degrees to the
    // right has -120.
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    PSTR otmpFamilyName; // offsets from the start of the structure
    // Despite the pointer type, add the value to the address of the structure before reading the
    // text. The offsets stay usable if the whole block is copied.
    PSTR otmpFaceName;
    PSTR otmpStyleName;
    PSTR otmpFullName;
} OUTLINETEXTMETRICA, *POUTLINETEXTMETRICA, *LPOUTLINETEXTMETRICA;
typedef OUTLINETEXTMETRICA OUTLINETEXTMETRIC;
typedef LPOUTLINETEXTMETRICA LPOUTLINETEXTMETRIC;

/// Metrics in device pixels of the selected font, the names after the structure. With
/// potm NULL returns the size needed; 0 on failure.
UINT WINAPI GetOutlineTextMetricsA(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICA potm);
inline UINT GetOutlineTextMetrics(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICA potm)
{
    return GetOutlineTextMetricsA(hdc, cjCopy, potm);
}

// Palettes: the display has 32 bits per pixel, so a palette only maps indexes to colours.
HPALETTE WINAPI CreatePalette(const LOGPALETTE* plpal);
// Palettes are selected with this function and not with SelectObject; keep the returned handle to
// select it back.
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
UINT WINAPI RealizePalette(HDC hdc);
UINT WINAPI GetNearestPaletteIndex(HPALETTE h, COLORREF color);
UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
                              LPPALETTEENTRY pPalEntries);
UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
                              const PALETTEENTRY* pPalEntries);

// Printers: a printer DC draws each page into an image at the printer's resolution and hands
// it to the print system at EndPage; a job whose output is a file writes PDF.

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

#define DM_SPECVERSION 0x0401

// Set the bit in dmFields together with the member it stands for; a value without its bit counts
// as not given.
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_SCALE 0x00000010
#define DM_COPIES 0x00000100
#define DM_DEFAULTSOURCE 0x00000200
#define DM_PRINTQUALITY 0x00000400
#define DM_COLOR 0x00000800
#define DM_DUPLEX 0x00001000
#define DM_YRESOLUTION 0x00002000
#define DM_COLLATE 0x00008000
#define DM_FORMNAME 0x00010000

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B5 13
#define DMPAPER_USER 256

#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2

#define DMDUP_SIMPLEX 1
#define DMDUP_VERTICAL 2
#define DMDUP_HORIZONTAL 3

#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

// Negative so that they cannot be confused with a resolution: dmPrintQuality is dots per inch when
// positive.
#define DMRES_DRAFT (-1)
#define DMRES_LOW (-2)
#define DMRES_MEDIUM (-3)
#define DMRES_HIGH (-4)

// The members shown take 156 bytes, but a driver's private data may follow. Copy dmSize +
// dmDriverExtra bytes, because sizeof(DEVMODEA) would lose that part.
typedef struct _devicemodeA
{
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize; // of the public part; dmDriverExtra bytes follow it
    WORD dmDriverExtra;
    DWORD dmFields; // DM_ bits of the members that hold a value
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; // tenths of a millimetre
    // In tenths of a millimetre like the length, so A4 is 2100 by 2970; a short limits each side
    // to 32767, about 3.27 m.
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality; // dots per inch, or a DMRES_ value
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;
typedef DEVMODEA DEVMODE;
typedef PDEVMODEA PDEVMODE;
typedef LPDEVMODEA LPDEVMODE;

// Answers TRUE to go on printing and FALSE to cancel; the int is 0 or an SP_ error code.
typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

typedef struct _DOCINFOA
{
    // Set to sizeof(DOCINFOA) before the call.
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput; // a file to print to (PDF); NULL prints on the printer
    LPCSTR lpszDatatype;
    DWORD fwType;
} DOCINFOA, *LPDOCINFOA;
typedef DOCINFOA DOCINFO;
typedef LPDOCINFOA LPDOCINFO;

#define SP_NOTREPORTED 0x4000
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

/// The job's identifier (> 0), or SP_ERROR when hdc is no printer DC, a job is already open
/// or the output cannot be written.
int WINAPI StartDocA(HDC hdc, const DOCINFOA* lpdi);
// Check for a result greater than 0, as failures are negative and would pass a test for nonzero.
// After it, each page is StartPage, drawing and EndPage, and EndDoc or AbortDoc ends the job.
inline int StartDoc(HDC hdc, const DOCINFOA* lpdi)
{
    return StartDocA(hdc, lpdi);
}
/// Clears the page to white; SP_ERROR outside a job or within a page.
int WINAPI StartPage(HDC hdc);
/// Hands the page to the job; SP_ERROR outside a page.
int WINAPI EndPage(HDC hdc);
/// Finishes the job (an open page ends first); SP_ERROR when the output could not be written.
int WINAPI EndDoc(HDC hdc);
/// Drops the job: nothing is printed, a file being written is removed.
int WINAPI AbortDoc(HDC hdc);
/// Kept and called before each page is handed over; a FALSE answer aborts the job.
int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc);

#include "wingdi_metafile.h"

#pragma GCC visibility pop
