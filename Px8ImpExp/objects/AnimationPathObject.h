#pragma once

#include "ComTypeInfoHolder2.h"
#include "IAnimationPathObject.h"
#include "LayoutObject.h"
#include "PolygonTypeLibrary.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/AnimationData.h>

#include <px8impexp_export.h>

/// The invisible route of a page along which path animations move objects or bricks; it
/// follows its rectangle and can be turned about a centre.
class PX8IMPEXP_EXPORT CAnimationPathObject
    : public IPx8DispatchImpl<CLayoutObject, IAnimationPathObject, &IID_IAnimationPathObject,
                              &LIBID_ROVADOve, 8, 0, CComTypeInfoHolder2<kPolygonTypeLibraryIndex>>
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0xB4E129EA, 0x0CC0, 0x11D2, {0xA2, 0x12, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

    CAnimationPathObject() = default;

    BEGIN_COM_MAP(CAnimationPathObject)
    COM_INTERFACE_ENTRY(IAnimationPathObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "AnimationPath"; }

    void FinalRelease() override;
    /// Never seen in a presentation.
    void DrawPlug(CAdvSurface*, const POINT*, const RECT*, CPx8View*, DRAWCONTEXT) override {}
    /// No surface: the rectangle far off the page.
    RECT GetObjectSurfaceRectPlug() override { return RECT{-8888, -8888, -8888, -8888}; }
    /// Never takes mouse hits.
    BOOL InsideObj(POINT) override { return FALSE; }
    double GetRotation() override { return m_rotation; }
    POINT GetRotationCenter() override;
    /// The path fitted to the rectangle.
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    /// Refitted when the size changed, else moved to the new corner.
    void Animate(const RECT& rect, CPx8View* pView) override;

    /// Three times the document's window, or 640 by 480 without a document.
    virtual SIZE GetMaxSize();
    /// The path's point at the progress (0 to 1), turned with the object.
    virtual POINT GetPointAtTime(double progress);

    STDMETHOD(get_Rotate)(double* pValue) override;
    STDMETHOD(put_Rotate)(double value) override;
    STDMETHOD(get_RotateCenterX)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterX)(LONG value) override;
    STDMETHOD(get_RotateCenterY)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterY)(LONG value) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 4; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    CAnimationData& GetPath() { return m_path; }
    POINT GetRotationCenterOffset() const { return m_centerOffset; }

private:
    double m_rotation = 0.0;
    POINT m_centerOffset = {0, 0};
    CAnimationData m_path;
};
