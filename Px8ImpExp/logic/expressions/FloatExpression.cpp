/*
 * Converts one operand to a float, and keeps the record's trailing byte in step on load and save.
 */
#include "FloatExpression.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

#include <cstdlib>

namespace express {

CPx8Variant CFloatExpression::Compute(const CPx8Variant& a) const
{
    const int kind = a.GetType();
    if (kind == CPx8Variant::kInteger || kind == CPx8Variant::kFloat)
        return CPx8Variant(a.GetFloat());
    // Reading stops at the first character that does not fit: "2.5cm" gives 2.5, "abc" gives 0.
    return CPx8Variant(std::strtod(a.GetString().c_str(), nullptr));
}

void CFloatExpression::Load(CJInStreamWrapper& in, unsigned short version)
{
    CExpPara1::Load(in, version);
    unsigned char unused = 0;
    in >> unused;
}

void CFloatExpression::Save(CJOutStreamWrapper& out)
{
    CExpPara1::Save(out);
    out << static_cast<unsigned char>(0);
}

} // namespace express
