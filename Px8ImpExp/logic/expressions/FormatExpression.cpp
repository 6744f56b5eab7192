#include "FormatExpression.h"

#include "ExpressionKeywords.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

// A sign, a width, a precision and one floating conversion, nothing else: anything else
// could read arguments that are not there.
bool FormatExpressionIsConversion(const char* p)
{
    if (*p == '-' || *p == '+')
        ++p;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
    }
    switch (*p) {
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        return p[1] == '\0';
    default:
        return false;
    }
}

} // namespace

namespace express {

CStringEx CFormatExpression::GetExpString() const
{
    if (!m_pLeft || !m_pRight)
        return CStringEx();
    CStringEx text = CExpressionKeywords::Text(GetExpType() & 0xFF);
    text += "( ";
    text += m_pLeft->GetExpString();
    text += ", ";
    text += m_pRight->GetExpString();
    text += ")";
    return text;
}

CPx8Variant CFormatExpression::Compute(const CPx8Variant& l, const CPx8Variant& r) const
{
    const CStringEx format = r.GetString();
    std::string conversion = "%";
    conversion += FormatExpressionIsConversion(format.c_str()) ? format.c_str() : "g";
    const double value = l.GetFloat();
    // Wide fields and large numbers written with "f" need more than any fixed buffer.
    const int size = std::snprintf(nullptr, 0, conversion.c_str(), value);
    if (size < 0)
        return CPx8Variant("");
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), conversion.c_str(), value);
    text.resize(static_cast<size_t>(size));
    // Exponents are written with at least three digits, as the presentations expect.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if ((text[i] == 'e' || text[i] == 'E') && (text[i + 1] == '+' || text[i + 1] == '-')) {
            size_t digits = 0;
            while (i + 2 + digits < text.size()
                   && std::isdigit(static_cast<unsigned char>(text[i + 2 + digits])))
                ++digits;
            if (digits > 0 && digits < 3)
                text.insert(i + 2, 3 - digits, '0');
            break;
        }
    }
    return CPx8Variant(text.c_str());
}

} // namespace express
