#pragma once

#include "BoxTypeLibrary.h"
#include "ComTypeInfoHolder2.h"
#include "IBoxObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"

#include <px8impexp_export.h>

namespace pravex {
class CDib;
}

/// A rectangle turned about a movable centre, filled with nothing, a colour or a vertical
/// gradient, and framed.
class PX8IMPEXP_EXPORT CBoxObject
    : public IPx8DispatchImpl<CLayoutObject, IBoxObject, &IID_IBoxObject, &LIBID_DBOXLib, 1, 0,
                              CComTypeInfoHolder2<kBoxTypeLibraryIndex>>
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0x5A3E51E0, 0x54D3, 0x11CF, {0xBC, 0x52, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    /// Bit 31 of the frame colour hides the frame.
    static constexpr DWORD kFrameHidden = 0x80000000;
    /// The gradient strip of an unturned box is this wide and repeated across.
    static constexpr int kStripWidth = 8;

    CBoxObject() = default;

    BEGIN_COM_MAP(CBoxObject)
    COM_INTERFACE_ENTRY(IBoxObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Rectangle"; }

    void FinalRelease() override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    BOOL CanRotate() override { return TRUE; }
    double GetRotation() override { return m_rotation; }
    POINT GetRotationCenter() override;
    /// Turned back by the rotation first.
    BOOL InsideObj(POINT point) override;
    /// The turned rectangle's bounds, with a pixel or two to spare for the frame.
    RECT GetObjectSurfaceRectPlug() override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary) override;
    /// A new height makes the gradient again at once.
    void Animate(const RECT& rect, CPx8View* pView) override;
    BOOL AlphaSupport() override { return TRUE; }
    BOOL OpacitySupport() override { return TRUE; }
    int ShadowSupport() override { return m_rotation == 0.0 ? 1 : 512; }
    BOOL ResizeSupport() override { return TRUE; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 6; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_FrameColor)(ULONG* pValue) override;
    STDMETHOD(put_FrameColor)(ULONG value) override;
    STDMETHOD(get_VisibleFrame)(SHORT* pValue) override;
    STDMETHOD(put_VisibleFrame)(SHORT value) override;
    STDMETHOD(get_FrameWidth)(LONG* pValue) override;
    STDMETHOD(put_FrameWidth)(LONG value) override;
    STDMETHOD(get_Color)(ULONG* pValue) override;
    STDMETHOD(put_Color)(ULONG value) override;
    STDMETHOD(get_Color2)(ULONG* pValue) override;
    STDMETHOD(put_Color2)(ULONG value) override;
    STDMETHOD(get_BackgroundStyle)(_BoxBackgroundStyle* pValue) override;
    STDMETHOD(put_BackgroundStyle)(_BoxBackgroundStyle value) override;
    STDMETHOD(get_Rotate)(double* pValue) override;
    STDMETHOD(put_Rotate)(double value) override;
    STDMETHOD(get_RotateCenterX)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterX)(LONG value) override;
    STDMETHOD(get_RotateCenterY)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterY)(LONG value) override;
    STDMETHOD(get_AlphaPath)(BSTR* pValue) override;
    STDMETHOD(put_AlphaPath)(BSTR value) override;
    STDMETHOD(get_Antialiasing)(SHORT* pValue) override;
    STDMETHOD(put_Antialiasing)(SHORT value) override;

    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF GetBottomColor() const { return m_bottomColor; }
    DWORD GetFrameColor() const { return m_frameColor; }
    short GetFrameWidth() const { return m_frameWidth; }
    short GetBkStyle() const { return m_bkStyle; }
    POINT GetRotationCenterOffset() const { return m_centerOffset; }
    int GetAntialiasing() const { return m_antialiasing; }
    bool IsFrameVisible() const { return (m_frameColor & kFrameHidden) == 0; }
    CAdvSurface* GetStrip() const { return m_pStrip; }
    bool IsStripInvalid() const { return m_bStripInvalid; }

    /// The gradient rows into a 24-bit DIB, bottom row first.
    void MakeTonedDib(pravex::CDib& dib, int width, int height, bool bDither) const;

protected:
    BOOL NeedAlpha() override { return m_antialiasing; }

private:
    /// The box's own surface is prepared before it is drawn in: filled with the edge colour
    /// and cleared to transparent for antialiased edges, or keyed where nothing is drawn.
    void PrepareOwnSurface(CAdvSurface* pSurface, CPx8View* pView);
    void MakeTonedSurface(CPx8View* pView);
    void InvalidateTonedSurface();
    void ReleaseStrip();
    /// Between the change brackets; flags for InvalidateObjectSurface, or -1 to rebuild.
    template <class F> HRESULT Change(F change, int redraw);

    COLORREF m_bkColor = 0x000000;
    DWORD m_frameColor = 0x00FFFFFF;
    short m_frameWidth = 1;
    COLORREF m_bottomColor = 0x000000;
    short m_bkStyle = BoxBackgroundSolid;
    double m_rotation = 0.0;
    POINT m_centerOffset = {0, 0};
    int m_antialiasing = 0;
    int m_screenDepth = 0;
    CAdvSurface* m_pStrip = nullptr;
    bool m_bStripInvalid = false;
};
