/*
 * Writes a string constant as quoted expression source, with | as the escape sign: the text a"b|c
 * becomes "a|"b||c", and a line feed becomes |n.
 */
#include "StringConstant.h"

namespace express {

CStringEx CStringConstant::GetExpString() const
{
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

} // namespace express
