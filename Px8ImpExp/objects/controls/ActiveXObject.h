#pragma once

#include "ActiveXWindow.h"
#include "ComTypeInfoHolder2.h"
#include "ControlTypeLibrary.h"
#include "EventNotify.h"
#include "IActiveXObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/Px8TimerCallback.h>
#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

class CEventHandler;

/// Any control named by its class id, shown in a window over the page and kept with the page
/// in the state it had at the last save. While its window is hidden (or when it draws into its
/// own surface) the object draws a snapshot of the control.
class PX8IMPEXP_EXPORT CActiveXObject
    : public IPx8DispatchImpl<CLayoutObject, IActiveXObject, &IID_IActiveXObject,
                              &LIBID_DCONTROLLib, 1, 0,
                              CComTypeInfoHolder2<kControlTypeLibraryIndex>>,
      public CPx8TimerCallback,
      public CEventNotify
{
public:
    static constexpr GUID kKindId = {
        0x1757C961, 0xB985, 0x4E00, {0xA9, 0xE6, 0x47, 0x2E, 0x3B, 0xD5, 0xAA, 0x7F}};
    /// Milliseconds a snapshot from another thread waits for the window's thread.
    static constexpr UINT kSnapshotWait = 500;

    CActiveXObject() = default;

    BEGIN_COM_MAP(CActiveXObject)
    COM_INTERFACE_ENTRY(IActiveXObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "ActiveX"; }

    void FinalRelease() override;
    void DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                  DRAWCONTEXT context) override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareWinCtrls(CPx8View* pView) override;
    BOOL PrepareForScreen(CPx8View*, CAdvSurface*) override { return TRUE; }
    /// Destroys the window only: the control and its sink stay until the next creation.
    BOOL RemoveWinCtrls(CPx8View* pView) override;
    void Hide(CPx8View* pView) override;
    void PostShow(CPx8View* pView) override;
    /// The window follows on its own thread.
    void Animate(const RECT& rect, CPx8View* pView) override;
    void TimerEvent(CPx8View*) override {}
    /// Keeps the name and asks the view, when there is one, for a timer call.
    void OnEvent(const char* pszEvent) override;

    /// Makes the window and the control, from the kept state when there is one; nothing when
    /// the window exists or no class id is set.
    virtual void CreateControl(CPx8View* pView);
    virtual void DestroyControl();
    /// Takes the live control's state as the kept state; the old one stays when it cannot.
    virtual void SaveControlData();

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 5; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_ActiveX)(IDispatch** pValue) override;
    STDMETHOD(get_Event)(BSTR* pValue) override;
    STDMETHOD(get_CLSID)(BSTR* pValue) override;

    const CLSID& GetClassId() const { return m_classId; }
    void SetClassId(const CLSID& id) { m_classId = id; }
    HGLOBAL GetControlData() const { return m_hData; }
    HWND GetHostWindow() const { return m_window.m_hWnd; }
    IUnknown* GetControl() const { return m_pControl; }
    DWORD GetAdviseCookie() const { return m_cookie; }
    const CStringEx& GetLastEvent() const { return m_lastEvent; }

private:
    void FreeControlData();
    /// A new block of size bytes for the kept state, filled from pRead; false (and no data)
    /// when it cannot be made or filled.
    template <class Read> bool ReplaceControlData(DWORD size, Read read);

    CLSID m_classId = GUID_NULL;
    CPx8View* m_pView = nullptr;
    HGLOBAL m_hData = nullptr;
    CActiveXWindow m_window;
    CEventHandler* m_pSink = nullptr;
    DWORD m_cookie = 0;
    IID m_sourceId = GUID_NULL;
    IUnknown* m_pControl = nullptr;
    CStringEx m_lastEvent;
};
