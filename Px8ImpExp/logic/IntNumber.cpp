/*
 * Writes an integer constant as decimal text, -5 as "-5".
 */
#include "IntNumber.h"

#include <string>

namespace express {

CStringEx CIntNumber::GetExpString() const
{
    return CStringEx(std::to_string(m_value).c_str());
}

} // namespace express
