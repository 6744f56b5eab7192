/*
 * Holds the fixed table of keyword texts and binding strengths, and looks both up by index.
 */
#include "ExpressionKeywords.h"

namespace express {

namespace {

// One table row; its position is the keyword's index.
struct ExpressionKeyword
{
    const char* pszText;
    int strength;
};

// The empty row 0 makes indexes start at 1. Code 0x0003 has the low byte 3, which finds "*" with
// strength 5, above "+" with 3.
constexpr ExpressionKeyword kExpressionKeywords[] = {
    {"", 0},
    {"+", 3},
    {"-", 4},
    {"*", 5},
    {"/", 6},
    {"=", 2},
    {"<>", 2},
    {"AND", 1},
    {"OR", 1},
    {">", 2},
    {">=", 2},
    {"<", 2},
    {"<=", 2},
    {"NOT", 8},
    {"ABS", 8},
    {"FLOAT", 8},
    {"INT", 8},
    {"RND", 8},
    {"UPPER", 8},
    {"LOWER", 8},
    {"LEN", 8},
    {"SUBPOS", 8},
    {"SUBSTR", 8},
    {"STRING", 8},
    {"GetObjPosLeft", 8},
    {"GetObjPosTop", 8},
    {"GetObjPosRight", 8},
    {"GetObjPosBottom", 8},
    {"IsVisible", 8},
    {"SQR", 8},
    {"SIN", 8},
    {"COS", 8},
    {"LOG", 8},
    {"^", 7},
    {"FORMAT", 8},
    {"TAN", 8},
    {"ARCSIN", 8},
    {"ARCCOS", 8},
    {"ARCTAN", 8},
    {".", 0},
    {"RGB", 8},
};
// The extra one is row 0: 40 keywords need 41 rows.
static_assert(sizeof(kExpressionKeywords) / sizeof(kExpressionKeywords[0])
              == CExpressionKeywords::kCount + 1);

} // namespace

const char* CExpressionKeywords::Text(int index)
{
    return index >= 1 && index <= kCount ? kExpressionKeywords[index].pszText : "";
}

int CExpressionKeywords::Strength(int index)
{
    return index >= 1 && index <= kCount ? kExpressionKeywords[index].strength : 0;
}

} // namespace express
