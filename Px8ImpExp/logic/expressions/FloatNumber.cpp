/*
 * Streams the literal's bare value; Load picks the width by version, while Save knows the current
 * form alone.
 */
#include "FloatNumber.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

namespace express {

void CFloatNumber::Load(CJInStreamWrapper& in, unsigned short version)
{
    if (version >= 2) {
        in >> m_value;
        return;
    }
    float value = 0;
    in.Read(&value, sizeof value);
    // Widening to double is exact.
    m_value = value;
}

void CFloatNumber::Save(CJOutStreamWrapper& out)
{
    out << m_value;
}

} // namespace express
