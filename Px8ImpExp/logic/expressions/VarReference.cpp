/*
 * Reads a variable by name: FindVariable asks the page, the variable fills a raw VARIANT, and
 * Evaluate rebuilds the result in the variable's declared type. Only the name is kept and
 * streamed, so the lookup is repeated on each evaluation.
 */
#include "VarReference.h"

#include "Page.h"
#include "Variable.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

namespace express {

CVariable* CVarReference::FindVariable(CPage* pPage) const
{
    return pPage ? pPage->GetVariable(m_name.c_str()) : nullptr;
}

CPx8Variant* CVarReference::Evaluate(CPage* pPage)
{
    CVariable* pVariable = FindVariable(pPage);
    if (!pVariable)
        return new CPx8Variant(0L);
    VARIANT raw;
    // GetVariant must start from a valid empty VARIANT.
    VariantInit(&raw);
    if (!pVariable->GetVariant(&raw))
        return new CPx8Variant(0L);
    CPx8Variant value(raw);
    // Releases what raw owns, such as the BSTR a string system variable allocates.
    VariantClear(&raw);
    // The declared kind decides the result type, so a bool comes back as an integer.
    switch (pVariable->GetVarId()) {
    case CVariable::kInteger:
    case CVariable::kBool:
        return new CPx8Variant(value.GetInteger());
    case CVariable::kFloat:
        return new CPx8Variant(value.GetFloat());
    case CVariable::kString:
        return new CPx8Variant(value.GetString().c_str());
    case CVariable::kObject:
        return new CPx8Variant(value.vt == VT_DISPATCH ? value.pdispVal : nullptr);
    default:
        return new CPx8Variant(0L);
    }
}

void CVarReference::Load(CJInStreamWrapper& in, unsigned short)
{
    in >> m_name;
}

void CVarReference::Save(CJOutStreamWrapper& out)
{
    out << m_name;
}

} // namespace express
