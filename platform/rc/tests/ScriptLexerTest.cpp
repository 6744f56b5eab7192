#include "RcTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::rc::Token;

class ScriptLexerTest : public ::testing::Test
{
protected:
    // The script's tokens as text, numbers in decimal, separated by spaces.
    std::string Tokens(const std::string& script, std::vector<std::string> includeDirs = {})
    {
        const std::string path = m_folder.Write("test.rc", script);
        platform::rc::ScriptLexer lexer(std::move(includeDirs));
        std::string out;
        for (const Token& t : lexer.Run(path)) {
            if (t.kind == Token::Kind::End)
                break;
            if (!out.empty())
                out += ' ';
            out += t.kind == Token::Kind::Number   ? std::to_string(t.value)
                   : t.kind == Token::Kind::String ? "\"" + t.text + "\""
                                                   : t.text;
        }
        return out;
    }

    rctest::ScriptFolder m_folder;
};

TEST_F(ScriptLexerTest, HeadersContributeTheirDefinesOnly)
{
    m_folder.Write("resource.h", "// ids\n#define IDD_MAIN 100\n#define IDC_OFFSET (IDD_MAIN + 1)\n"
                                 "int ignored(void);\n#define WIDE \\\n  42\n");
    EXPECT_EQ(Tokens("#include \"resource.h\"\n#include <windows.h>\n"
                     "IDD_MAIN IDC_OFFSET WIDE /* gone */ IDOK // gone\n"),
              "100 ( 100 + 1 ) 42 1");
}

TEST_F(ScriptLexerTest, IncludeDirectoriesAreSearchedAfterTheScriptsFolder)
{
    m_folder.Write("sub/ids.h", "#define FROM_SUB 7\n");
    const std::string sub = m_folder.Write("sub/.keep", "");
    EXPECT_EQ(Tokens("#include \"ids.h\"\nFROM_SUB\n",
                     {sub.substr(0, sub.size() - std::string("/.keep").size())}),
              "7");
}

TEST_F(ScriptLexerTest, Conditionals)
{
    const std::pair<const char*, const char*> cases[] = {
        {"#ifdef APSTUDIO_INVOKED\nA\n#else\nB\n#endif\n", "B"},
        {"#define X\n#ifndef X\nA\n#elif defined(X) && !defined Y\nB\n#else\nC\n#endif\n", "B"},
        {"#if 0\n#if 1\nA\n#endif\n#else\nB\n#endif\n", "B"},
        {"#define V 3\n#if V * 2 == 6 || UNKNOWN\nA\n#endif\n", "A"},
        {"#define X 1\n#undef X\n#ifdef X\nA\n#endif\nX\n", "X"},
        {"#if 0\n#error never\n#endif\nok\n", "ok"},
        {"#define RC_A 1\n#if RC_A ? 0 : 1\nA\n#else\nB\n#endif\n", "B"},
    };
    for (const auto& [script, tokens] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(Tokens(script), tokens);
    }
}

TEST_F(ScriptLexerTest, FunctionLikeMacrosSubstituteTheirArguments)
{
    EXPECT_EQ(Tokens("#define MAKE(a, b) ((b) << 10 | (a))\nMAKE(LANG_GERMAN, 1) MAKE\n"),
              "( ( 1 ) << 10 | ( 7 ) ) MAKE");
}

TEST_F(ScriptLexerTest, StringEscapes)
{
    EXPECT_EQ(Tokens(R"("a""b" "tab\tnl\n" "q\"" "\x41\101")"),
              "\"a\"b\" \"tab\tnl\n\" \"q\"\" \"AA\"");
}

TEST_F(ScriptLexerTest, NumbersInTheirForms)
{
    const std::string path = m_folder.Write("test.rc", "0x1F 10L 7u\n");
    platform::rc::ScriptLexer lexer({});
    const auto tokens = lexer.Run(path);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].value, 31u);
    EXPECT_FALSE(tokens[0].isLong);
    EXPECT_EQ(tokens[1].value, 10u);
    EXPECT_TRUE(tokens[1].isLong);
    EXPECT_EQ(tokens[2].value, 7u);
}

TEST_F(ScriptLexerTest, TokensKeepTheirLine)
{
    const std::string path = m_folder.Write("test.rc", "A\n/* one\ntwo */ B\\\nC\nD\n");
    platform::rc::ScriptLexer lexer({});
    const auto tokens = lexer.Run(path);
    ASSERT_EQ(tokens.size(), 4u); // and the end
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[1].line, 3);
    EXPECT_EQ(tokens[1].text, "BC");
    EXPECT_EQ(tokens[2].line, 5);
}

TEST_F(ScriptLexerTest, ExplodingMacrosAreAnError)
{
    // Each doubles at every level: the output, or only the work when the leaves are empty or
    // arguments are expanded again for every use.
    std::string doubling, empty = "#define M0\n";
    for (int i = 0; i < 30; ++i) {
        const std::string line = "#define M" + std::to_string(i + 1) + " M" + std::to_string(i)
                                 + " M" + std::to_string(i) + "\n";
        doubling += line;
        empty += line;
    }
    std::string calls = "#define F(x) x x\n#if ";
    for (int i = 0; i < 24; ++i)
        calls += "F(";
    calls += "1" + std::string(24, ')') + "\n#endif\n";
    for (const std::string& script : {doubling + "M30\n", empty + "M30\n", calls}) {
        SCOPED_TRACE(script.substr(script.size() - 40));
        EXPECT_THROW(Tokens(script), platform::rc::RcError);
    }
}

TEST_F(ScriptLexerTest, IncludeCycleIsAnError)
{
    m_folder.Write("a.h", "#include \"b.h\"\n");
    m_folder.Write("b.h", "#include \"a.h\"\n");
    const std::string path = m_folder.Write("test.rc", "#include \"a.h\"\n");
    platform::rc::ScriptLexer lexer({});
    try {
        lexer.Run(path);
        FAIL() << "no error";
    } catch (const platform::rc::RcError& e) {
        EXPECT_NE(std::string(e.what()).find("b.h:1: 'a.h' includes itself"), std::string::npos)
            << e.what();
    }
}

TEST_F(ScriptLexerTest, StringizingMakesAStringOfTheUnexpandedArgument)
{
    EXPECT_EQ(Tokens("#define STRINGIFY(X) #X\n#define VERSION 3\n"
                     "STRINGIFY(VERSION) STRINGIFY(a + \"b\\\"c\") STRINGIFY()\n"),
              "\"VERSION\" \"a + \"b\\\"c\"\" \"\"");
}

// Windows editors save scripts with a byte order mark; its text must come through intact.
TEST_F(ScriptLexerTest, ReadsScriptsWithAByteOrderMark)
{
    const std::u16string script = u"#define N 7\nN \"Gr\u00FC\u00DFe \U0001F600\"\n";
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    for (char16_t c : script) {
        little += static_cast<char>(c & 0xFF);
        little += static_cast<char>(c >> 8);
        big += static_cast<char>(c >> 8);
        big += static_cast<char>(c & 0xFF);
    }
    const std::string expected = "7 \"Gr\xC3\xBC\xC3\x9F"
                                 "e \xF0\x9F\x98\x80\"";
    const std::pair<const char*, std::string> cases[] = {
        {"UTF-16LE", little},
        {"UTF-16BE", big},
        {"UTF-8", "\xEF\xBB\xBF#define N 7\nN \"Gr\xC3\xBC\xC3\x9F"
                  "e \xF0\x9F\x98\x80\"\n"}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Tokens(bytes), expected);
    }
}

TEST_F(ScriptLexerTest, IncludesAreFoundWithoutRegardToCase)
{
    m_folder.Write("Res/Ids.H", "#define IDD_MAIN 100\n");
    EXPECT_EQ(Tokens("#include \"RES\\ids.h\"\nIDD_MAIN\n"), "100");
}

TEST_F(ScriptLexerTest, PredefinesWin32AndTheFrameworksIds)
{
    EXPECT_EQ(Tokens("#ifdef _WIN32\nwin32\n#endif\nAFX_IDS_SCCLOSE AFX_IDS_MDICHILD "
                     "AFX_IDS_PREVIEW_CLOSE ID_FILE_SEND_MAIL SUBLANG_GERMAN_SWISS\n"),
              "win32 61190 61215 61445 57612 2");
}

} // namespace
