#pragma once

#include <Px8ImpExp/StringEx.h>

#include <comutil.h>
#include <oleauto.h>
#include <px8impexp_export.h>
#include <windows.h>

/// The value of variables, expressions and properties: one VARIANT with tolerant readers.
/// Booleans the logic makes are the integers 1 and 0.
class PX8IMPEXP_EXPORT CPx8Variant : public _variant_t
{
public:
    /// What the expression language tells apart.
    enum Kind { kOther = 0, kInteger = 1, kString = 2, kFloat = 3 };

    CPx8Variant() = default;
    CPx8Variant(const CPx8Variant& other);
    explicit CPx8Variant(const VARIANT& value);
    CPx8Variant(bool value);
    CPx8Variant(long value);
    CPx8Variant(int value)
        : CPx8Variant(static_cast<long>(value))
    {}
    CPx8Variant(double value);
    /// A null text gives a VT_BSTR holding a null BSTR.
    CPx8Variant(const char* pszText);
    /// With one reference added; a null pointer gives VT_EMPTY.
    CPx8Variant(IDispatch* pDispatch);
    /// Throws _com_error when the value cannot be cleared.
    virtual ~CPx8Variant() noexcept(false);

    CPx8Variant& operator=(const CPx8Variant& other);
    /// VT_I4 and VT_ERROR take the bits, VT_BOOL becomes true or false; anything else VT_I4.
    CPx8Variant& operator=(long value);
    CPx8Variant& operator=(int value) { return *this = static_cast<long>(value); }
    /// VT_R8 and VT_DATE take the number; anything else becomes VT_R8.
    CPx8Variant& operator=(double value);
    CPx8Variant& operator=(const char* pszText);

    /// Same type and same value; 1 and 1.0 differ, and so do "a" and "A".
    bool operator==(const CPx8Variant& other) const;
    bool operator!=(const CPx8Variant& other) const { return !(*this == other); }

    /// Converts pSrc (this when null) into this value. A failed change to a number type gives
    /// zero of that type; to any other type it throws _com_error, the value left empty.
    virtual void ChangeType(VARTYPE vt, const _variant_t* pSrc = nullptr);
    virtual int GetType() const;
    virtual long GetInteger() const;
    virtual double GetFloat() const;
    virtual CStringEx GetString() const;
};
