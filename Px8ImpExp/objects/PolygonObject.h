#pragma once

#include "ComTypeInfoHolder2.h"
#include "IPolygonObject.h"
#include "LayoutObject.h"
#include "PolygonTypeLibrary.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/PolygonData.h>

#include <px8impexp_export.h>

#include <vector>

/// A line, polyline, polygon or Bezier shape with an outline, an optional fill, arrow heads
/// at either end, a rotation, and a drawn portion from a start to an end percentage of its
/// length, so that a line can be drawn progressively.
class PX8IMPEXP_EXPORT CPolygonObject
    : public IPx8DispatchImpl<CLayoutObject, IPolygonObject, &IID_IPolygonObject, &LIBID_ROVADOve,
                              8, 0, CComTypeInfoHolder2<kPolygonTypeLibraryIndex>>
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0x02811281, 0x8BE7, 0x11D0, {0xA0, 0x61, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};
    /// Arrow type bits beside the kind in the low 6 bits.
    static constexpr WORD kStartArrow = 0x40;
    static constexpr WORD kEndArrow = 0x80;
    /// Bit 31 of a colour hides the outline or the fill.
    static constexpr DWORD kHidden = 0x80000000;

    CPolygonObject();

    BEGIN_COM_MAP(CPolygonObject)
    COM_INTERFACE_ENTRY(IPolygonObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Polygon"; }

    void FinalRelease() override;
    void DrawPlug(CAdvSurface* pTarget, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    double GetRotation() override { return m_rotation; }
    POINT GetRotationCenter() override;
    /// Wide lines and arrows ask the drawn surface; others the shape, turned back first.
    BOOL InsideObj(POINT point) override;
    RECT GetObjectSurfaceRectPlug() override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary) override;
    void Animate(const RECT& rect, CPx8View* pView) override;
    BOOL OpacitySupport() override { return TRUE; }
    /// The shadow follows the shape.
    int ShadowSupport() override { return 0x200; }

    virtual void UpdateArrows();
    virtual void CalcArrow(int x, int y, int nx, int ny, int& x1, int& y1, int& x2, int& y2);
    /// How far the enabled arrows reach beyond the position: left and top 0 or below.
    virtual void GetArrowMargins(int& left, int& top, int& right, int& bottom);
    STDMETHOD(get_Closed)(SHORT* pValue);
    STDMETHOD(get_Antialiasing)(SHORT* pValue);
    STDMETHOD(put_Antialiasing)(SHORT value);
    /// Bit 0 of the kind.
    STDMETHOD(get_ArrowType)(SHORT* pValue);
    /// Replaces the kind, keeping the two end bits.
    STDMETHOD(put_ArrowType)(SHORT value);
    STDMETHOD(get_ArrowSize)(SHORT* pValue);
    /// Limited to 2..200.
    STDMETHOD(put_ArrowSize)(SHORT value);
    STDMETHOD(get_EndArrow)(SHORT* pValue);
    STDMETHOD(put_EndArrow)(SHORT value);
    STDMETHOD(get_StartArrow)(SHORT* pValue);
    STDMETHOD(put_StartArrow)(SHORT value);

    STDMETHOD(get_Width)(LONG* pValue) override;
    /// Limited to 1..50; the points are fitted to the new inner rectangle.
    STDMETHOD(put_Width)(LONG value) override;
    STDMETHOD(get_Color)(ULONG* pValue) override;
    STDMETHOD(put_Color)(ULONG value) override;
    STDMETHOD(get_BkColor)(ULONG* pValue) override;
    STDMETHOD(put_BkColor)(ULONG value) override;
    STDMETHOD(get_VisibleLine)(SHORT* pValue) override;
    STDMETHOD(put_VisibleLine)(SHORT value) override;
    STDMETHOD(get_VisibleFill)(SHORT* pValue) override;
    STDMETHOD(put_VisibleFill)(SHORT value) override;
    STDMETHOD(get_Rotate)(double* pValue) override;
    STDMETHOD(put_Rotate)(double value) override;
    STDMETHOD(get_RotateCenterX)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterX)(LONG value) override;
    STDMETHOD(get_RotateCenterY)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterY)(LONG value) override;
    STDMETHOD(get_Start)(double* pValue) override;
    STDMETHOD(put_Start)(double value) override;
    STDMETHOD(get_End)(double* pValue) override;
    STDMETHOD(put_End)(double value) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 6; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    CPolygonData& GetPolygonData() { return m_data; }
    DWORD GetColor() const { return m_color; }
    DWORD GetBkColor() const { return m_bkColor; }
    DWORD GetCurrentColor() const { return m_currentColor; }
    DWORD GetCurrentBkColor() const { return m_currentBkColor; }
    int GetWidth() const { return m_width; }
    int GetArrowSize() const { return m_arrowSize; }
    WORD GetArrowTypeBits() const { return m_arrowType; }
    bool IsAntialiased() const { return m_bAntialiased != 0; }
    double GetStart() const { return m_start; }
    double GetEnd() const { return m_end; }
    const POINT* GetStartBarbs() const { return m_startBarbs; }
    const POINT* GetEndBarbs() const { return m_endBarbs; }
    /// The outline's integer points, turned by the rotation.
    void GetTurnedPoints(std::vector<POINT>& points);
    /// Scales the points into the position shrunk by half the line width and a pixel.
    void FitPoints();

protected:
    BOOL NeedAlpha() override { return m_bAntialiased; }

private:
    /// Filled with the line colour under a clear alpha channel, or with the view's colour key.
    void PrepareOwnSurface(CAdvSurface* pSurface, CPx8View* pView);
    /// The point turned by the angle (radians) about the rotation centre.
    void Turn(double& x, double& y, double angle) const;
    POINT TurnPoint(POINT point, double angle) const;
    /// Between the change brackets, then the surface drawn again for the reasons.
    template <class F> HRESULT Change(F change, int reasons);

    DWORD m_color = 0;
    short m_width = 1;
    DWORD m_bkColor = 0x0000C0C0;
    short m_arrowSize = 10;
    WORD m_arrowType = 0;
    BYTE m_bAntialiased = 0;
    double m_rotation = 0.0;
    POINT m_centerOffset = {0, 0};
    double m_start = 0.0;
    double m_end = 100.0;
    POINT m_startBarbs[2] = {};
    POINT m_endBarbs[2] = {};
    DWORD m_currentColor = 0;
    DWORD m_currentBkColor = 0x0000C0C0;
    CPolygonData m_data;
};
