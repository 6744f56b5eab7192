#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

class CVariable;

namespace express {

/// A variable, by name: the page's, the document's or a system variable.
class PX8IMPEXP_EXPORT CVarReference : public CExpressionInternal
{
public:
    explicit CVarReference(const char* pszName = "")
        : m_name(pszName)
    {}

    CExpressionInternal* Clone() const override { return new CVarReference(*this); }
    /// 0 when the page has no such variable.
    CPx8Variant* Evaluate(CPage* pPage) override;
    CStringEx GetExpString() const override { return m_name; }
    unsigned short GetExpType() const override { return 0x00CB; }
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;
    virtual CVariable* FindVariable(CPage* pPage) const;

    const CStringEx& GetName() const { return m_name; }

protected:
    CStringEx m_name;
};

} // namespace express
