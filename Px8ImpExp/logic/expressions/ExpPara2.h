#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

namespace express {

/// A node of two operands, written as an infix operator between them.
class PX8IMPEXP_EXPORT CExpPara2 : public CExpressionInternal
{
public:
    CExpPara2() = default;
    CExpPara2(CExpressionInternal* pLeft, CExpressionInternal* pRight)
        : m_pLeft(pLeft)
        , m_pRight(pRight)
    {}
    CExpPara2(const CExpPara2& other)
        : CExpressionInternal(other)
        , m_pLeft(CloneOperand(other.m_pLeft))
        , m_pRight(CloneOperand(other.m_pRight))
    {}
    ~CExpPara2() override;

    CPx8Variant* Evaluate(CPage* pPage) override;
    CStringEx GetExpString() const override;
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;

    CExpressionInternal* GetLeft() const { return m_pLeft; }
    CExpressionInternal* GetRight() const { return m_pRight; }
    /// Take ownership; an operand held before is deleted.
    void SetLeft(CExpressionInternal* pLeft);
    void SetRight(CExpressionInternal* pRight);

    /// String when either value is a string, else float when either is a float, else integer.
    static int CommonKind(const CPx8Variant& left, const CPx8Variant& right);

protected:
    virtual CPx8Variant Compute(const CPx8Variant& left, const CPx8Variant& right) const = 0;

    CExpressionInternal* m_pLeft = nullptr;
    CExpressionInternal* m_pRight = nullptr;
};

} // namespace express
