#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

namespace express {

/// A layout object of the page, by name.
class PX8IMPEXP_EXPORT CObjectConstant : public CExpressionInternal
{
public:
    explicit CObjectConstant(const char* pszName = "")
        : m_name(pszName)
    {}

    CExpressionInternal* Clone() const override { return new CObjectConstant(*this); }
    /// The object's scripting interface; empty without a page or for anything but a layout
    /// object.
    CPx8Variant* Evaluate(CPage* pPage) override;
    CStringEx GetExpString() const override { return m_name; }
    unsigned short GetExpType() const override { return 0x40CA; }
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;

    const CStringEx& GetName() const { return m_name; }

protected:
    CStringEx m_name;
};

} // namespace express
