#pragma once

#include <Px8ImpExp/HookProvider.h>
#include <Px8ImpExp/PersistentListElement.h>
#include <Px8ImpExp/StringEx.h>

#include <oleauto.h>
#include <px8impexp_export.h>
#include <windows.h>

class CJInStreamWrapper;
class CJOutStreamWrapper;
class CPageElement;

/// A named value of a presentation: an initial value that is stored, and a current one that
/// lives while the presentation runs. Hooks hear of values set through SetVariant.
class PX8IMPEXP_EXPORT CVariable : public CPersistentListElement, public CHookProvider
{
public:
    /// Kind codes, as records and expressions know them; 0 ends a list record.
    enum VarId : unsigned short { kInteger = 1, kFloat = 2, kString = 3, kBool = 4, kObject = 5 };

    CVariable() = default;

    /// The current value takes the initial value.
    virtual int Init() = 0;
    virtual int IsAssignable() { return TRUE; }
    virtual unsigned short GetVarId() = 0;
    /// Writes the current value into pValue without clearing it first.
    virtual int GetVariant(VARIANT* pValue) = 0;
    /// Sets the current value from a value of a type the kind takes; 0 and no change otherwise.
    virtual int SetVariant(VARIANT* pValue) = 0;
    virtual CStringEx GetName() { return m_name; }
    virtual void SetName(const char* pszName) { m_name = pszName ? pszName : ""; }
    /// The name; kinds read their value after it. Throws CHResultExcept at the data's end.
    virtual int LoadM7(CJInStreamWrapper& in, unsigned short version);
    virtual int SaveM7(CJOutStreamWrapper& out);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override { CChild::Destroy(); }

    CStringEx m_name;
};
