/*
 * Packs three low bytes into one integer: 255, 128, 0 gives 255 + 32768 = 33023. Masking turns 256
 * into 0.
 */
#include "RGBExpression.h"

namespace express {

CPx8Variant CRGBExpression::Compute(const CPx8Variant& a, const CPx8Variant& b,
                                    const CPx8Variant& c) const
{
    return CPx8Variant(static_cast<long>((a.GetInteger() & 255) + (b.GetInteger() & 255) * 256
                                         + (c.GetInteger() & 255) * 65536));
}

} // namespace express
