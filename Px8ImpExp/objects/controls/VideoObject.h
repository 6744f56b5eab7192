#pragma once

#include "ComTypeInfoHolder2.h"
#include "IVideoObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"
#include "VideoTypeLibrary.h"

#include <Px8ImpExp/PathEx.h>

#include <px8impexp_export.h>

class CVideoNotifyWnd;

/// A rectangle that names a video file and keeps how it is to be shown. No player is attached
/// here: the object is stored, scripted and hit-tested, and draws nothing of its own.
class PX8IMPEXP_EXPORT CVideoObject
    : public IPx8DispatchImpl<CLayoutObject, IVideoObject, &IID_IVideoObject, &LIBID_DVIDEOLib, 8,
                              0, CComTypeInfoHolder2<kVideoTypeLibraryIndex>>
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0xCD1D8C50, 0x80E8, 0x11D0, {0xA0, 0x58, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};
    static constexpr WORD kFlagReserved1 = 0x01;
    static constexpr WORD kFlag8 = 0x08;
    static constexpr WORD kFlagAutoStart = 0x10;
    static constexpr WORD kFlagNoRotate = 0x40;
    /// Bit 31 set: no transparent colour.
    static constexpr DWORD kTransparencyOff = 0x80000000;

    CVideoObject();

    BEGIN_COM_MAP(CVideoObject)
    COM_INTERFACE_ENTRY(IVideoObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Video"; }

    void FinalRelease() override;
    BOOL CanRotate() override { return (m_flags & kFlagNoRotate) ? FALSE : TRUE; }
    double GetRotation() override { return m_rotation; }
    POINT GetRotationCenter() override;
    /// Turned back by the rotation first, so a turned video is hit where it shows.
    BOOL InsideObj(POINT point) override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    /// Posts the automatic start when it is asked for.
    BOOL PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary) override;
    virtual void ClosePlayer();
    virtual void ApplyTransparentColor() {}

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_Path)(BSTR* pValue) override;
    /// The text changes at once; E_FAIL without a view showing the object or its lock.
    STDMETHOD(put_Path)(BSTR value) override;
    STDMETHOD(get_TransparentColor)(LONG* pValue) override;
    STDMETHOD(put_TransparentColor)(LONG value) override;
    STDMETHOD(get_Transparent)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_Transparent)(VARIANT_BOOL value) override;
    STDMETHOD(get_AutoStart)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_AutoStart)(VARIANT_BOOL value) override;
    STDMETHOD(get_Flag8)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_Flag8)(VARIANT_BOOL value) override;
    STDMETHOD(get_Rotate)(double* pValue) override;
    STDMETHOD(put_Rotate)(double value) override;
    STDMETHOD(get_RotateCenterX)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterX)(LONG value) override;
    STDMETHOD(get_RotateCenterY)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterY)(LONG value) override;
    /// E_FAIL: without a player there is no frame.
    STDMETHOD(get_CurrentFrame)(LONG* pValue) override;
    STDMETHOD(put_CurrentFrame)(LONG value) override;

    const CPathEx& GetPath() const { return m_path; }
    WORD GetFlags() const { return m_flags; }
    WORD GetAlignment() const { return m_alignment; }
    WORD GetFps() const { return m_fps; }
    DWORD GetTransparentColor() const { return m_transparentColor; }
    LONG GetStartPicture() const { return m_startPicture; }
    POINT GetRotationCenterOffset() const { return m_centerOffset; }
    /// The window that carries automatic starts, or null while no video object exists.
    static CVideoNotifyWnd* GetNotifyWnd();

private:
    HRESULT PutFlag(WORD flag, VARIANT_BOOL value);
    HRESULT PutCenterOffset(LONG POINT::*pCoordinate, LONG value);

    CPathEx m_path;
    WORD m_flags = 0x31;
    WORD m_alignment = 0;
    WORD m_fps = 12;
    DWORD m_transparentColor = 0xFFFFFFFF;
    LONG m_startPicture = 0;
    double m_rotation = 0.0;
    POINT m_centerOffset = {0, 0};
    CPx8View* m_pView = nullptr;
};
