/*
 * Builds a tree of expression nodes from text by recursive descent. ParseExp offers each position
 * to the readers in a fixed order and keeps finished operands on a stack that must end with one
 * node; infix operators, parentheses and arguments call ParseExp again. The level passed down is
 * the strength of the operator on the left, which gives precedence and left grouping. Nested calls
 * share m_error: null with 0 lets the next reader try, a nonzero value ends the parse. Nodes
 * belong to the stack until a parent node or the caller takes them.
 */
#include "Parser.h"

#include "AbsExpression.h"
#include "AddExpression.h"
#include "AndExpression.h"
#include "ArcCosExpression.h"
#include "ArcSinExpression.h"
#include "ArcTanExpression.h"
#include "CosExpression.h"
#include "DivExpression.h"
#include "DotExpression.h"
#include "EquExpression.h"
#include "ExpressionKeywords.h"
#include "FalseExpression.h"
#include "FloatExpression.h"
#include "FloatNumber.h"
#include "FormatExpression.h"
#include "GtExpression.h"
#include "GteExpression.h"
#include "IntExpression.h"
#include "IntNumber.h"
#include "LenExpression.h"
#include "LogExpression.h"
#include "LowerExpression.h"
#include "LtExpression.h"
#include "LteExpression.h"
#include "MulExpression.h"
#include "NeqExpression.h"
#include "NodeMaker.h"
#include "NotExpression.h"
#include "ObjectConstant.h"
#include "OrExpression.h"
#include "Page.h"
#include "PageElement.h"
#include "ParExpression.h"
#include "PowExpression.h"
#include "RGBExpression.h"
#include "RndExpression.h"
#include "ScriptFuncExpression.h"
#include "SinExpression.h"
#include "SqrExpression.h"
#include "StringConstant.h"
#include "StringExpression.h"
#include "SubExpression.h"
#include "SubPosExpression.h"
#include "SubStrExpression.h"
#include "TanExpression.h"
#include "TrueExpression.h"
#include "UpperExpression.h"
#include "VarReference.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

using namespace express;

namespace {

// MatchKeyword takes the first hit, so 10 (greater or equal) must stand before 9 (greater), and 12
// before 11. Otherwise a shorter operator would win over a longer one that begins with it.
constexpr int kParserInfix[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 12, 11, 33};
// Indexes 24 to 28 are matched and their argument is parsed, but ParserMakeFunc1 has no node for
// them, so they end in error 1.
constexpr int kParserFunc1[] = {13, 14, 15, 16, 23, 18, 19, 20, 24, 25, 26,
                                27, 28, 30, 31, 32, 29, 35, 36, 37, 38};
constexpr int kParserFunc2[] = {34, 17, 21};
constexpr int kParserFunc3[] = {22, 40};

// The C locale's classes, whatever locale the program runs in.
bool ParserIsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool ParserIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool ParserIsNameChar(char c)
{
    return ParserIsLetter(c) || ParserIsDigit(c) || c == '_';
}

bool ParserIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char ParserUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The end of a counts as a difference, so a text shorter than length is not read past its
// terminator.
bool ParserSameText(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (ParserUpper(a[i]) != ParserUpper(b[i]) || !a[i])
            return false;
    return true;
}

// Moves length forward in place. The returned count matters to ParseExp, which keeps its position
// and its consumed total in step; the other callers need just the moved index.
int ParserSkipSpace(const char* pszText, int& length)
{
    int skipped = 0;
    while (ParserIsSpace(pszText[length])) {
        ++length;
        ++skipped;
    }
    return skipped;
}

// Owns the nodes on the operand stack until they are handed out.
struct ParserStackGuard
{
    CParser::OperandStack& stack;
    ~ParserStackGuard()
    {
        // Runs on every way out of ParseExp, so an error return needs no clean-up of its own. A
        // result must be taken off the stack first.
        for (CExpressionInternal* pNode : stack)
            delete pNode;
        stack.clear();
    }
};

// Expects an index from kParserInfix; 33 is the one without a case and falls to the power node.
// The caller has already taken pLeft off the operand stack, so from here the new node is the
// holder of both operands.
CExpressionInternal* ParserMakeInfix(int index, CExpressionInternal* pLeft,
                                     CExpressionInternal* pRight)
{
    switch (index) {
    case 1:
        return new CAddExpression(pLeft, pRight);
    case 2:
        return new CSubExpression(pLeft, pRight);
    case 3:
        return new CMulExpression(pLeft, pRight);
    case 4:
        return new CDivExpression(pLeft, pRight);
    case 5:
        return new CEquExpression(pLeft, pRight);
    case 6:
        return new CNeqExpression(pLeft, pRight);
    case 7:
        return new CAndExpression(pLeft, pRight);
    case 8:
        return new COrExpression(pLeft, pRight);
    case 9:
        return new CGtExpression(pLeft, pRight);
    case 10:
        return new CGteExpression(pLeft, pRight);
    case 11:
        return new CLtExpression(pLeft, pRight);
    case 12:
        return new CLteExpression(pLeft, pRight);
    default:
        return new CPowExpression(pLeft, pRight);
    }
}

// Consumes the argument in either outcome: it goes into the new node or is deleted before null is
// returned. The caller must not touch it afterwards.
CExpressionInternal* ParserMakeFunc1(int index, CExpressionInternal* pArgument)
{
    switch (index) {
    case 13:
        return new CNotExpression(pArgument);
    case 14:
        return new CAbsExpression(pArgument);
    case 15:
        return new CFloatExpression(pArgument);
    case 16:
        return new CIntExpression(pArgument);
    case 18:
        return new CUpperExpression(pArgument);
    case 19:
        return new CLowerExpression(pArgument);
    case 20:
        return new CLenExpression(pArgument);
    case 23:
        return new CStringExpression(pArgument);
    case 29:
        return new CSqrExpression(pArgument);
    case 30:
        return new CSinExpression(pArgument);
    case 31:
        return new CCosExpression(pArgument);
    case 32:
        return new CLogExpression(pArgument);
    case 35:
        return new CTanExpression(pArgument);
    case 36:
        return new CArcSinExpression(pArgument);
    case 37:
        return new CArcCosExpression(pArgument);
    case 38:
        return new CArcTanExpression(pArgument);
    default:
        // The old position and visibility functions are read with the dot now.
        delete pArgument;
        return nullptr;
    }
}

} // namespace

const char* CParser::GetKeyword(int index)
{
    return CExpressionKeywords::Text(index);
}

// Compares whole names, unlike MatchKeyword, which accepts a keyword at the start of a longer
// text. Index 0 is free to mean "none" because the table is searched from 1.
int CParser::FindKeyword(const char* pszName)
{
    if (!pszName)
        return 0;
    const size_t length = std::strlen(pszName);
    for (int i = 1; i <= CExpressionKeywords::kCount; ++i) {
        const char* pszKeyword = CExpressionKeywords::Text(i);
        if (std::strlen(pszKeyword) == length && ParserSameText(pszName, pszKeyword, length))
            return i;
    }
    return 0;
}

int CParser::MatchKeyword(const char* pszText, const int* pIndexes, int count)
{
    for (int i = 0; i < count; ++i) {
        const char* pszKeyword = CExpressionKeywords::Text(pIndexes[i]);
        const size_t length = std::strlen(pszKeyword);
        if (!ParserSameText(pszText, pszKeyword, length))
            continue;
        // "INTEGER" is a name, but "LEN1" still begins with LEN.
        if (ParserIsLetter(pszKeyword[0]) && ParserIsLetter(pszText[length]))
            continue;
        return pIndexes[i];
    }
    return 0;
}

// A name needs at least one letter because Parse_Variable demands one too: "_a1" passes this test,
// "_1" does not. TRUE and FALSE are refused in any case, since Parse_Variable turns them into
// constants before it looks at the page.
int CParser::ValidVarName(const char* pszName)
{
    if (!pszName || !*pszName || !(ParserIsLetter(*pszName) || *pszName == '_'))
        return 0;
    bool bLetter = false;
    for (const char* p = pszName; *p; ++p) {
        if (!ParserIsNameChar(*p))
            return 0;
        bLetter = bLetter || ParserIsLetter(*p);
    }
    const size_t length = std::strlen(pszName);
    if (!bLetter || (length == 4 && ParserSameText(pszName, "TRUE", 4))
        || (length == 5 && ParserSameText(pszName, "FALSE", 5)))
        return 0;
    return FindKeyword(pszName) == 0;
}

CExpressionInternal* CParser::ParseExp(const char* pszText, int& consumed, int level)
{
    // Clearing here loses nothing: the readers that call back into ParseExp run only while the
    // error is 0.
    m_error = 0;
    consumed = 0;
    // Every level costs stack, so a damaged text must not nest without end.
    if (m_depth >= kMaxDepth) {
        m_error = 1;
        return nullptr;
    }
    // Lowers the count on every return. The outermost call counts as 1, so 255 nested parentheses
    // around a number still parse and one more pair fails.
    struct DepthGuard
    {
        int& depth;
        ~DepthGuard() { --depth; }
    } depthGuard{++m_depth};
    OperandStack stack;
    // Declared after the stack, so it is destroyed first and still finds the vector alive.
    ParserStackGuard guard{stack};
    int position = 0;
    int lastLength = 0;
    // Each round adds one node. In "8-2-1" the 8 is pushed, then the first "-" pops it and parses
    // its right side at its own strength. That inner call reads 2, finds the second "-" no
    // stronger than its level and stops. The node for 8-2 is pushed, and the second "-" takes it
    // as its left operand.
    for (;;) {
        consumed += ParserSkipSpace(pszText, position);
        const char* p = pszText + position;
        int length = 0;
        CExpressionInternal* pNode = nullptr;
        // A "-" after an operand is subtraction for an enclosing level, never a sign, so
        // "8-2-1" groups as "8 - 2 - 1" does.
        const bool bSignAllowed = stack.empty() || *p != '-';
        // At most one reader succeeds per round. The length is reset because a reader that
        // declines may have set it, as the infix reader does before it compares strengths.
        auto tryReader = [&](auto&& read) {
            if (pNode || m_error)
                return;
            length = 0;
            pNode = read();
        };
        // The order matters. Infix comes before numbers so that "-" after an operand subtracts,
        // and built-in functions come before script calls and variables. Parse_Number needs a
        // leading digit, so ".5" reaches Parse_Dot and fails there with error 6.
        tryReader([&] { return Parse_ParExp(p, length); });
        tryReader([&] { return Parse_InFixOprExp(p, length, stack, level); });
        if (bSignAllowed)
            tryReader([&] { return Parse_Number(p, length); });
        tryReader([&] { return Parse_PreFixOprExp(p, length, level); });
        tryReader([&] { return Parse_PreFixOprExp2(p, length, level); });
        tryReader([&] { return Parse_PreFixOprExp3(p, length, level); });
        tryReader([&] { return Parse_ScriptFunc(p, length); });
        tryReader([&] { return Parse_Variable(p, length); });
        tryReader([&] { return Parse_Dot(p, length, stack); });
        tryReader([&] { return Parse_String(p, length); });
        // On failure the reader's length is how far it got, so consumed leads towards the place of
        // the error through all nested calls.
        if (m_error) {
            delete pNode;
            consumed += length;
            return nullptr;
        }
        if (!pNode)
            break;
        stack.push_back(pNode);
        consumed += length;
        position += length;
        lastLength = length;
    }
    // Reached for empty or blank text and for a character no reader accepts. "-x" ends here as
    // well, because a sign is read only directly before a digit.
    if (stack.empty()) {
        m_error = 1;
        return nullptr;
    }
    // Two operands without an operator between them. For "1 2" consumed is 3 and lastLength 1, so
    // the reported position is 2, the start of the second operand.
    if (stack.size() > 1) {
        consumed -= lastLength;
        m_error = 2;
        return nullptr;
    }
    CExpressionInternal* pResult = stack.back();
    // Must come before the return, or the guard would delete the tree being handed out.
    stack.clear();
    return pResult;
}

// Level 0 starts precedence afresh inside the brackets. If ")" is missing, the unique_ptr frees
// the inner tree and length goes back to 0, so the error is placed at the "(".
CExpressionInternal* CParser::Parse_ParExp(const char* pszText, int& length)
{
    if (*pszText != '(')
        return nullptr;
    length = 1;
    int sub = 0;
    std::unique_ptr<CExpressionInternal> pInner(ParseExp(pszText + 1, sub, 0));
    length += sub;
    if (!pInner)
        return nullptr;
    ParserSkipSpace(pszText, length);
    if (pszText[length] != ')') {
        m_error = 5;
        length = 0;
        return nullptr;
    }
    ++length;
    return new CParExpression(pInner.release());
}

CExpressionInternal* CParser::Parse_InFixOprExp(const char* pszText, int& length,
                                                OperandStack& stack, int level)
{
    const int index = MatchKeyword(pszText, kParserInfix, std::size(kParserInfix));
    if (!index)
        return nullptr;
    length = static_cast<int>(std::strlen(CExpressionKeywords::Text(index)));
    const int strength = CExpressionKeywords::Strength(index);
    // Equal strength also stops here, which makes operators of the same strength group to the
    // left. The operator stays unread for the enclosing call.
    if (strength <= level)
        return nullptr;
    if (stack.empty()) {
        // A "-" with nothing before it may be the sign of a number.
        if (index != 2)
            m_error = 6;
        return nullptr;
    }
    // The left operand leaves the stack while the right one is parsed. If that fails it must go
    // back, since the stack guard in ParseExp is what frees it.
    CExpressionInternal* pLeft = stack.back();
    stack.pop_back();
    int sub = 0;
    CExpressionInternal* pRight = ParseExp(pszText + length, sub, strength);
    if (!pRight) {
        stack.push_back(pLeft);
        if (m_error)
            length += sub;
        else
            m_error = 7;
        return nullptr;
    }
    length += sub;
    return ParserMakeInfix(index, pLeft, pRight);
}

// Gives an integer node only for plain digits, with or without a sign, that fit 32 bits.
// "2147483647" becomes an integer, while "2147483648", "1.0" and "1e5" become floating-point
// nodes.
CExpressionInternal* CParser::Parse_Number(const char* pszText, int& length)
{
    if (!ParserIsDigit(pszText[0]) && !(pszText[0] == '-' && ParserIsDigit(pszText[1])))
        return nullptr;
    char* pEnd = nullptr;
    const double value = std::strtod(pszText, &pEnd);
    length = static_cast<int>(pEnd - pszText);
    bool bDigitsOnly = true;
    for (int i = 0; i < length; ++i)
        bDigitsOnly = bDigitsOnly && (ParserIsDigit(pszText[i]) || pszText[i] == '-');
    if (bDigitsOnly && value >= INT32_MIN && value <= INT32_MAX)
        return new CIntNumber(static_cast<int32_t>(value));
    return new CFloatNumber(value);
}

// Expects length just past the function name and ppArgs filled with nulls. On success the caller
// owns exactly count arguments; on failure those parsed so far are deleted and reset to null. A
// two-argument function given one argument ends in error 3, one given three in error 5.
bool CParser::ParseArguments(const char* pszText, int& length, CExpressionInternal** ppArgs,
                             int count)
{
    ParserSkipSpace(pszText, length);
    if (pszText[length] != '(') {
        m_error = 4;
        return false;
    }
    ++length;
    for (int i = 0; i < count; ++i) {
        int sub = 0;
        ppArgs[i] = ParseExp(pszText + length, sub, 0);
        length += sub;
        bool bOk = ppArgs[i] != nullptr;
        if (bOk) {
            ParserSkipSpace(pszText, length);
            const char expected = i + 1 < count ? ',' : ')';
            if (pszText[length] == expected) {
                ++length;
            } else {
                m_error = expected == ',' ? 3 : 5;
                bOk = false;
            }
        }
        if (!bOk) {
            for (int j = 0; j <= i; ++j) {
                delete ppArgs[j];
                ppArgs[j] = nullptr;
            }
            return false;
        }
    }
    return true;
}

CExpressionInternal* CParser::Parse_PreFixOprExp(const char* pszText, int& length, int level)
{
    const int index = MatchKeyword(pszText, kParserFunc1, std::size(kParserFunc1));
    // From level 8 upwards a function is not accepted as an operand. The script and variable
    // readers refuse keywords too, so the name stays unread.
    if (!index || level >= 8)
        return nullptr;
    length = static_cast<int>(std::strlen(CExpressionKeywords::Text(index)));
    CExpressionInternal* pArgument = nullptr;
    if (!ParseArguments(pszText, length, &pArgument, 1))
        return nullptr;
    CExpressionInternal* pNode = ParserMakeFunc1(index, pArgument);
    if (!pNode)
        m_error = 1;
    return pNode;
}

CExpressionInternal* CParser::Parse_PreFixOprExp2(const char* pszText, int& length, int level)
{
    const int index = MatchKeyword(pszText, kParserFunc2, std::size(kParserFunc2));
    if (!index || level >= 8)
        return nullptr;
    length = static_cast<int>(std::strlen(CExpressionKeywords::Text(index)));
    CExpressionInternal* args[2] = {};
    if (!ParseArguments(pszText, length, args, 2))
        return nullptr;
    // Both arguments are non-null here and pass to the new node. The default serves 21, the one
    // index of kParserFunc2 without a case.
    switch (index) {
    case 34:
        return new CFormatExpression(args[0], args[1]);
    case 17:
        return new CRndExpression(args[0], args[1]);
    default:
        return new CSubPosExpression(args[0], args[1]);
    }
}

CExpressionInternal* CParser::Parse_PreFixOprExp3(const char* pszText, int& length, int level)
{
    const int index = MatchKeyword(pszText, kParserFunc3, std::size(kParserFunc3));
    if (!index || level >= 8)
        return nullptr;
    length = static_cast<int>(std::strlen(CExpressionKeywords::Text(index)));
    CExpressionInternal* args[3] = {};
    if (!ParseArguments(pszText, length, args, 3))
        return nullptr;
    if (index == 22)
        return new CSubStrExpression(args[0], args[1], args[2]);
    return new CRGBExpression(args[0], args[1], args[2]);
}

// Declines when no "(" follows the name, which leaves the text to Parse_Variable. The function
// name is not looked up on the page, so an unknown one still parses.
CExpressionInternal* CParser::Parse_ScriptFunc(const char* pszText, int& length)
{
    if (!ParserIsLetter(*pszText) && *pszText != '_')
        return nullptr;
    int end = 0;
    while (ParserIsNameChar(pszText[end]))
        ++end;
    const std::string name(pszText, static_cast<size_t>(end));
    int position = end;
    ParserSkipSpace(pszText, position);
    if (pszText[position] != '(' || FindKeyword(name.c_str()))
        return nullptr;
    length = position + 1;
    ParserSkipSpace(pszText, length);
    // The call node owns the arguments added to it, so leaving on an error also frees those
    // already read.
    auto pCall = std::make_unique<CScriptFuncExpression>(name.c_str());
    // An empty list needs its own test, because ParseExp treats a missing expression as an error.
    if (pszText[length] == ')') {
        ++length;
        return pCall.release();
    }
    for (;;) {
        int sub = 0;
        CExpressionInternal* pArgument = ParseExp(pszText + length, sub, 0);
        length += sub;
        if (!pArgument) {
            // Replaces the more specific code that ParseExp left for the argument.
            m_error = 1;
            return nullptr;
        }
        pCall->AddArgument(pArgument);
        ParserSkipSpace(pszText, length);
        if (pszText[length] == ')') {
            ++length;
            return pCall.release();
        }
        if (pszText[length] != ',') {
            m_error = 1;
            return nullptr;
        }
        ++length;
        ParserSkipSpace(pszText, length);
    }
}

CExpressionInternal* CParser::Parse_Variable(const char* pszText, int& length)
{
    if (!ParserIsLetter(*pszText) && *pszText != '@' && *pszText != '_')
        return nullptr;
    int end = *pszText == '@' ? 1 : 0;
    bool bLetter = false;
    while (ParserIsNameChar(pszText[end])) {
        bLetter = bLetter || ParserIsLetter(pszText[end]);
        ++end;
    }
    if (!bLetter)
        return nullptr;
    const std::string name(pszText, static_cast<size_t>(end));
    if (FindKeyword(name.c_str()))
        return nullptr;
    length = end;
    // Tested before the page is needed, so these constants parse even without an element or page.
    if (name.size() == 4 && ParserSameText(name.c_str(), "TRUE", 4))
        return new CTrueExpression();
    if (name.size() == 5 && ParserSameText(name.c_str(), "FALSE", 5))
        return new CFalseExpression();
    CPage* pPage = m_pElement ? m_pElement->GetPage() : nullptr;
    if (!pPage) {
        length = 0;
        m_error = 9;
        return nullptr;
    }
    const bool bVariable = pPage->GetVariable(name.c_str()) != nullptr;
    const bool bObject = pPage->GetObjectByName(name.c_str()) != nullptr;
    // When a variable and an object share a name, a "." directly after it selects the object;
    // otherwise the variable wins.
    if (bObject && pszText[end] == '.')
        return new CObjectConstant(name.c_str());
    if (bVariable)
        return new CVarReference(name.c_str());
    if (bObject)
        return new CObjectConstant(name.c_str());
    length = 0;
    m_error = 9;
    return nullptr;
}

// Wraps the operand on top of the stack, so "a.b.c" becomes the dot of (a.b) and c. No level is
// checked: in "x+a.b" the ".b" is read inside the right operand and binds tighter than the "+".
CExpressionInternal* CParser::Parse_Dot(const char* pszText, int& length, OperandStack& stack)
{
    if (*pszText != '.')
        return nullptr;
    if (stack.empty()) {
        m_error = 6;
        return nullptr;
    }
    int end = 1;
    bool bLetter = false;
    while (ParserIsNameChar(pszText[end])) {
        bLetter = bLetter || ParserIsLetter(pszText[end]);
        ++end;
    }
    if (!bLetter) {
        m_error = 10;
        return nullptr;
    }
    CExpressionInternal* pObject = stack.back();
    stack.pop_back();
    length = end;
    return new CDotExpression(pObject, std::string(pszText + 1, end - 1).c_str());
}

// "|" is the escape character, valid before a quote, n, r or another "|". The six characters
// "a|"b" give the text a"b and length 6. A "|" at the very end meets the terminator and fails with
// error 1 before the loop can step past it.
CExpressionInternal* CParser::Parse_String(const char* pszText, int& length)
{
    if (*pszText != '"')
        return nullptr;
    std::string text;
    for (int i = 1;; ++i) {
        const char c = pszText[i];
        if (!c) {
            m_error = 8;
            return nullptr;
        }
        if (c == '"') {
            length = i + 1;
            return new CStringConstant(text.c_str());
        }
        if (c != '|') {
            text += c;
            continue;
        }
        switch (pszText[++i]) {
        case '"':
            text += '"';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case '|':
            text += '|';
            break;
        default:
            m_error = 1;
            return nullptr;
        }
    }
}

namespace express {

// The caller owns the returned tree. Level 0 admits each operator whose strength is above 0. The
// consumed count is not passed on, so "1)" gives the tree for 1 with error 0.
CExpressionInternal* ParseNodes(CPageElement* pElement, const char* pszText, int& error)
{
    CParser parser(pElement);
    int consumed = 0;
    CExpressionInternal* pTree = parser.ParseExp(pszText, consumed, 0);
    error = parser.GetParseError();
    return pTree;
}

} // namespace express
