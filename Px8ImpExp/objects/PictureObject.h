#pragma once

#include "ComTypeInfoHolder2.h"
#include "IPictureObject.h"
#include "LayoutObject.h"
#include "PictureTypeLibrary.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/Dib.h>
#include <Px8ImpExp/FileWrapper.h>
#include <Px8ImpExp/Px8TimerCallback.h>

#include <px8impexp_export.h>

#include <atomic>
#include <memory>
#include <vector>

class CPx8ScrollBar;

/// A raster picture or a metafile stretched or tiled over its rectangle, optionally turned,
/// keyed on a colour or masked; it can instead be a scrollable view, and it carries hot
/// spots: layout objects that follow the picture when it is resized or scrolled.
class PX8IMPEXP_EXPORT CPictureObject
    : public IPx8DispatchImpl<CLayoutObject, IPictureObject, &IID_IPictureObject, &LIBID_DPICLib, 1,
                              0, CComTypeInfoHolder2<kPictureTypeLibraryIndex>>,
      public CPx8TimerCallback
{
public:
    static constexpr GUID kKindId = {
        0xC84548C0, 0x25B0, 0x11D0, {0x89, 0xC3, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    static constexpr DWORD kFlagLoadOnFirstDraw = 0x01;
    static constexpr DWORD kFlagReleaseWhenHidden = 0x02;
    static constexpr DWORD kFlagSmoothA = 0x08;
    static constexpr DWORD kFlagTile = 0x40;
    static constexpr DWORD kFlagSmoothB = 0x80;
    /// Bit 31 of the transparent colour: no colour is transparent.
    static constexpr DWORD kNoTransparentColor = 0x80000000;

    /// A hot spot's rectangle as fractions of the picture's reference rectangle.
    struct HotSpotFractions
    {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        /// Back inside 0..limit keeping the size, then cut at the left and top limits.
        bool Clamp(float rightLimit, float bottomLimit, float leftLimit, float topLimit);
    };

    CPictureObject();
    ~CPictureObject() override;

    BEGIN_COM_MAP(CPictureObject)
    COM_INTERFACE_ENTRY(IPictureObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Picture"; }

    void FinalRelease() override;
    CLayoutObjectList* GetSubObjectList() override { return m_pHotSpots; }
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    /// Into the own surface at the corner of the turned bounds.
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    /// Hot spots could not follow a turned picture.
    BOOL CanRotate() override;
    double GetRotation() override { return m_rotation; }
    POINT GetRotationCenter() override;
    BOOL InsideObj(POINT point) override;
    RECT GetObjectSurfaceRectPlug() override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareWinCtrls(CPx8View* pView) override;
    BOOL RemoveWinCtrls(CPx8View* pView) override;
    BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary) override;
    void Show(CPx8View* pView) override;
    void Hide(CPx8View* pView) override;
    void PostHide(CPx8View* pView) override;
    void Animate(const RECT& rect, CPx8View* pView) override;
    void StopAnimation(void* pPlug, CPx8View* pView) override;
    BOOL OpacitySupport() override { return TRUE; }
    BOOL ResizeSupport() override { return TRUE; }
    /// An alpha plane in the picture or an alpha mask; public for the buttons that hold
    /// pictures.
    BOOL NeedAlpha() override;
    int ShadowSupport() override { return m_rotation == 0.0 ? 1 : 512; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 6; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_Path)(BSTR* pValue) override;
    STDMETHOD(put_Path)(BSTR value) override;
    STDMETHOD(get_TransparentColor)(ULONG* pValue) override;
    STDMETHOD(put_TransparentColor)(ULONG value) override;
    STDMETHOD(get_AlphaPath)(BSTR* pValue) override;
    STDMETHOD(put_AlphaPath)(BSTR value) override;
    STDMETHOD(get_ScrollButtonColor)(ULONG* pValue) override;
    STDMETHOD(put_ScrollButtonColor)(ULONG value) override;
    STDMETHOD(get_ScrollBarColor)(ULONG* pValue) override;
    STDMETHOD(put_ScrollBarColor)(ULONG value) override;
    STDMETHOD(get_ScrollFrameColor)(ULONG* pValue) override;
    STDMETHOD(put_ScrollFrameColor)(ULONG value) override;
    STDMETHOD(get_Transparent)(SHORT* pValue) override;
    STDMETHOD(put_Transparent)(SHORT value) override;
    STDMETHOD(ViewRect)(RECT* pRect) override;
    STDMETHOD(get_Rotate)(double* pValue) override;
    STDMETHOD(put_Rotate)(double value) override;
    STDMETHOD(get_RotateCenterX)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterX)(LONG value) override;
    STDMETHOD(get_RotateCenterY)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterY)(LONG value) override;
    STDMETHOD(get_PicWidth)(LONG* pValue) override;
    STDMETHOD(get_PicHeight)(LONG* pValue) override;
    STDMETHOD(get_ScrollX)(LONG* pValue) override;
    STDMETHOD(put_ScrollX)(LONG value) override;
    STDMETHOD(get_ScrollY)(LONG* pValue) override;
    STDMETHOD(put_ScrollY)(LONG value) override;

    // The authoring tool's accessors.
    virtual short GetAutoScroll() const { return m_autoScroll; }
    virtual void PutAutoScroll(short value);
    virtual short GetXWrapAround() const { return m_xWrapAround; }
    virtual void PutXWrapAround(short value);
    virtual short GetScrollbarSize() const { return m_scrollbarSize; }
    virtual void PutScrollbarSize(short value);
    virtual short GetDragScroll() const { return static_cast<short>(m_dragScroll); }
    virtual void PutDragScroll(short value);
    virtual short GetScroll() const { return static_cast<short>(m_scroll); }
    virtual void PutScroll(short value);
    virtual short GetSmoothScaling() const { return (m_flags & kFlagSmoothB) ? 1 : 0; }
    virtual void PutSmoothScaling(short value);
    virtual short GetReleaseWhenHidden() const
    {
        return (m_flags & kFlagReleaseWhenHidden) ? 1 : 0;
    }
    virtual void PutReleaseWhenHidden(short value);
    virtual short GetLoadOnFirstDraw() const { return (m_flags & kFlagLoadOnFirstDraw) ? 1 : 0; }
    virtual void PutLoadOnFirstDraw(short value);
    virtual short GetTile() const { return (m_flags & kFlagTile) ? 1 : 0; }
    virtual void PutTile(short value);

    /// Drops the decoded picture, its surface and metafiles; the next drawing loads again.
    virtual void ReleasePicture();
    /// Decodes the file into the DIB or opens the metafile; takes the natural size.
    virtual void LoadPicture();
    /// Loads when not loaded and places the hot spots when they moved.
    virtual void EnsurePicture(CPx8View* pView);
    /// Positions the hot-spot objects from the wrappers.
    virtual void PlaceHotSpots();
    /// Records the hot-spot objects' rectangles relative to the picture.
    virtual void BuildHotSpotWrappers();
    /// Ranges and positions of the scroll bars from the picture and object sizes.
    void UpdateScrollBars();
    /// Creates the hot-spot list on demand.
    CLayoutObjectList* HotSpotList();
    /// A bar was moved: the hot spots follow and the object is drawn again.
    virtual void OnHorizontalScroll(CPx8View* pView);
    virtual void OnVerticalScroll(CPx8View* pView);
    /// The view timer serves a held bar arrow: one step, then again in 100 ms while held.
    void TimerEvent(CPx8View* pView) override;
    /// Sets the automatic scrolling speeds from the pointer's place in the border zones and
    /// starts the 40 ms timer when a speed is set.
    virtual void CheckAutoScroll(POINT point, CPx8View* pView);
    /// One automatic scrolling step; the timer's thread calls it every 40 ms.
    void AutoScrollTick();
    /// Rewrites a loaded Windows metafile with its colours passed through the view's mapping.
    virtual BOOL RemapMetafileColors(CPx8View* pView);

    const CStringEx& GetPath() const { return m_path; }
    const CStringEx& GetPictureAlphaPath() const { return m_alphaPath; }
    DWORD GetFlags() const { return m_flags; }
    DWORD GetTransparentColorValue() const { return m_transparentColor; }
    short GetPicWidth() const { return m_picWidth; }
    short GetPicHeight() const { return m_picHeight; }
    POINT GetRotationCenterOffset() const { return m_centerOffset; }
    int GetExpanded() const { return m_expanded; }
    WORD GetRecordWord() const { return m_recordWord; }
    short GetScrollXStart() const { return m_scrollXStart; }
    short GetScrollYStart() const { return m_scrollYStart; }
    short GetAutoScrollBorder() const { return m_autoScrollBorder; }
    bool IsScrollMode() const { return m_scroll || m_dragScroll || m_autoScroll; }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsMetafile() const { return m_bIsMetafile; }
    bool HorizontalOverflow() const { return m_bHOverflow; }
    bool VerticalOverflow() const { return m_bVOverflow; }
    CPx8ScrollBar* GetHorizontalBar() const { return m_pHBar.get(); }
    CPx8ScrollBar* GetVerticalBar() const { return m_pVBar.get(); }
    CAdvSurface* GetPictureSurface() const { return m_pPicture; }
    const std::vector<HotSpotFractions>& GetHotSpotWrappers() const { return m_wrappers; }
    int GetAutoScrollSpeedX() const { return m_speedX; }
    int GetAutoScrollSpeedY() const { return m_speedY; }
    bool IsAutoScrolling() const { return m_autoScrollTimer != 0; }
    bool IsSurfaceAtObjectSize() const { return m_bAtObjectSize; }
    HMETAFILE GetWindowsMetafile() const { return m_hWmf; }

private:
    /// Makes the picture surface once per load: stretched or tiled, masked and keyed.
    void PreparePictureSurface(CPx8View* pView);
    bool BuildSurface();
    /// Scaled to the object size with filtering; the decoded picture is freed.
    bool BuildSmoothSurface();
    void BarScrolled(CPx8View* pView);
    void StopAutoScroll();
    static void CALLBACK AutoScrollTimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    void LoadAlphaMask(CPx8View* pView);
    void ApplyColorKey(CPx8View* pView);
    void ApplyTransparentColor(CPx8View* pView);
    void DrawMetafile(CAdvSurface* pSurface, const RECT& rect, const RECT* pClip);
    /// Clears the own surface's alpha, or keys it where the picture may leave it uncovered.
    void PrepareOwnSurface(CAdvSurface* pSurface, CPx8View* pView);
    void RenderPlugSurface(CPx8View* pView) override;
    void DrawScrolled(CAdvSurface* pSurface, const POINT& offset, const RECT* pClip,
                      CPx8View* pView);
    void DrawScrollBars(CAdvSurface* pSurface, const POINT& offset, const RECT* pClip);
    void DrawHotSpots(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                      CPx8View* pView, DRAWCONTEXT context);
    void CreateMissingBars();
    void DeleteBars();
    void ReleaseSurface();
    /// Between the change brackets; flags for InvalidateObjectSurface, or -1 to rebuild.
    template <class F> void Change(F change, int redraw);
    template <class F> HRESULT BarColor(ULONG* pValue, F get, COLORREF fallback) const;

    CFileWrapper m_path;
    CFileWrapper m_alphaPath;
    WORD m_recordWord = 0;
    DWORD m_flags = 0x1B;
    DWORD m_transparentColor = 0xFFFFFFFF;
    double m_rotation = 0.0;
    POINT m_centerOffset = {0, 0};
    int m_expanded = 0;
    short m_picWidth = 0;
    short m_picHeight = 0;
    bool m_bLoaded = false;
    bool m_bSurfacePrepared = false;
    bool m_bAtObjectSize = false;
    bool m_bIsMetafile = false;
    bool m_bAnimationRebuilt = false;
    bool m_bRenderingOwn = false;
    HMETAFILE m_hWmf = nullptr;
    HENHMETAFILE m_hEmf = nullptr;
    pravex::CDib m_dib;
    std::vector<BYTE> m_alphaPlane; // top-down, one byte a pixel; empty without alpha
    CAdvSurface* m_pPicture = nullptr;

    int m_scroll = 0;
    int m_dragScroll = 0;
    short m_scrollbarSize = 15;
    short m_scrollXStart = 0;
    short m_scrollYStart = 0;
    std::unique_ptr<CPx8ScrollBar> m_pHBar;
    std::unique_ptr<CPx8ScrollBar> m_pVBar;
    bool m_bHOverflow = false;
    bool m_bVOverflow = false;
    BYTE m_xWrapAround = 0;
    BYTE m_autoScroll = 0;
    short m_autoScrollBorder = 20;
    // The automatic scrolling timer runs on a thread of its own.
    std::atomic<int> m_speedX{0};
    std::atomic<int> m_speedY{0};
    std::atomic<UINT> m_autoScrollTimer{0};
    std::atomic<CPx8View*> m_pAutoScrollView{nullptr};

    CLayoutObjectList* m_pHotSpots = nullptr;
    std::vector<HotSpotFractions> m_wrappers;
    int m_placingDepth = 0;
    bool m_bPlaceHotSpots = false;
};
