#pragma once

#include <Px8ImpExp/ComTypeInfoHolder2.h>
#include <Px8ImpExp/DrawContext.h>
#include <Px8ImpExp/IScriptLayoutObject.h>
#include <Px8ImpExp/IScriptLayoutObjectList.h>
#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/PersistentList.h>
#include <Px8ImpExp/Px8ComObject.h>

#include <atlcom.h>
#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;
class CLayoutObject;
class CPx8View;

/// The ordered objects of a page or a container; the head is drawn first. Scripts see it as a
/// collection whose objects are also properties named after them.
class PX8IMPEXP_EXPORT CLayoutObjectList
    : public CPersistentList,
      public CPx8ComObject,
      public CJPersist,
      public ATL::IDispatchImpl<IScriptLayoutObjectList, &IID_IScriptLayoutObjectList,
                                &LIBID_PravexKernelLib, 1, 0, CComTypeInfoHolder2<100>>,
      public virtual CPageElement
{
public:
    CLayoutObjectList() = default;

    BEGIN_COM_MAP(CLayoutObjectList)
    COM_INTERFACE_ENTRY(IScriptLayoutObjectList)
    COM_INTERFACE_ENTRY2(IDispatch, IScriptLayoutObjectList)
    END_COM_MAP()

    /// Names of objects answer as ids from this one up, in list order.
    static constexpr DISPID kFirstObjectId = 100;
    static constexpr DISPID kEndObjectId = 1000;

    static const char* _GetType() { return "LayoutObjectList"; }

    /// The top-most qualifying object under the point, or its top-most sub-object.
    virtual CLayoutObject* GetObjectAtPos(const POINT& point, int bVisibleOnly, int bRecursive,
                                          int bSkipLocked, int bMouseTransparent);
    /// Makes the list the owner of each object, then prepares it.
    virtual int Prepare(CPx8View* pView);
    virtual int UnPrepare(CPx8View* pView);
    /// 1 when every object succeeded; every object is asked.
    virtual int PrepareWinCtrls(CPx8View* pView);
    /// Stops at the first object that fails: 0.
    virtual int PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary);
    virtual int RemoveWinCtrls(CPx8View* pView);
    /// Each object in order; the page passes (contexts 2 and lower) leave out animated objects
    /// and those drawn over animations. 1.
    virtual int Draw(CAdvSurface* pTarget, const POINT* pOffset, const RECT* pClip, CPx8View* pView,
                     DRAWCONTEXT context);
    virtual void Show(CPx8View* pView);
    virtual void Hide(CPx8View* pView);
    virtual void PostShow(CPx8View* pView);
    virtual void PostHide(CPx8View* pView);

    /// By name without regard to case, or by position from 1; S_FALSE and null when none.
    STDMETHOD(get_Item)(VARIANT index, IDispatch** ppItem) override;
    STDMETHOD(get_Count)(LONG* pCount) override;
    STDMETHOD(_NewEnum)(IUnknown** ppEnum) override;
    STDMETHOD(GetIDsOfNames)
    (REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid) override;
    STDMETHOD(Invoke)
    (DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pdispparams,
     VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The record is the objects' records one after the other, up to its end.
    GUID GetClassID() override;
    WORD GetVersion() override { return 1; }
    /// Replaces the objects; 0 when an object's kind has no record form here.
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    CLayoutObject* GetFirstObject() const;
    /// The object at the 0-based position, or null.
    CLayoutObject* GetObjectAt(int nPosition) const;

protected:
    void Destroy() override;
};
