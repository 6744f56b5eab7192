#pragma once

#include "Token.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform::rc {

/// The preprocessor and tokenizer of a script: includes, conditionals and macros resolved, so the
/// compiler sees the plain statements. Headers (.h, .c) contribute their directives only.
class ScriptLexer
{
public:
    explicit ScriptLexer(std::vector<std::string> includeDirs);

    /// `value` is tokenized like a #define body.
    void Define(const std::string& name, const std::string& value);

    /// Throws RcError with the file and line of the fault.
    std::vector<Token> Run(const std::string& path);

    /// Every file read, the script's own included: what a rebuild depends on.
    const std::set<std::string>& Dependencies() const { return m_dependencies; }

private:
    struct Macro
    {
        bool functionLike = false;
        std::vector<std::string> params;
        std::vector<Token> body;
    };
    struct Condition
    {
        bool active;       // this branch's lines count
        bool taken;        // some branch of this group was taken
        bool parentActive; // the group sits in counted lines
        bool elseSeen;
    };

    void ProcessFile(const std::string& path, const std::string& fromFile, int fromLine);
    void Directive(const std::string& text, const std::string& file, int line, bool& stop);
    std::vector<Token> Tokenize(const std::string& text, const std::string& file, int line) const;
    void Expand(const std::vector<Token>& in, std::vector<Token>& out) const;
    /// `hidden` holds the macros being expanded, innermost last; `work` counts the tokens looked
    /// at across the nested expansions of one line.
    void Expand(const std::vector<Token>& in, std::vector<Token>& out,
                std::vector<std::string>& hidden, size_t& work) const;
    static std::string Spell(const std::vector<Token>& tokens); // the text `#x` makes of them
    long long Evaluate(const std::vector<Token>& tokens, const std::string& file, int line) const;
    std::string Resolve(const std::string& name, bool angled, const std::string& fromFile) const;
    bool Active() const { return m_conditions.empty() || m_conditions.back().active; }

    std::vector<std::string> m_includeDirs;
    std::map<std::string, Macro> m_macros;
    std::vector<Condition> m_conditions;
    std::vector<Token> m_output;
    std::set<std::string> m_dependencies;
    std::vector<std::string> m_openFiles; // the include chain, to refuse a cycle
    int m_codePage = 65001;
};

} // namespace platform::rc
