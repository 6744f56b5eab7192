/*
 * Declares the base for nodes with three operands, which owns them and leaves the calculation to
 * derived classes.
 */
#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

namespace express {

/// A function of three arguments.
class PX8IMPEXP_EXPORT CExpPara3 : public CExpressionInternal
{
public:
    CExpPara3() = default;
    // Takes ownership of all three operands.
    CExpPara3(CExpressionInternal* pFirst, CExpressionInternal* pSecond,
              CExpressionInternal* pThird)
        : m_pOperands{pFirst, pSecond, pThird}
    {}
    CExpPara3(const CExpPara3& other);
    ~CExpPara3() override;

    CPx8Variant* Evaluate(CPage* pPage) override;
    CStringEx GetExpString() const override;
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;

    // The node still owns what it returns, so the caller must not delete it.
    CExpressionInternal* GetOperand(int index) const { return m_pOperands[index]; }
    /// Takes ownership; the operand held before is deleted.
    void SetOperand(int index, CExpressionInternal* pOperand);

protected:
    // Receives the operands' values, already evaluated, in index order.
    virtual CPx8Variant Compute(const CPx8Variant& first, const CPx8Variant& second,
                                const CPx8Variant& third) const = 0;

    // Null stands for a missing operand, and the destructor deletes the rest.
    CExpressionInternal* m_pOperands[3] = {};
};

} // namespace express
