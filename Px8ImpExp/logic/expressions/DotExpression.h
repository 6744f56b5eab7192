#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

namespace express {

/// A property of an object's scripting interface ("Button1.X").
class PX8IMPEXP_EXPORT CDotExpression : public CExpressionInternal
{
public:
    CDotExpression() = default;
    CDotExpression(CExpressionInternal* pObject, const char* pszProperty)
        : m_pObject(pObject)
        , m_property(pszProperty)
    {}
    /// The copy writes itself in the current form, whatever record it came from.
    CDotExpression(const CDotExpression& other)
        : CExpressionInternal(other)
        , m_pObject(CloneOperand(other.m_pObject))
        , m_property(other.m_property)
    {}
    ~CDotExpression() override { delete m_pObject; }

    CExpressionInternal* Clone() const override { return new CDotExpression(*this); }
    /// Empty unless the object is a dispatch; 0 for a property the object does not know.
    CPx8Variant* Evaluate(CPage* pPage) override;
    CStringEx GetExpString() const override;
    unsigned short GetExpType() const override { return 0x4027; }
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;

    CExpressionInternal* GetObject() const { return m_pObject; }
    const CStringEx& GetProperty() const { return m_property; }
    unsigned short GetOldCode() const { return m_oldCode; }
    /// The code of the older record form the body is to be read in.
    void SetOldCode(unsigned short code) { m_oldCode = code; }

protected:
    CExpressionInternal* m_pObject = nullptr;
    CStringEx m_property;
    unsigned short m_oldCode = 0;
};

} // namespace express
