#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

namespace express {

/// A node of one operand, written as its keyword and the operand in parentheses.
class PX8IMPEXP_EXPORT CExpPara1 : public CExpressionInternal
{
public:
    CExpPara1() = default;
    explicit CExpPara1(CExpressionInternal* pOperand)
        : m_pOperand(pOperand)
    {}
    CExpPara1(const CExpPara1& other)
        : CExpressionInternal(other)
        , m_pOperand(CloneOperand(other.m_pOperand))
    {}
    ~CExpPara1() override { delete m_pOperand; }

    CPx8Variant* Evaluate(CPage* pPage) override;
    CStringEx GetExpString() const override;
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;

    CExpressionInternal* GetOperand() const { return m_pOperand; }
    /// Takes ownership; the operand held before is deleted.
    void SetOperand(CExpressionInternal* pOperand);

protected:
    virtual CPx8Variant Compute(const CPx8Variant& value) const = 0;

    CExpressionInternal* m_pOperand = nullptr;
};

} // namespace express
