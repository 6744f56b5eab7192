/*
 * Writes the literal as decimal text and streams it as a bare value, whatever the record version.
 */
#include "IntNumber.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

#include <string>

namespace express {

CStringEx CIntNumber::GetExpString() const
{
    return CStringEx(std::to_string(m_value).c_str());
}

void CIntNumber::Load(CJInStreamWrapper& in, unsigned short)
{
    in >> m_value;
}

void CIntNumber::Save(CJOutStreamWrapper& out)
{
    out << m_value;
}

} // namespace express
