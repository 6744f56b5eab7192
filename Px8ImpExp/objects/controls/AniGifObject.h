#pragma once

#include "ComTypeInfoHolder2.h"
#include "IAniGifObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"
#include "VideoTypeLibrary.h"

#include <Px8ImpExp/FileWrapper.h>

#include <px8impexp_export.h>

/// A rectangle that names an animated picture, turned about a movable centre. No frames are
/// decoded here: the object is stored, scripted, hit-tested and moved, and draws nothing.
class PX8IMPEXP_EXPORT CAniGifObject
    : public IPx8DispatchImpl<CLayoutObject, IAniGifObject, &IID_IAniGifObject, &LIBID_DVIDEOLib, 8,
                              0, CComTypeInfoHolder2<kVideoTypeLibraryIndex>>
{
public:
    /// The id of the kind's record, and of the kind in the factory.
    static constexpr GUID kKindId = {
        0xA2A0CBC5, 0x3CC0, 0x11D2, {0xA3, 0x99, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};
    static constexpr WORD kFlagAutoStart = 0x10;

    CAniGifObject();

    BEGIN_COM_MAP(CAniGifObject)
    COM_INTERFACE_ENTRY(IAniGifObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "AnimatedGif"; }

    void FinalRelease() override;
    BOOL CanRotate() override { return TRUE; }
    double GetRotation() override { return m_rotation; }
    POINT GetRotationCenter() override;
    /// Turned back by the rotation first.
    BOOL InsideObj(POINT point) override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareWinCtrls(CPx8View* pView) override;
    /// Moves the top-left corner to the rectangle's; the size stays.
    void Animate(const RECT& rect, CPx8View* pView) override;
    /// Drops the frames under the frame lock; the lock's wait code when it is not obtained.
    virtual DWORD ReleaseFrames();

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    /// No change protocol: a new file shows only once the page is prepared again.
    STDMETHOD(get_Path)(BSTR* pValue) override;
    STDMETHOD(put_Path)(BSTR value) override;
    STDMETHOD(get_Rotate)(double* pValue) override;
    STDMETHOD(put_Rotate)(double value) override;
    STDMETHOD(get_RotateCenterX)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterX)(LONG value) override;
    STDMETHOD(get_RotateCenterY)(LONG* pValue) override;
    STDMETHOD(put_RotateCenterY)(LONG value) override;

    const CFileWrapper& GetPath() const { return m_path; }
    WORD GetFlags() const { return m_flags; }
    POINT GetRotationCenterOffset() const { return m_centerOffset; }
    int GetCurrentFrame() const { return m_currentFrame; }

private:
    HRESULT PutTurn(double* pRotation, LONG POINT::*pCoordinate, double value);

    CFileWrapper m_path;
    WORD m_flags = 0x31;
    double m_rotation = 0.0;
    POINT m_centerOffset = {0, 0};
    IUnknown* m_pFrames = nullptr;
    int m_currentFrame = -1;
    HANDLE m_hFrameLock = nullptr;
};
