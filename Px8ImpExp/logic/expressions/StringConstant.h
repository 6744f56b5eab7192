/*
 * Holds one fixed text and returns it whatever the page. Clone, Evaluate and GetExpString each
 * give the caller a new object and leave m_text as it is; in this class only Load replaces the
 * text.
 */
#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

#include <string>

namespace express {

/// A text literal.
class PX8IMPEXP_EXPORT CStringConstant : public CExpressionInternal
{
public:
    // Null becomes empty text, since a std::string must not be built from a null pointer.
    explicit CStringConstant(const char* pszText = "")
        : m_text(pszText ? pszText : "")
    {}

    CExpressionInternal* Clone() const override { return new CStringConstant(*this); }
    CPx8Variant* Evaluate(CPage*) override { return new CPx8Variant(m_text.c_str()); }
    /// Quoted, with "|" escaping quotes, line ends and itself.
    CStringEx GetExpString() const override;
    unsigned short GetExpType() const override { return 0x20CA; }
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;
    virtual bool IsEmpty() const { return m_text.empty(); }

    const char* GetText() const { return m_text.c_str(); }

protected:
    std::string m_text;
};

} // namespace express
