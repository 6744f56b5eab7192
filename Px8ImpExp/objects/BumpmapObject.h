#pragma once

#include "ComTypeInfoHolder2.h"
#include "IHotSpotObject.h"
#include "LayoutObject.h"
#include "PictureTypeLibrary.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/Dib.h>
#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

class CAdvSurface;

/// A relief laid over what lies beneath it, made from an 8-bit grey picture: lighter than
/// middle grey shows white, darker black, each as opaque as it is far from middle grey. The
/// Opacity property is the relief's depth, not a plain transparency.
class PX8IMPEXP_EXPORT CBumpmapObject
    : public IPx8DispatchImpl<CLayoutObject, IHotSpotObject, &IID_IHotSpotObject, &LIBID_DPICLib, 1,
                              0, CComTypeInfoHolder2<kPictureTypeLibraryIndex>>
{
public:
    static constexpr GUID kKindId = {
        0xB32EB920, 0x05D8, 0x11D2, {0xA2, 0x0E, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};
    static constexpr WORD kFlagTile = 0x1;
    static constexpr WORD kFlagLoadAtDrawing = 0x2;
    static constexpr WORD kFlagReleaseWhenHidden = 0x4;

    CBumpmapObject() = default;

    BEGIN_COM_MAP(CBumpmapObject)
    COM_INTERFACE_ENTRY(IHotSpotObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Bumpmap"; }

    BOOL NeedAlpha() override { return TRUE; }
    void FinalRelease() override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    void PostHide(CPx8View* pView) override;
    /// A new size outside an animation drops the picture too; during one only the relief.
    void Animate(const RECT& rect, CPx8View* pView) override;
    /// Offered, but the depth of the relief rather than a transparency.
    BOOL OpacitySupport() override { return 2; }

    /// Only 8-bit pictures serve; anything else leaves no picture.
    virtual void LoadReliefPicture(CPx8View* pView);
    virtual void BuildRelief(CPx8View* pView);
    virtual void DrawTiled(CAdvSurface* pSurface, const RECT& rect, const RECT* pClip);
    virtual void ReleaseRelief();
    /// Builds again when Opacity no longer matches the depth the relief was built with.
    virtual void CheckDepth(CPx8View* pView);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 1; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_Path)(BSTR* pValue) override;
    /// The picture is loaded again at the next drawing.
    STDMETHOD(put_Path)(BSTR value) override;

    const CStringEx& GetPath() const { return m_path; }
    WORD GetFlags() const { return m_flags; }
    void SetFlags(WORD flags) { m_flags = flags; }
    CAdvSurface* GetRelief() const { return m_pRelief; }
    bool HasPicture() const { return m_picture.GetBits() != nullptr; }
    int GetDepth() const { return m_depth; }
    /// The alpha a grey level gets at a depth.
    static BYTE ReliefAlpha(int grey, int depth);

private:
    void Build(CPx8View* pView);

    CStringEx m_path;
    WORD m_flags = kFlagLoadAtDrawing | kFlagReleaseWhenHidden;
    CAdvSurface* m_pRelief = nullptr;
    bool m_bBuilt = false;
    pravex::CDib m_picture;
    int m_depth = 50;
};
