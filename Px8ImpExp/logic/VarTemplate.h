/*
 * Holds the value pair that variable kinds share: a current value that changes at run time and an
 * initial value that is stored. Both the storage and the stream record carry the initial value and
 * never the current one. The type T picks at compile time how the value passes through the
 * storage.
 */
#pragma once

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Variable.h>
#include <Vault/Storage.h>

#include <type_traits>

/// A variable whose value is a long, a double or a text.
template <class T> class CVarTemplate : public virtual CVariable
{
public:
    /// The current value; the context does not matter here.
    virtual T GetValue(CPageElement*) { return m_value; }
    /// The current value only.
    virtual void SetValue(const T& value) { m_value = value; }
    void SetInitValue(const T& value)
    {
        m_initValue = value;
        m_value = value;
    }
    T GetInitValue() const { return m_initValue; }

    int Init() override
    {
        m_value = m_initValue;
        return TRUE;
    }
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        // Goes past CVariable::Save, because the name is written below together with the value.
        if (!CPersistentListElement::Save(pStorage, bDeep))
            return false;
        bool bSaved = pStorage->Save("Name", m_name.GetString());
        // The Save call stands left of the && so that the value is written even when the name
        // failed; the result still reports that failure.
        if constexpr (std::is_same_v<T, CStringEx>)
            bSaved = pStorage->Save("Value", m_initValue.GetString()) && bSaved;
        else if constexpr (std::is_same_v<T, long>)
            bSaved = pStorage->Save("Value", static_cast<LONG>(m_initValue)) && bSaved;
        else
            bSaved = pStorage->Save("Value", m_initValue) && bSaved;
        return bSaved;
    }
    /// The stored value becomes the initial one; the current value takes it at Init.
    bool Load(CStorage* pStorage) override
    {
        if (!CVariable::Load(pStorage))
            return false;
        if constexpr (std::is_same_v<T, CStringEx>) {
            CString value;
            if (pStorage->Load("Value", value))
                m_initValue = value.GetString();
        } else if constexpr (std::is_same_v<T, long>) {
            // The storage reads into a local first, so a missing "Value" leaves the initial value
            // as it was.
            LONG value = 0;
            if (pStorage->Load("Value", value))
                m_initValue = value;
        } else {
            pStorage->Load("Value", m_initValue);
        }
        return true;
    }
    int LoadM7(CJInStreamWrapper& in, unsigned short version) override
    {
        // The name stands before the value in the record, so the base must read first.
        CVariable::LoadM7(in, version);
        in >> m_initValue;
        // Unlike Load, reading the stream sets the current value at once, with no call of Init
        // needed.
        m_value = m_initValue;
        return 1;
    }
    int SaveM7(CJOutStreamWrapper& out) override
    {
        CVariable::SaveM7(out);
        out << m_initValue;
        return 1;
    }

protected:
    T m_value{};
    T m_initValue{};
};
