#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

namespace express {

/// A floating-point literal.
class PX8IMPEXP_EXPORT CFloatNumber : public CExpressionInternal
{
public:
    explicit CFloatNumber(double value = 0)
        : m_value(value)
    {}

    CExpressionInternal* Clone() const override { return new CFloatNumber(*this); }
    CPx8Variant* Evaluate(CPage*) override { return new CPx8Variant(m_value); }
    /// Fifteen significant digits, so that 2.0 writes "2." and reads back as a float.
    CStringEx GetExpString() const override { return CPx8Variant(m_value).GetString(); }
    unsigned short GetExpType() const override { return 0x30CA; }
    /// 8 bytes; 4 in records before version 2.
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;

    double GetValue() const { return m_value; }

protected:
    double m_value;
};

} // namespace express
