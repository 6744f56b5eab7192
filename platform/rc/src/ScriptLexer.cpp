/*
 * Turns a resource script into one flat token list with includes pulled in, conditionals settled
 * and macros expanded. Run starts ProcessFile on the script, which decodes the text, blanks
 * comments and joins continued lines, then passes a line either to Directive or through Tokenize
 * and Expand into the output. An #include leads from Directive back into ProcessFile, so nested
 * files share the macro table, the condition stack, the code page and the output. #if and #elif go
 * through Evaluate, which expands the expression and lets ConditionParser compute it. Define has
 * to be called before Run for its macro to affect the script.
 */
#include "ScriptLexer.h"

#include "BuiltinSymbols.h"
#include "PathLookup.h"
#include "RcError.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::rc {

// Matches identifiers without regard to ASCII case, so begin and BEGIN are the same keyword. A
// quoted "BEGIN" is a String token and does not match.
bool Token::IsWord(const char* word) const
{
    return kind == Kind::Identifier && strcasecmp(text.c_str(), word) == 0;
}

namespace {

namespace fs = std::filesystem;

// Headers of the Windows SDK and MFC that scripts include for the style and id names, which the
// compiler knows built in.
const char* const kSystemHeaders[] = {
    "windows.h",  "winres.h",    "winresrc.h", "afxres.h",  "commctrl.h", "winuser.h",
    "winver.h",   "richedit.h",  "dlgs.h",     "prsht.h",   "winnt.h",    "ntdef.h",
    "winuser.rh", "commctrl.rh", "winnt.rh",   "afxres.rc", "dde.rh",     "tchar.h",
};

// Compares the last path component alone, so "sdk/Windows.h" counts as well as <windows.h>.
// Directive asks before it searches for the file, so a project's own file under one of these names
// is not opened either.
bool IsSystemHeader(const std::string& name)
{
    const std::string base = fs::path(name).filename().string();
    for (const char* header : kSystemHeaders)
        if (strcasecmp(base.c_str(), header) == 0)
            return true;
    return false;
}

// Decides by extension whether ProcessFile takes directives alone from a file. The ".c" extension
// counts as a header here too, since its plain lines are C code that the resource grammar cannot
// read.
bool IsHeader(const std::string& path)
{
    const std::string ext = fs::path(path).extension().string();
    return strcasecmp(ext.c_str(), ".h") == 0 || strcasecmp(ext.c_str(), ".c") == 0
           || strcasecmp(ext.c_str(), ".hpp") == 0 || strcasecmp(ext.c_str(), ".hh") == 0;
}

// Comments become spaces; newlines stay, so line numbers hold.
std::string StripComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    enum { Code, String, Char, Line, Block } state = Code;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                ++i;
                out += "  ";
            } else if (c == '/' && next == '*') {
                state = Block;
                ++i;
                out += "  ";
            } else {
                if (c == '"')
                    state = String;
                else if (c == '\'')
                    state = Char;
                out += c;
            }
            break;
        case String:
        case Char:
            out += c;
            // An escaped character is copied together with its backslash, so the \" in "a\"b" does
            // not end the string. A doubled quote needs no case of its own: the first closes the
            // string and the second opens it again. A newline is not taken as the escaped
            // character, because it has to reach the test below.
            if (c == '\\' && next != '\n' && next != '\0') {
                out += next;
                ++i;
            } else if ((state == String && c == '"') || (state == Char && c == '\'') || c == '\n') {
                // A newline also ends an open literal, so a stray apostrophe hides comments up to
                // the end of its line and not through the rest of the file.
                state = Code;
            }
            break;
        case Line:
            if (c == '\n') {
                out += c;
                state = Code;
            } else {
                out += ' ';
            }
            break;
        case Block:
            if (c == '*' && next == '/') {
                out += "  ";
                ++i;
                state = Code;
            } else {
                out += c == '\n' ? '\n' : ' ';
            }
            break;
        }
    }
    return out;
}

// Gives -1 for anything that is not a hex digit; callers use that as the end of their digit loops.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes one to three bytes, which covers code points up to 0xFFFF. Larger ones must not be passed
// in; Utf16ToUtf8 writes its four-byte forms itself. For example 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// `bytes` starts with its byte order mark.
std::string Utf16ToUtf8(const std::string& bytes, const std::string& path)
{
    // The lambda below reads bytes i and i + 1, so an even size is what keeps its last read inside
    // the text.
    if (bytes.size() % 2)
        throw RcError(path, 1, "UTF-16 script of odd length");
    // The mark is FE FF in big-endian text and FF FE in little-endian text, so the first byte
    // settles the order.
    const bool big = static_cast<unsigned char>(bytes[0]) == 0xFE;
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<uint32_t>(big ? (a << 8) | b : (b << 8) | a);
    };
    std::string out;
    // Starts at 2 to leave out the byte order mark, which would otherwise end up in front of the
    // first token.
    for (size_t i = 2; i < bytes.size(); i += 2) {
        uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00
            && unit(i + 2) < 0xE000) {
            // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600, written as F0 9F 98 80. The extra step of i passes over the low half, which
            // would otherwise be read again as a lone surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            continue;
        }
        if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD; // a lone surrogate
        AppendUtf8(out, cp);
    }
    return out;
}

// Evaluates #if expressions over tokens whose macros are already expanded.
class ConditionParser
{
public:
    // Keeps a reference to the tokens, so the list must outlive the parser; Evaluate holds it in a
    // local while Parse runs. File and line are those of the directive and serve for error
    // messages.
    ConditionParser(const std::vector<Token>& tokens, const std::string& file, int line)
        : m_tokens(tokens)
        , m_file(file)
        , m_line(line)
    {}

    // The expression has to use up the whole list. "1 2" stops after the 1 and is refused, not cut
    // short.
    long long Parse()
    {
        const long long v = Ternary();
        if (m_pos != m_tokens.size())
            Fail("unexpected '" + m_tokens[m_pos].text + "' in #if");
        return v;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const
    {
        throw RcError(m_file, m_line, message);
    }
    // Consumes the token at the current position if it is this punctuation; otherwise, and at the
    // end of the list, it leaves the position alone and returns false.
    bool Accept(const char* punct)
    {
        if (m_pos < m_tokens.size() && m_tokens[m_pos].Is(punct)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // The lowest level of the grammar. The last arm calls Ternary again, so a ? b : c ? d : e
    // groups as a ? b : (c ? d : e).
    long long Ternary()
    {
        const long long c = Binary(0);
        if (!Accept("?"))
            return c;
        const long long a = Ternary();
        if (!Accept(":"))
            Fail("':' expected in #if");
        const long long b = Ternary();
        return c ? a : b;
    }
    // A higher number binds tighter. Punctuation that is no binary operator, such as ")", "?" or
    // ":", yields -1, which ends the loop in Binary and leaves the token to the caller.
    static int Precedence(const std::string& op)
    {
        static const std::pair<const char*, int> table[] = {
            {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
            {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
            {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
        for (const auto& [name, level] : table)
            if (op == name)
                return level;
        return -1;
    }
    // Precedence climbing: takes operators of at least minLevel and leaves looser ones to the
    // caller. In 2 + 3 * 4 the "+" has level 9, so its right side is Binary(10), which accepts "*"
    // at level 10 and returns 12; the sum is 14.
    long long Binary(int minLevel)
    {
        long long left = Unary();
        while (m_pos < m_tokens.size() && m_tokens[m_pos].kind == Token::Kind::Punct) {
            const std::string op = m_tokens[m_pos].text;
            const int level = Precedence(op);
            if (level < 0 || level < minLevel)
                break;
            ++m_pos;
            // One level higher makes operators of equal rank group to the left: in 8 - 3 - 2 the
            // right side of the first minus stops at 3, giving 5 and then 3.
            const long long right = Binary(level + 1);
            left = Apply(op, left, right);
        }
        return left;
    }
    // Computes one operator on operands that Binary has already evaluated. Comparisons and logical
    // operators give 1 or 0, so their results can take part in further arithmetic.
    long long Apply(const std::string& op, long long a, long long b) const
    {
        if (op == "||")
            return a || b;
        if (op == "&&")
            return a && b;
        if (op == "|")
            return a | b;
        if (op == "^")
            return a ^ b;
        if (op == "&")
            return a & b;
        if (op == "==")
            return a == b;
        if (op == "!=")
            return a != b;
        if (op == "<")
            return a < b;
        if (op == ">")
            return a > b;
        if (op == "<=")
            return a <= b;
        if (op == ">=")
            return a >= b;
        // C++ leaves shifts by a negative count or by the full width undefined, so counts outside
        // 0 to 63 are answered with 0.
        if (op == "<<")
            return b >= 0 && b < 64 ? a << b : 0;
        if (op == ">>")
            return b >= 0 && b < 64 ? a >> b : 0;
        if (op == "+")
            return a + b;
        if (op == "-")
            return a - b;
        if (op == "*")
            return a * b;
        // Just "/" and "%" are left at this point, as Precedence lets no other operators through.
        // Both need a divisor other than zero.
        if (b == 0)
            Fail("division by zero in #if");
        return op == "/" ? a / b : a % b;
    }
    // Prefix operators call Unary again and therefore bind tighter than any binary one: !0 == 1
    // reads as (!0) == 1.
    long long Unary()
    {
        if (Accept("!"))
            return !Unary();
        if (Accept("-"))
            return -Unary();
        if (Accept("+"))
            return Unary();
        if (Accept("~"))
            return ~Unary();
        if (Accept("(")) {
            // Parentheses re-enter the whole grammar through Ternary, so their nesting is limited
            // to keep a script from exhausting the call stack. The count drops again on the way
            // out: it measures depth, not the number of pairs.
            if (++m_depth > 200)
                Fail("#if nested too deeply");
            const long long v = Ternary();
            --m_depth;
            if (!Accept(")"))
                Fail("')' expected in #if");
            return v;
        }
        if (m_pos >= m_tokens.size())
            Fail("incomplete #if expression");
        const Token& t = m_tokens[m_pos++];
        if (t.kind == Token::Kind::Number)
            return t.value;
        if (t.kind == Token::Kind::Identifier)
            return 0; // an undefined name counts as 0, as in C
        Fail("unexpected '" + t.text + "' in #if");
    }

    const std::vector<Token>& m_tokens;
    std::string m_file;
    int m_line;
    size_t m_pos = 0;
    int m_depth = 0;
};

} // namespace

// Enters the built-in names as ordinary object-like macros with a one-number body. They therefore
// expand like the script's own, answer true to #ifdef, and can be replaced by #define or removed
// by #undef.
ScriptLexer::ScriptLexer(std::vector<std::string> includeDirs)
    : m_includeDirs(std::move(includeDirs))
{
    for (const auto& [name, value] : BuiltinSymbols()) {
        Token t;
        t.kind = Token::Kind::Number;
        t.value = value;
        t.text = std::to_string(value);
        m_macros[name].body.push_back(t);
    }
}

// Works like a #define ahead of the script and replaces an earlier macro of that name. An empty
// value still defines the name, which then expands to nothing. The made-up file name shows up in
// errors from reading the value itself; Expand gives the tokens the position of their use.
void ScriptLexer::Define(const std::string& name, const std::string& value)
{
    Macro macro;
    macro.body = Tokenize(value, "<command line>", 0);
    m_macros[name] = macro;
}

// Resets the output, the conditions and the code page (65001 is UTF-8), but not the macros, which
// hold the built-in names and those from Define. Macros and dependencies of an earlier run
// therefore remain.
std::vector<Token> ScriptLexer::Run(const std::string& path)
{
    m_output.clear();
    m_conditions.clear();
    m_codePage = 65001;
    ProcessFile(path, "", 0);
    Token end;
    end.kind = Token::Kind::End;
    end.file = path;
    end.line = m_output.empty() ? 1 : m_output.back().line;
    m_output.push_back(end);
    // Moves the member out; the clear at the start of the next Run puts it back into a known
    // state.
    return std::move(m_output);
}

// A quoted name is tried next to the including file first, then in the include directories in
// their order; an angled name skips the first step. The first hit wins, and an empty string means
// not found. Normalizing the path lets Directive compare it with the open files as text.
std::string ScriptLexer::Resolve(const std::string& name, bool angled,
                                 const std::string& fromFile) const
{
    std::vector<std::string> dirs;
    if (!angled && !fromFile.empty())
        dirs.push_back(fs::path(fromFile).parent_path().string());
    dirs.insert(dirs.end(), m_includeDirs.begin(), m_includeDirs.end());
    for (const std::string& dir : dirs) {
        const fs::path found = FindFile(dir, name);
        if (!found.empty())
            return found.lexically_normal().string();
    }
    return {};
}

// Reads one file and appends its tokens to m_output; Directive calls it again for an #include. For
// the script itself fromFile is empty, and an open failure is then reported against the script's
// own path.
void ScriptLexer::ProcessFile(const std::string& path, const std::string& fromFile, int fromLine)
{
    // Checked before the file is added to the list, so up to 33 files, the script included, can be
    // open at once.
    if (m_openFiles.size() > 32)
        throw RcError(fromFile, fromLine, "#include nested too deeply: " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RcError(fromFile.empty() ? path : fromFile, fromLine,
                      "cannot open file '" + path + "'");
    std::stringstream buffer;
    buffer << in.rdbuf();
    m_dependencies.insert(path);
    std::string text = buffer.str();
    // Scripts saved by Windows editors carry a byte order mark: UTF-8, or UTF-16 of either order.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    else if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0)
        text = Utf16ToUtf8(text, path);
    // Comments go before lines are joined, so a backslash at the end of a // comment is blanked
    // with it and does not pull in the next line.
    text = StripComments(text);

    // A header is read for its directives; its other lines, such as C declarations, are dropped
    // below.
    const bool headerOnly = IsHeader(path);
    // Conditions already open belong to the including files. The check at the end compares against
    // this depth, so a file must close what it opens.
    const size_t depth = m_conditions.size();
    const int savedCodePage = m_codePage;
    m_openFiles.push_back(path);

    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const int first = number;
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Carriage returns are removed first, on the appended lines too, or a backslash in front
        // of CR LF would not be the last character and the line would not continue.
        while (!line.empty() && line.back() == '\\') {
            std::string more;
            if (!std::getline(lines, more))
                break;
            ++number;
            while (!more.empty() && more.back() == '\r')
                more.pop_back();
            line.pop_back();
            line += more;
        }
        const size_t start = line.find_first_not_of(" \t\f\v");
        // Directives are handed over even in a skipped region, because Directive has to see nested
        // #if, #else and #endif to know where the region ends.
        if (start != std::string::npos && line[start] == '#') {
            bool stop = false;
            Directive(line.substr(start + 1), path, first, stop);
            if (stop)
                break;
            continue;
        }
        if (headerOnly || !Active() || start == std::string::npos)
            continue;
        // Expansion works on one joined line at a time, so the arguments of a macro call have to
        // close on the line, continuations included, where the call begins.
        const std::vector<Token> raw = Tokenize(line, path, first);
        Expand(raw, m_output);
    }
    if (m_conditions.size() > depth)
        throw RcError(path, number, "#if without #endif");
    m_openFiles.pop_back();
    // A code page set in a header ends with that header. One set in an included script file stays
    // in force for the lines after the #include.
    if (headerOnly)
        m_codePage = savedCodePage;
}

// Splits off the directive's name and trims the rest. Conditionals are handled first, whether or
// not the region is active; the other directives act in active regions alone. Unknown names are
// ignored, as is a lone "#".
void ScriptLexer::Directive(const std::string& text, const std::string& file, int line, bool& stop)
{
    size_t pos = text.find_first_not_of(" \t");
    if (pos == std::string::npos)
        return;
    size_t end = pos;
    while (end < text.size()
           && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    const std::string name = text.substr(pos, end - pos);
    std::string rest = text.substr(end);
    const size_t restStart = rest.find_first_not_of(" \t");
    rest = restStart == std::string::npos ? std::string() : rest.substr(restStart);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
        rest.pop_back();

    // Takes the leading identifier and ignores what follows it. Does not skip blanks, which
    // #define relies on when it looks at the character right after the name.
    auto identifierOf = [&](const std::string& s) {
        size_t e = 0;
        while (e < s.size() && (std::isalnum(static_cast<unsigned char>(s[e])) || s[e] == '_'))
            ++e;
        if (e == 0 || std::isdigit(static_cast<unsigned char>(s[0])))
            throw RcError(file, line, "#" + name + " needs a name");
        return s.substr(0, e);
    };

    if (name == "if" || name == "ifdef" || name == "ifndef") {
        // Inside a skipped region the condition is pushed without evaluating it, so its #endif
        // still pairs up while a faulty expression there raises no error. Active and taken both
        // stay false.
        Condition c{false, false, Active(), false};
        if (c.parentActive) {
            bool value;
            if (name == "if") {
                value = Evaluate(Tokenize(rest, file, line), file, line) != 0;
            } else {
                const bool defined = m_macros.count(identifierOf(rest)) != 0;
                value = name == "ifdef" ? defined : !defined;
            }
            c.active = c.taken = value;
        }
        m_conditions.push_back(c);
        return;
    }
    if (name == "elif" || name == "else" || name == "endif") {
        if (m_conditions.empty())
            throw RcError(file, line, "#" + name + " without #if");
        Condition& c = m_conditions.back();
        if (name == "endif") {
            m_conditions.pop_back();
            return;
        }
        if (c.elseSeen)
            throw RcError(file, line, "#" + name + " after #else");
        if (name == "else") {
            // Runs if no earlier branch did. Marking the group as taken afterwards keeps the state
            // consistent, and elseSeen makes a further #else or #elif an error.
            c.elseSeen = true;
            c.active = c.parentActive && !c.taken;
            c.taken = true;
        } else {
            // The order of the tests matters: the expression is read and evaluated only if the
            // surroundings are active and no branch was taken. After #if 1, an #elif with a
            // malformed expression passes unnoticed.
            c.active =
                c.parentActive && !c.taken && Evaluate(Tokenize(rest, file, line), file, line) != 0;
            c.taken = c.taken || c.active;
        }
        return;
    }
    if (!Active())
        return;

    if (name == "define") {
        const std::string macroName = identifierOf(rest);
        Macro macro;
        std::string body = rest.substr(macroName.size());
        // The parenthesis must touch the name to start a parameter list: "#define F(x) x" takes an
        // argument, while "#define F (1)" is a plain macro with the body (1).
        if (!body.empty() && body[0] == '(') {
            const size_t close = body.find(')');
            if (close == std::string::npos)
                throw RcError(file, line, "')' expected in the parameters of " + macroName);
            macro.functionLike = true;
            std::stringstream params(body.substr(1, close - 1));
            std::string param;
            // Blank entries are left out, so "F()" gets an empty parameter list and is called
            // without arguments.
            while (std::getline(params, param, ',')) {
                const size_t a = param.find_first_not_of(" \t");
                const size_t b = param.find_last_not_of(" \t");
                if (a != std::string::npos)
                    macro.params.push_back(param.substr(a, b - a + 1));
            }
            body = body.substr(close + 1);
        }
        // The body is stored unexpanded. Names inside it are looked up when the macro is used, so
        // a later #define of such a name changes the result.
        macro.body = Tokenize(body, file, line);
        m_macros[macroName] = std::move(macro);
    } else if (name == "undef") {
        m_macros.erase(identifierOf(rest));
    } else if (name == "include") {
        if (rest.size() < 2 || (rest[0] != '"' && rest[0] != '<'))
            throw RcError(file, line, "#include expects \"file\" or <file>");
        const char closer = rest[0] == '"' ? '"' : '>';
        const size_t close = rest.find(closer, 1);
        if (close == std::string::npos)
            throw RcError(file, line, "unterminated #include name");
        const std::string target = rest.substr(1, close - 1);
        // Returns before the search, so these headers need not exist on disk and do not appear
        // among the dependencies.
        if (IsSystemHeader(target))
            return;
        const std::string resolved = Resolve(target, closer == '>', file);
        if (resolved.empty())
            throw RcError(file, line, "cannot find include file '" + target + "'");
        // Looks at the files open right now, not at those already finished: a file may be included
        // twice in a row, and its own #ifndef guard decides whether the second pass does anything.
        for (const std::string& open : m_openFiles)
            if (open == resolved)
                throw RcError(file, line, "'" + target + "' includes itself");
        ProcessFile(resolved, file, line);
    } else if (name == "pragma") {
        if (rest.compare(0, 9, "code_page") == 0) {
            const size_t open = rest.find('(');
            const size_t close = rest.find(')');
            if (open == std::string::npos || close == std::string::npos || close < open)
                throw RcError(file, line, "#pragma code_page expects (number)");
            const std::string value = rest.substr(open + 1, close - open - 1);
            if (strcasecmp(value.c_str(), "DEFAULT") == 0) {
                m_codePage = 65001;
            } else {
                const int cp = std::atoi(value.c_str());
                if (cp != 65001 && cp != 1252 && cp != 28591)
                    throw RcError(file, line, "unsupported code page " + value);
                m_codePage = cp;
            }
        }
    } else if (name == "error") {
        throw RcError(file, line, "#error " + rest);
    }
    (void)stop;
}

// Cuts one joined line, a macro body or an #if expression into tokens without expanding anything.
// Blank text gives an empty list. Tokens carry the position passed in and the current code page.
std::vector<Token> ScriptLexer::Tokenize(const std::string& text, const std::string& file,
                                         int line) const
{
    std::vector<Token> tokens;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        Token t;
        t.file = file;
        t.line = line;
        t.codePage = m_codePage;
        // The L has to stand directly before the quote; otherwise it is read as an identifier.
        const bool wideString = (c == 'L' || c == 'l') && i + 1 < n && text[i + 1] == '"';
        if (c == '"' || wideString) {
            t.kind = Token::Kind::String;
            t.wide = wideString;
            i += wideString ? 2 : 1;
            bool closed = false;
            while (i < n) {
                const char d = text[i];
                if (d == '"') {
                    // A doubled quote is one quote character: "a""b" is the single string a"b,
                    // whereas "a" "b" with a space between makes two tokens.
                    if (i + 1 < n && text[i + 1] == '"') {
                        t.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (d != '\\' || i + 1 >= n) {
                    t.text += d;
                    ++i;
                    continue;
                }
                const char e = text[i + 1];
                i += 2;
                switch (e) {
                case 'n':
                    t.text += '\n';
                    break;
                case 't':
                    t.text += '\t';
                    break;
                case 'r':
                    t.text += '\r';
                    break;
                case 'a':
                    t.text += '\a';
                    break;
                case 'b':
                    t.text += '\b';
                    break;
                case 'f':
                    t.text += '\f';
                    break;
                case 'v':
                    t.text += '\v';
                    break;
                case '\\':
                    t.text += '\\';
                    break;
                case '"':
                    t.text += '"';
                    break;
                case '\'':
                    t.text += '\'';
                    break;
                case 'x':
                case 'X': {
                    uint32_t v = 0;
                    int digits = 0;
                    // Wide strings read up to four digits and narrow ones up to two: L"\x41BC" is
                    // the one character 0x41BC, while "\x41BC" is an A followed by the letters BC.
                    const int limit = t.wide ? 4 : 2;
                    while (i < n && digits < limit && HexDigit(text[i]) >= 0) {
                        v = v * 16 + static_cast<uint32_t>(HexDigit(text[i++]));
                        ++digits;
                    }
                    if (t.wide) {
                        AppendUtf8(t.text, v);
                    } else {
                        t.text += static_cast<char>(v);
                        // Records that the text holds a byte given by its value, which need not be
                        // valid UTF-8. Wide escapes go through AppendUtf8 and leave the flag
                        // alone.
                        t.escapedBytes = t.escapedBytes || v >= 0x80;
                    }
                    break;
                }
                default:
                    if (e >= '0' && e <= '7') {
                        uint32_t v = static_cast<uint32_t>(e - '0');
                        int digits = 1;
                        // An octal escape has at most three digits, the first already read: \101
                        // is 65, the letter A, and a following digit is ordinary text.
                        while (i < n && digits < 3 && text[i] >= '0' && text[i] <= '7') {
                            v = v * 8 + static_cast<uint32_t>(text[i++] - '0');
                            ++digits;
                        }
                        t.text += static_cast<char>(v);
                        t.escapedBytes = t.escapedBytes || v >= 0x80;
                    } else {
                        // An unknown escape keeps its backslash, so the \d in "C:\data" survives
                        // as written.
                        t.text += '\\';
                        t.text += e;
                    }
                }
            }
            if (!closed)
                throw RcError(file, line, "unterminated string");
        } else if (c == '\'') {
            // A character constant in a header's #define.
            t.kind = Token::Kind::Number;
            size_t close = text.find('\'', i + 1);
            if (close == std::string::npos || close == i + 1)
                throw RcError(file, line, "bad character constant");
            t.value = static_cast<unsigned char>(text[i + 1]);
            t.text = text.substr(i, close - i + 1);
            i = close + 1;
        } else if (std::isdigit(c)) {
            t.kind = Token::Kind::Number;
            size_t start = i;
            uint64_t v = 0;
            // Just the 0x prefix changes the base. A leading zero does not mean octal as it would
            // in C: 010 is ten.
            if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                i += 2;
                while (i < n && HexDigit(text[i]) >= 0)
                    v = v * 16 + static_cast<uint64_t>(HexDigit(text[i++]));
            } else {
                while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
                    v = v * 10 + static_cast<uint64_t>(text[i++] - '0');
            }
            // Suffixes may come in either case and in any order. L is remembered in isLong; U is
            // accepted without effect on the token.
            while (i < n
                   && (text[i] == 'L' || text[i] == 'l' || text[i] == 'U' || text[i] == 'u')) {
                if (text[i] == 'L' || text[i] == 'l')
                    t.isLong = true;
                ++i;
            }
            // A letter or underscore right after the digits makes the number invalid, so 12ab is
            // an error and not the number 12 followed by a name.
            if (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                throw RcError(file, line, "bad number '" + text.substr(start, i - start + 1) + "'");
            // The low 32 bits are kept: 0x1FFFFFFFF becomes 0xFFFFFFFF. The spelling in text
            // retains prefix and suffix.
            t.value = static_cast<uint32_t>(v);
            t.text = text.substr(start, i - start);
        } else if (std::isalpha(c) || c == '_' || c >= 0x80) {
            t.kind = Token::Kind::Identifier;
            size_t start = i;
            // Bytes from 0x80 up count as letters, so names in UTF-8 stay in one piece.
            while (i < n
                   && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'
                       || static_cast<unsigned char>(text[i]) >= 0x80))
                ++i;
            t.text = text.substr(start, i - start);
        } else {
            t.kind = Token::Kind::Punct;
            static const char* const pairs[] = {"==", "!=", "<=", ">=", "&&",
                                                "||", "<<", ">>", "##"};
            t.text = std::string(1, static_cast<char>(c));
            // Two-character operators win over their first character, so "<<" is one token, as the
            // level table of ConditionParser expects. At the end of the text the comparison sees a
            // single character and cannot match.
            for (const char* pair : pairs)
                if (text.compare(i, 2, pair) == 0)
                    t.text = pair;
            i += t.text.size();
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Builds the text for the # operator: tokens separated by one space, whatever the spacing in the
// script, so a+b becomes "a + b". Strings get their quotes back, with inner quotes and backslashes
// escaped.
std::string ScriptLexer::Spell(const std::vector<Token>& tokens)
{
    std::string out;
    for (const Token& t : tokens) {
        if (!out.empty())
            out += ' ';
        if (t.kind != Token::Kind::String) {
            out += t.text;
            continue;
        }
        out += t.wide ? "L\"" : "\"";
        for (const char c : t.text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    return out;
}

// Starts with no hidden names and a work count of zero, so the limits below apply to one line or
// one #if expression and not to the script as a whole.
void ScriptLexer::Expand(const std::vector<Token>& in, std::vector<Token>& out) const
{
    std::vector<std::string> hidden;
    size_t work = 0;
    Expand(in, out, hidden, work);
}

// Copies tokens to out and replaces macro names by their bodies, which are scanned again by a
// recursive call. hidden lists the macros being replaced at the moment; a name on it is copied as
// it stands, so "#define A A + 1" gives A + 1 and stops. All levels share one work counter.
void ScriptLexer::Expand(const std::vector<Token>& in, std::vector<Token>& out,
                         std::vector<std::string>& hidden, size_t& work) const
{
    // Macros that expand to nothing, or arguments expanded again at every level, take time
    // exponential in the script's size without making output: the tokens looked at are bounded.
    constexpr size_t kMaxWork = 250000;
    // out may already hold the tokens of earlier lines, so the size limit at the end counts what
    // was added since this point.
    const size_t start = out.size();
    for (size_t i = 0; i < in.size(); ++i) {
        const Token& t = in[i];
        if (++work > kMaxWork)
            throw RcError(t.file, t.line, "macro expansion too large");
        const auto found =
            t.kind == Token::Kind::Identifier ? m_macros.find(t.text) : m_macros.end();
        if (found == m_macros.end()
            || std::find(hidden.begin(), hidden.end(), t.text) != hidden.end()) {
            out.push_back(t);
            continue;
        }
        const Macro& macro = found->second;
        std::vector<Token> replaced;
        if (!macro.functionLike) {
            replaced = macro.body;
        } else {
            if (i + 1 >= in.size() || !in[i + 1].Is("(")) {
                out.push_back(t); // the name alone, not a call
                continue;
            }
            // Begins with one empty argument and opens another at a comma outside inner
            // parentheses: F((1,2),3) has the two arguments (1,2) and 3. The loop ends on the
            // matching ")" and j stays on it.
            std::vector<std::vector<Token>> args(1);
            int depth = 0;
            size_t j = i + 2;
            for (; j < in.size(); ++j) {
                if (in[j].Is("(")) {
                    ++depth;
                } else if (in[j].Is(")")) {
                    if (depth-- == 0)
                        break;
                } else if (in[j].Is(",") && depth == 0) {
                    args.emplace_back();
                    continue;
                }
                args.back().push_back(in[j]);
            }
            if (j >= in.size())
                throw RcError(t.file, t.line, "unterminated call of macro " + t.text);
            // An empty pair of parentheses reads as one empty argument, which is right for a macro
            // with one parameter. For a macro without parameters it has to count as none.
            if (args.size() == 1 && args[0].empty() && macro.params.empty())
                args.clear();
            if (args.size() != macro.params.size())
                throw RcError(t.file, t.line,
                              "macro " + t.text + " takes " + std::to_string(macro.params.size())
                                  + " arguments");
            // Gives the parameter's index, or the number of parameters if the token is not one;
            // callers test against that size.
            auto paramIndex = [&](const Token& b) {
                size_t p = 0;
                while (p < macro.params.size()
                       && !(b.kind == Token::Kind::Identifier && b.text == macro.params[p]))
                    ++p;
                return p;
            };
            for (size_t k = 0; k < macro.body.size(); ++k) {
                const Token& b = macro.body[k];
                if (b.Is("#") && k + 1 < macro.body.size()
                    && paramIndex(macro.body[k + 1]) < macro.params.size()) {
                    Token s = b;
                    s.kind = Token::Kind::String;
                    // Uses the argument as written, before expansion: with "#define S(x) #x",
                    // S(ID) gives "ID" even if ID is a macro. The increment of k steps over the
                    // parameter's name, which would otherwise be substituted a second time.
                    s.text = Spell(args[paramIndex(macro.body[++k])]);
                    replaced.push_back(std::move(s));
                    continue;
                }
                const size_t p = paramIndex(b);
                if (p < macro.params.size()) {
                    std::vector<Token> expandedArg;
                    // The argument is expanded before the macro's own name is hidden, which lets a
                    // macro occur in its own arguments: with "#define D(x) x+x", D(D(1)) first
                    // turns the argument into 1+1 and ends as 1+1+1+1.
                    Expand(args[p], expandedArg, hidden, work);
                    replaced.insert(replaced.end(), expandedArg.begin(), expandedArg.end());
                } else {
                    replaced.push_back(b);
                }
            }
            // Leaves i on the closing parenthesis; the loop's increment moves on to the token
            // after the call.
            i = j;
        }
        // Gives the replacement the position of the use, so later errors name the script line that
        // used the macro and not the one that defined it.
        for (Token& r : replaced) {
            r.file = t.file;
            r.line = t.line;
        }
        // The name is hidden just for the rescan of its own replacement and can expand again in
        // the tokens that follow.
        hidden.push_back(t.text);
        Expand(replaced, out, hidden, work);
        hidden.pop_back();
        // Macros that double at each level would otherwise fill the memory.
        if (out.size() - start > 100000)
            throw RcError(t.file, t.line, "macro expansion too large");
    }
}

// Computes the value of an #if or #elif in three passes: answer defined, expand macros, parse.
// Names left after expansion are passed on as identifiers, which the parser counts as 0.
long long ScriptLexer::Evaluate(const std::vector<Token>& tokens, const std::string& file,
                                int line) const
{
    // `defined` is answered before expansion, which would otherwise replace its operand.
    std::vector<Token> resolved;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Kind::Identifier && tokens[i].text == "defined") {
            size_t j = i + 1;
            const bool paren = j < tokens.size() && tokens[j].Is("(");
            if (paren)
                ++j;
            if (j >= tokens.size() || tokens[j].kind != Token::Kind::Identifier)
                throw RcError(file, line, "defined needs a name");
            // Copies the operand and turns it into the number 1 or 0. As a Number token it is left
            // alone by Expand, even though its text is still the macro's name.
            Token v = tokens[j];
            v.kind = Token::Kind::Number;
            v.value = m_macros.count(tokens[j].text) ? 1 : 0;
            if (paren && (j + 1 >= tokens.size() || !tokens[j + 1].Is(")")))
                throw RcError(file, line, "')' expected after defined(" + tokens[j].text);
            resolved.push_back(v);
            // Continues after the operand, or after the closing parenthesis if there was one.
            i = paren ? j + 1 : j;
            continue;
        }
        resolved.push_back(tokens[i]);
    }
    std::vector<Token> expanded;
    Expand(resolved, expanded);
    // Catches a bare #if and also one whose macros expand to nothing, such as #if A after "#define
    // A".
    if (expanded.empty())
        throw RcError(file, line, "#if without an expression");
    return ConditionParser(expanded, file, line).Parse();
}

} // namespace platform::rc
