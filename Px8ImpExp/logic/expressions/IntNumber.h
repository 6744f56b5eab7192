/*
 * Declares a leaf node around one 32-bit value, which evaluation, text and record all come from;
 * the page plays no part.
 */
#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

#include <cstdint>

namespace express {

/// An integer literal.
class PX8IMPEXP_EXPORT CIntNumber : public CExpressionInternal
{
public:
    explicit CIntNumber(int32_t value = 0)
        : m_value(value)
    {}

    CExpressionInternal* Clone() const override { return new CIntNumber(*this); }
    // Variants take integers as long, hence the cast.
    CPx8Variant* Evaluate(CPage*) override { return new CPx8Variant(static_cast<long>(m_value)); }
    CStringEx GetExpString() const override;
    unsigned short GetExpType() const override { return 0x10CA; }
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;

    int32_t GetValue() const { return m_value; }

protected:
    // The fixed width keeps the streamed size constant.
    int32_t m_value;
};

} // namespace express
