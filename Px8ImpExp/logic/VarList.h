#pragma once

#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/PersistentList.h>
#include <Px8ImpExp/Px8ComObject.h>

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

class CVariable;

/// The variables of a document or a page. Scripts see them as properties of the list: the
/// dispatch id of a variable is its position from 1.
class PX8IMPEXP_EXPORT CVarList : public CPersistentList,
                                  public CPx8ComObject,
                                  public CJPersist,
                                  public IDispatch
{
public:
    CVarList() = default;

    BEGIN_COM_MAP(CVarList)
    COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    static const char* _GetType() { return "VarList"; }

    /// The first variable of that name, without regard to case; null when none.
    virtual CVariable* GetVar(const char* pszName);
    /// Every variable's current value takes its initial value.
    virtual void Init();

    GUID GetClassID() override;
    WORD GetVersion() override { return 2; }
    /// Replaces the variables with those of the record. A damaged record keeps the variables
    /// read before it and answers the failure.
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT itinfo, LCID lcid, ITypeInfo** pptinfo) override;
    STDMETHOD(GetIDsOfNames)
    (REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid) override;
    /// Gets and puts by position; a put answers S_OK even when the variable refuses the value.
    STDMETHOD(Invoke)
    (DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pdispparams,
     VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) override;

protected:
    void Destroy() override { COwner::Destroy(); }
};
