/*
 * Prints a text literal as quoted expression source and streams it raw. The escapes exist only in
 * the printed form, never in m_text or in the stream.
 */
#include "StringConstant.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

namespace express {

CStringEx CStringConstant::GetExpString() const
{
    // For example, the text a"b|c is printed as "a|"b||c".
    std::string text = "\"";
    for (const char c : m_text) {
        switch (c) {
        case '\n':
            text += "|n";
            break;
        case '\r':
            text += "|r";
            break;
        case '"':
            text += "|\"";
            break;
        case '|':
            text += "||";
            break;
        default:
            text += c;
        }
    }
    text += '"';
    return CStringEx(text.c_str());
}

void CStringConstant::Load(CJInStreamWrapper& in, unsigned short)
{
    // The stream reads into a CStringEx, and the member is a std::string.
    CStringEx text;
    in >> text;
    m_text = text.c_str();
}

void CStringConstant::Save(CJOutStreamWrapper& out)
{
    out << m_text.c_str();
}

} // namespace express
