#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

#include <vector>

class CPageElement;

/// Why a parse failed; 0 when it did not.
using PARSE_ERROR = int;

/// Reads the text of an expression into a tree of nodes, resolving names on the page of the
/// element that owns the expression. Readers return a new node or null; null with the error
/// still 0 means the construct does not stand here, null with an error means the parse failed.
/// Each reader writes the number of characters it consumed into its length argument.
class PX8IMPEXP_EXPORT CParser
{
public:
    using OperandStack = std::vector<express::CExpressionInternal*>;
    /// Nested parentheses and arguments, far beyond what anyone writes.
    static constexpr int kMaxDepth = 256;

    explicit CParser(CPageElement* pElement)
        : m_pElement(pElement)
    {}
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;
    virtual ~CParser() = default;

    /// One expression from the text; stops before an infix operator that binds no stronger
    /// than the level. Text after a complete expression is left unread. Nesting deeper than
    /// kMaxDepth fails with error 1.
    virtual express::CExpressionInternal* ParseExp(const char* pszText, int& consumed, int level);
    virtual express::CExpressionInternal* Parse_ParExp(const char* pszText, int& length);
    virtual express::CExpressionInternal* Parse_InFixOprExp(const char* pszText, int& length,
                                                            OperandStack& stack, int level);
    virtual express::CExpressionInternal* Parse_Number(const char* pszText, int& length);
    virtual express::CExpressionInternal* Parse_PreFixOprExp(const char* pszText, int& length,
                                                             int level);
    virtual express::CExpressionInternal* Parse_PreFixOprExp2(const char* pszText, int& length,
                                                              int level);
    virtual express::CExpressionInternal* Parse_PreFixOprExp3(const char* pszText, int& length,
                                                              int level);
    virtual express::CExpressionInternal* Parse_ScriptFunc(const char* pszText, int& length);
    virtual express::CExpressionInternal* Parse_Variable(const char* pszText, int& length);
    virtual express::CExpressionInternal* Parse_Dot(const char* pszText, int& length,
                                                    OperandStack& stack);
    virtual express::CExpressionInternal* Parse_String(const char* pszText, int& length);
    virtual PARSE_ERROR GetParseError() const { return m_error; }

    /// Whether a new variable may take the name.
    static int ValidVarName(const char* pszName);
    /// The keyword of the index (1 to 40), as node texts write it; empty outside the table.
    static const char* GetKeyword(int index);
    /// The table index of the keyword, without regard to case; 0 when none.
    static int FindKeyword(const char* pszName);

private:
    /// The index of the first of the keywords that stands at the text, or 0.
    static int MatchKeyword(const char* pszText, const int* pIndexes, int count);
    /// Parses "," or ")" terminated arguments of a function whose "(" is at the text.
    bool ParseArguments(const char* pszText, int& length, express::CExpressionInternal** ppArgs,
                        int count);

    CPageElement* m_pElement;
    PARSE_ERROR m_error = 0;
    int m_depth = 0;
};
