#pragma once

#include "ComTypeInfoHolder2.h"
#include "IVectorDrawObject.h"
#include "LayoutObject.h"
#include "PictureTypeLibrary.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

namespace Inkwell {
class MatrixEx;
}

/// A vector drawing stretched from its recorded bounds onto the object and turned about a
/// chosen centre. Its EMF+ form is drawn through GDI+ when GDI+ is there and the form is
/// named, else its plain EMF form through GDI; its Flash form is only carried along. Each
/// drawing opens its file again.
class PX8IMPEXP_EXPORT CVectorDrawObject
    : public IPx8DispatchImpl<CLayoutObject, IVectorDrawObject, &IID_IVectorDrawObject,
                              &LIBID_DPICLib, 1, 0, CComTypeInfoHolder2<kPictureTypeLibraryIndex>>
{
public:
    CVectorDrawObject() = default;

    BEGIN_COM_MAP(CVectorDrawObject)
    COM_INTERFACE_ENTRY(IVectorDrawObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "VectorDraw"; }

    /// With GDI+ the own surface carries the drawing's transparency; without, a colour key.
    void RenderPlugSurface(CPx8View* pView) override;
    BOOL NeedAlpha() override;
    void FinalRelease() override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    /// Inside where the drawn surface shows something.
    BOOL InsideObj(POINT point) override;
    /// The object's rectangle turned about its centre.
    RECT GetObjectSurfaceRectPlug() override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL PrepareForScreen(CPx8View*, CAdvSurface*) override { return 1; }
    BOOL OpacitySupport() override { return 1; }
    int ShadowSupport() override { return 512; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    STDMETHOD(get_Path)(BSTR* pValue) override;
    STDMETHOD(put_Path)(BSTR value) override;
    STDMETHOD(get_Rotate)(double* pValue) override;
    /// The surfaces are made again at their new size.
    STDMETHOD(put_Rotate)(double value) override;
    STDMETHOD(get_RotateCenterX)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterX)(LONG value) override;
    STDMETHOD(get_RotateCenterY)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterY)(LONG value) override;

    /// The EMF+ drawing's bounds onto the rectangle, turned about the object's centre moved
    /// by RotateCenter; false when the bounds are empty.
    bool MakeEmfPlusMatrix(const RECT& rect, Inkwell::MatrixEx& matrix) const;
    /// Where a point of the EMF+ drawing lands when drawn into the rectangle; false when
    /// nothing is drawn.
    bool MapEmfPlusPoint(const RECT& rect, double& x, double& y) const;

    const CStringEx& GetPath() const { return m_path; }
    const CStringEx& GetEmfPath() const { return m_emfPath; }
    const CStringEx& GetEmfPlusPath() const { return m_emfPlusPath; }
    const CStringEx& GetSwfPath() const { return m_swfPath; }
    void SetPaths(const char* pszPath, const char* pszEmf, const char* pszEmfPlus,
                  const char* pszSwf);
    const RECT& GetBounds() const { return m_bounds; }
    void SetBounds(const RECT& bounds) { m_bounds = bounds; }
    double GetRotate() const { return m_rotate; }
    POINT GetRotateCenter() const { return m_rotateCenter; }

private:
    POINT TurnCentre(const RECT& rect) const;
    void DropSurfaces();
    /// Draws the EMF+ form into the context; nothing when its file can't be read.
    void DrawEmfPlus(HDC hdc, const RECT& rect);
    void DrawEmf(CAdvSurface* pSurface, const RECT& rect, const RECT* pClip, CPx8View* pView);
    void RenderOwnSurface(CAdvSurface* pSurface, CPx8View* pView);

    CStringEx m_path;
    CStringEx m_emfPath;
    CStringEx m_emfPlusPath;
    CStringEx m_swfPath;
    RECT m_bounds = {0, 0, 0, 0};
    double m_rotate = 0.0;
    POINT m_rotateCenter = {0, 0};
    bool m_bRenderingOwn = false;
};
