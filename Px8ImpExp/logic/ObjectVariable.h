#pragma once

#include <Px8ImpExp/Variable.h>

#include <oleauto.h>
#include <px8impexp_export.h>

/// A variable that holds an object for the run; only its name is stored.
class PX8IMPEXP_EXPORT CObjectVariable : public virtual CVariable
{
public:
    CObjectVariable() = default;
    ~CObjectVariable() override;

    static const char* _GetType() { return "ObjectVar"; }

    /// No reference added.
    virtual IDispatch* GetObjectA() { return m_pObject; }
    /// Holds a reference to the new object; calls no hooks.
    virtual void SetObject(IDispatch* pObject);

    /// The object stays.
    int Init() override { return TRUE; }
    unsigned short GetVarId() override { return kObject; }
    int GetVariant(VARIANT* pValue) override;
    /// VT_DISPATCH only, null included.
    int SetVariant(VARIANT* pValue) override;

private:
    IDispatch* m_pObject = nullptr;
};
