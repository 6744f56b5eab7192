/*
 * Wraps GDI handles in C++ objects that own them, and finds the wrapper for a raw handle again.
 * Creation methods pass the new handle through AttachNew to Attach, which stores it and enters the
 * wrapper in a per-thread permanent map; Detach undoes both, and the destructor deletes what is
 * still attached. FromHandle looks in the permanent map first and otherwise hands out a temporary
 * wrapper that does not own its handle and lasts until DeleteTempMap. An object holds one handle
 * at a time, so it must be emptied with Detach or DeleteObject before it can take another.
 */
#include "afxgdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <unordered_map>

// LoadBitmap reads the resource module when the resource loader is part of the program.
__attribute__((weak)) HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
// Weak as well: without a definition in the program its address is null, so callers test the name
// before calling it.
__attribute__((weak)) HINSTANCE AfxGetResourceHandle();
__attribute__((weak)) DWORD GetSysColor(int nIndex);

namespace {

// Whether p is null, asked so that the compiler cannot assume the answer from p being `this`:
// MFC code calls GetSafeHandle on null objects.
bool IsNull(const void* p)
{
    // The empty asm claims to read and change p, so the compiler has to drop what it knows about
    // the value and keep the comparison below.
    asm("" : "+r"(p));
    return p == nullptr;
}

// The two maps differ in ownership: permanent wrappers belong to other code, temporary ones to the
// map itself.
struct GdiMaps
{
    // Plain pointers, so a wrapper has to leave through Detach before it dies; the destructor does
    // this by way of DeleteObject.
    std::unordered_map<HGDIOBJ, CGdiObject*> m_permanent;
    // Destroying one of these runs ~CGdiObject, so m_hObject must be nulled first wherever the
    // handle has to survive.
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> m_temporary;
};

// One set per thread needs no lock, but a wrapper attached on one thread is not found by
// FromHandle on another.
thread_local GdiMaps t_gdiMaps;

// Chooses the wrapper class by asking GDI what the handle is. The result is still empty;
// FromHandle fills in m_hObject. An unrecognised type gives a plain CGdiObject, which the typed
// FromHandle versions then turn into null.
CGdiObject* NewWrapper(HGDIOBJ h)
{
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
    // Pens made by ExtCreatePen report a type of their own but share the CPen class.
    case OBJ_EXTPEN:
        return new CPen;
    case OBJ_BRUSH:
        return new CBrush;
    case OBJ_FONT:
        return new CFont;
    case OBJ_BITMAP:
        return new CBitmap;
    case OBJ_REGION:
        return new CRgn;
    case OBJ_PAL:
        return new CPalette;
    default:
        return new CGdiObject;
    }
}

// Common last step of the creation methods: a null handle from a failed GDI call becomes FALSE and
// leaves the object as it was.
template <class T> BOOL AttachNew(T& object, HGDIOBJ h)
{
    return h ? object.Attach(h) : FALSE;
}

} // namespace

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject()
{
    // Does nothing on an empty object, which is why nulling m_hObject is enough to keep a
    // temporary wrapper from deleting its handle.
    DeleteObject();
}

// The caller must not delete the result. A temporary one should not be kept either, since
// DeleteTempMap, or a later call for a reused handle, destroys it.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (!hObject)
        return nullptr;
    // The permanent map goes first so that a handle with an owning wrapper always yields that very
    // object.
    GdiMaps& maps = t_gdiMaps;
    if (auto it = maps.m_permanent.find(hObject); it != maps.m_permanent.end())
        return it->second;
    // Indexing adds an empty slot for a handle not seen before, which the test below then takes as
    // a reason to fill it.
    auto& slot = maps.m_temporary[hObject];
    // A handle freed and made again may now be another kind of object.
    std::unique_ptr<CGdiObject> fresh(NewWrapper(hObject));
    // Repeated calls return the same wrapper as long as the kind matches; the fresh one is then
    // dropped, harmlessly because it holds no handle. If a pen's handle value now names a brush,
    // CPen differs from CBrush and the wrapper is replaced.
    if (!slot || typeid(*slot) != typeid(*fresh)) {
        // The move below destroys the old wrapper, whose destructor would otherwise delete the
        // handle that is now in use again.
        if (slot)
            slot->m_hObject = nullptr;
        slot = std::move(fresh);
        // Set directly, because Attach would enter the wrapper in the permanent map as an owner.
        slot->m_hObject = hObject;
    }
    return slot.get();
}

// Ends the life of all temporary wrappers of the calling thread; pointers to them from FromHandle
// are invalid afterwards.
void PASCAL CGdiObject::DeleteTempMap()
{
    // Moved to a local first, so the shared map is already empty when the wrappers are destroyed
    // on return.
    auto temporary = std::move(t_gdiMaps.m_temporary);
    // A moved-from container is valid but its content is unspecified, hence the explicit clear.
    t_gdiMaps.m_temporary.clear();
    for (auto& [h, object] : temporary)
        object->m_hObject = nullptr; // the handle is not ours to delete
}

// Takes ownership on success. A null handle, or an object that already holds one, gives FALSE and
// changes nothing.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    // The map keeps one wrapper per handle, so attaching the same handle to a second object makes
    // FromHandle return the second.
    t_gdiMaps.m_permanent[hObject] = this;
    return TRUE;
}

// Gives the handle and the duty to delete it to the caller, or returns null if the object was
// empty.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h) {
        auto it = t_gdiMaps.m_permanent.find(h);
        // Erase only our own entry: a temporary wrapper has none, and another object may have
        // attached the same handle since.
        if (it != t_gdiMaps.m_permanent.end() && it->second == this)
            t_gdiMaps.m_permanent.erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach runs first, so the map entry is gone before GDI can give the same handle value to a
    // new object. The wrapper ends up empty even if the deletion fails.
    return ::DeleteObject(Detach());
}

// May be called through a null pointer, which gives a null handle.
HGDIOBJ CGdiObject::GetSafeHandle() const
{
    return IsNull(this) ? nullptr : m_hObject;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObjectA(m_hObject, nCount, lpObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    // Stock handles are shared, so two wrappers for the same index hold the same handle and
    // FromHandle finds the one attached last.
    return AttachNew(*this, ::GetStockObject(nIndex));
}

// Pens.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A constructor has no result to return, so a failed creation shows only as an empty object
    // with a null GetSafeHandle.
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount,
           const DWORD* lpStyle)
{
    CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}

CPen* PASCAL CPen::FromHandle(HPEN hPen)
{
    // Null for a null handle and also for a handle that is not a pen; the other typed versions
    // work the same way.
    return dynamic_cast<CPen*>(CGdiObject::FromHandle(hPen));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return AttachNew(*this, ::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount,
                     const DWORD* lpStyle)
{
    return AttachNew(*this,
                     ::ExtCreatePen(static_cast<DWORD>(nPenStyle), static_cast<DWORD>(nWidth),
                                    pLogBrush, static_cast<DWORD>(nStyleCount), lpStyle));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen)
{
    return AttachNew(*this, ::CreatePenIndirect(lpLogPen));
}

// Brushes.
CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    CreateHatchBrush(nIndex, crColor);
}

CBrush::CBrush(CBitmap* pBitmap)
{
    // A null bitmap leaves the brush empty.
    CreatePatternBrush(pBitmap);
}

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush)
{
    return dynamic_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return AttachNew(*this, ::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    return AttachNew(*this, ::CreateHatchBrush(nIndex, crColor));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    return AttachNew(*this, ::CreateBrushIndirect(lpLogBrush));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    // Dereferencing pBitmap for the handle conversion needs a real object, so null is sorted out
    // first.
    return pBitmap ? AttachNew(*this, ::CreatePatternBrush(*pBitmap)) : FALSE;
}

BOOL CBrush::CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage)
{
    return AttachNew(*this, ::CreateDIBPatternBrushPt(lpPackedDIB, nUsage));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    // A brush of our own in the colour, so that deleting it is harmless.
    if (!::GetSysColor)
        return FALSE;
    // The colour is read once, so the brush does not follow later changes of the system colours.
    return AttachNew(*this, ::CreateSolidBrush(::GetSysColor(nIndex)));
}

// Fonts.
CFont* PASCAL CFont::FromHandle(HFONT hFont)
{
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(hFont));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    return AttachNew(*this, ::CreateFontIndirectA(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCSTR lpszFacename)
{
    return AttachNew(*this, ::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight,
                                          bItalic, bUnderline, cStrikeOut, nCharSet, nOutPrecision,
                                          nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

// The size is in tenths of a point: 120 asks for a 12-point font.
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Holds tenths of a point only until CreatePointFontIndirect replaces it with a real height.
    lf.lfHeight = nPointSize;
    // Longer names are cut to LF_FACESIZE - 1 characters; the zeroed structure supplies the
    // terminator that strncpy then omits.
    if (lpszFaceName)
        std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (!lpLogFont)
        return FALSE;
    // Without a usable DC from the caller the screen is measured, and only that DC of our own is
    // deleted below.
    HDC hDC = pDC ? pDC->m_hAttribDC : nullptr;
    HDC screen = hDC ? nullptr : ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC measure = hDC ? hDC : screen;
    // Tenths of a point to device pixels, then to the DC's logical units.
    POINT pt{0, ::MulDiv(::GetDeviceCaps(measure, LOGPIXELSY), lpLogFont->lfHeight, 720)};
    // DPtoLP also applies the DC's origins, so the zero point is converted too and subtracted,
    // leaving just the scaled length. At 96 dpi a height of 120 is 96 * 120 / 720 = 16 pixels, and
    // with one unit per pixel lfHeight becomes -16.
    POINT origin{0, 0};
    ::DPtoLP(measure, &pt, 1);
    ::DPtoLP(measure, &origin, 1);
    if (screen)
        ::DeleteDC(screen);
    // Works on a copy, as the caller's structure is const.
    LOGFONT lf = *lpLogFont;
    // A negative lfHeight asks for character height instead of cell height; abs makes the sign
    // independent of which way the mapping's y axis points.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    return CreateFontIndirect(&lf);
}

// Bitmaps.
CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap)
{
    return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap));
}

BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName)
{
    // Both functions are weak, so a program without the resource loader gets FALSE here instead of
    // a call through null.
    if (!LoadBitmapA || !AfxGetResourceHandle)
        return FALSE;
    return AttachNew(*this, LoadBitmapA(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // Packs the 16-bit id into the pointer value, as MAKEINTRESOURCE does; it must not be read as
    // a string.
    return LoadBitmap(
        reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(nIDResource))));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits)
{
    return AttachNew(*this, ::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap)
{
    return AttachNew(*this, ::CreateBitmapIndirect(lpBitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return pDC ? AttachNew(*this, ::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight)) : FALSE;
}

BOOL CBitmap::CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // Discardable bitmaps are ordinary compatible ones here.
    return CreateCompatibleBitmap(pDC, nWidth, nHeight);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    return static_cast<DWORD>(::SetBitmapBits(*this, dwCount, lpBits));
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    return static_cast<DWORD>(::GetBitmapBits(*this, static_cast<LONG>(dwCount), lpBits));
}

CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    // Receives the previous dimension; starting from zero, a failed call reports 0 by 0.
    SIZE size{0, 0};
    ::SetBitmapDimensionEx(*this, nWidth, nHeight, &size);
    return size;
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE size{0, 0};
    ::GetBitmapDimensionEx(*this, &size);
    return size;
}

// Palettes.
CPalette* PASCAL CPalette::FromHandle(HPALETTE hPalette)
{
    return dynamic_cast<CPalette*>(CGdiObject::FromHandle(hPalette));
}

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette)
{
    return AttachNew(*this, ::CreatePalette(lpLogPalette));
}

UINT CPalette::GetEntryCount()
{
    // For a palette GetObject delivers just a WORD with the entry count; it stays 0 if the call
    // fails.
    WORD count = 0;
    GetObject(sizeof(count), &count);
    return count;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries,
                                 LPPALETTEENTRY lpPaletteColors) const
{
    return ::GetPaletteEntries(*this, nStartIndex, nNumEntries, lpPaletteColors);
}

UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors)
{
    return ::SetPaletteEntries(*this, nStartIndex, nNumEntries, lpPaletteColors);
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const
{
    return ::GetNearestPaletteIndex(*this, crColor);
}

// Regions.
CRgn* PASCAL CRgn::FromHandle(HRGN hRgn)
{
    return dynamic_cast<CRgn*>(CGdiObject::FromHandle(hRgn));
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return AttachNew(*this, ::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return AttachNew(*this, ::CreateRectRgnIndirect(lpRect));
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return AttachNew(*this, ::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect)
{
    return AttachNew(*this, ::CreateEllipticRgnIndirect(lpRect));
}

BOOL CRgn::CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode)
{
    return AttachNew(*this, ::CreatePolygonRgn(lpPoints, nCount, nMode));
}

BOOL CRgn::CreatePolyPolygonRgn(LPPOINT lpPoints, LPINT lpPolyCounts, int nCount, int nPolyFillMode)
{
    return AttachNew(*this, ::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return AttachNew(*this, ::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

BOOL CRgn::CreateFromPath(CDC* pDC)
{
    // The DC needs a path finished with EndPath, and the conversion takes that path out of the DC.
    return pDC ? AttachNew(*this, ::PathToRegion(pDC->m_hDC)) : FALSE;
}

BOOL CRgn::CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData)
{
    // A negative count would become a huge DWORD in the cast, so it is refused.
    return nCount >= 0
               ? AttachNew(*this, ::ExtCreateRegion(lpXForm, static_cast<DWORD>(nCount), pRgnData))
               : FALSE;
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    ::SetRectRgn(*this, x1, y1, x2, y2);
}

void CRgn::SetRectRgn(LPCRECT lpRect)
{
    // Reshapes the region already held and makes no new handle; a null rectangle leaves it
    // unchanged.
    if (lpRect)
        ::SetRectRgn(*this, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    // The result goes into the region this object already holds, so one must have been created
    // before. Null sources pass as null handles, which CopyRgn relies on for its unused second
    // one.
    return ::CombineRgn(*this, pRgn1 ? static_cast<HRGN>(pRgn1->GetSafeHandle()) : nullptr,
                        pRgn2 ? static_cast<HRGN>(pRgn2->GetSafeHandle()) : nullptr, nCombineMode);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    // A null region equals nothing.
    return pRgn && ::EqualRgn(*this, *pRgn);
}

int CRgn::OffsetRgn(int x, int y)
{
    return ::OffsetRgn(*this, x, y);
}

int CRgn::OffsetRgn(POINT point)
{
    return ::OffsetRgn(*this, point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    return ::GetRgnBox(*this, lpRect);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(*this, x, y);
}

BOOL CRgn::PtInRegion(POINT point) const
{
    return ::PtInRegion(*this, point.x, point.y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    return ::RectInRegion(*this, lpRect);
}

int CRgn::GetRegionData(LPRGNDATA lpRgnData, int nCount) const
{
    // Negative sizes are clamped to 0, since the cast would turn them into a huge buffer length.
    return static_cast<int>(
        ::GetRegionData(*this, static_cast<DWORD>(std::max(nCount, 0)), lpRgnData));
}
