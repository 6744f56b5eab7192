// Expressions read from text: errors, grouping, names on the page and the text form.
#include "PresentationFixture.h"

#include <Px8ImpExp/ExpressionInternal.h>
#include <Px8ImpExp/FloatVariable.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/Parser.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/VarList.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// A page whose variables are those of one list the test fills.
class CParserTestPage : public px8test::CPageTreeTestPage
{
public:
    // The factory makes the pages, so a test cannot hand a list to each one; a static pointer
    // reaches them all. It is null while the fixture loads its page, and GetVariable then finds
    // nothing.
    static inline CVarList* s_pVariables = nullptr;
    CVariable* GetVariable(const char* pszName) override
    {
        return s_pVariables ? s_pVariables->GetVar(pszName) : nullptr;
    }
};

// Prepares one loaded page with the variables x = 4, Both = 9, s = "text" and f = 2.5 and the
// objects Button1, Button2 and Both. The name Both stands for a variable and an object at once,
// which lets the tests see which of the two a text picks.
class ParserTest : public px8test::PresentationTest
{
protected:
    ParserTest()
    {
        // The name Page is freed and then given to the test's own class. This has to happen before
        // NewDocument makes a page, or that page would not know the test's variables.
        m_factory.UnRegisterObject("Page");
        m_factory.RegisterFactoryClass<CParserTestPage>("Page");
        m_factory.RegisterComFactoryClass<CVarList>(GUID_NULL);
        m_factory.RegisterPlainFactoryClass<CIntVariable>(GUID_NULL);
        m_factory.RegisterPlainFactoryClass<CFloatVariable>(GUID_NULL);
        m_factory.RegisterPlainFactoryClass<CStringVariable>(GUID_NULL);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("parse.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        CParserTestPage::s_pVariables =
            m_pDocument->GetPOM()->CreateTypedObject<CVarList>("VarList", CPOM::CreateObjectId());
        AddVariable<CIntVariable>("x")->SetInitValue(4);
        AddVariable<CIntVariable>("Both")->SetInitValue(9);
        AddVariable<CStringVariable>("s")->SetInitValue("text");
        AddVariable<CFloatVariable>("f")->SetInitValue(2.5);
        // Init follows once all variables are in the list with their initial values; expressions
        // then read x as 4 and f as 2.5.
        CParserTestPage::s_pVariables->Init();
        for (const char* pszName : {"Button1", "Button2", "Both"})
            m_pPage->CreateObject("TestBox", pszName, nullptr);
    }
    ~ParserTest() override
    {
        // This destructor runs before that of the base fixture, so the document still exists here.
        // Clearing the pointer keeps pages of a later test from reaching the deleted list.
        CParserTestPage::s_pVariables->Delete();
        CParserTestPage::s_pVariables = nullptr;
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // The list must be set before this is called, since the new variable is appended to it.
    template <class T> T* AddVariable(const char* pszName)
    {
        T* pVariable =
            m_pDocument->GetPOM()->CreateTypedObject<T>(T::_GetType(), CPOM::CreateObjectId());
        pVariable->SetName(pszName);
        CParserTestPage::s_pVariables->AddLast(pVariable);
        return pVariable;
    }

    struct Parsed
    {
        std::unique_ptr<express::CExpressionInternal> pTree;
        int error;
    };
    // Hands the tree to the caller, who owns it. Each parse also checks that a tree is missing
    // exactly when an error number is set, so the tests need not repeat that.
    Parsed Parse(const char* pszText, CPageElement* pElement)
    {
        CParser parser(pElement);
        int consumed = 0;
        std::unique_ptr<express::CExpressionInternal> pTree(parser.ParseExp(pszText, consumed, 0));
        EXPECT_EQ(pTree == nullptr, parser.GetParseError() != 0) << pszText;
        return {std::move(pTree), parser.GetParseError()};
    }
    Parsed Parse(const char* pszText) { return Parse(pszText, m_pPage); }
    // Gives the tree written back as text, or a text such as "error 9", so that one comparison
    // covers success and failure.
    std::string Text(const char* pszText)
    {
        Parsed parsed = Parse(pszText);
        return parsed.pTree ? parsed.pTree->GetExpString().c_str()
                            : "error " + std::to_string(parsed.error);
    }

    CPage* m_pPage = nullptr;
};

TEST_F(ParserTest, FailuresAnswerTheirNumber)
{
    // A missing operand, as in "2 *" or an empty text, gives 1, two operands side by side 2, an
    // unclosed bracket 5, an unclosed string 8 and an unknown name 9. A minus belongs to a number
    // only when it touches the digits, so "- 3" and "-x" both fail.
    const struct
    {
        const char* pszText;
        int error;
    } cases[] = {
        {"", 1},
        {"   ", 1},
        {"1 2", 2},
        {"Button1 Button2", 2},
        {"* 3", 6},
        {"- 3", 1},
        {"-x", 1},
        {"2 *", 1},
        {"(1 + 2", 5},
        {"SIN 1", 4},
        {"NOT 1", 4},
        {"Len1", 4},
        {"RND(1; 10)", 3},
        {"RND(1 10)", 2},
        {"SUBSTR(1, 2)", 3},
        {"RGB(1, 2, 3", 5},
        {"\"abc", 8},
        {"\"a|tb\"", 1},
        {"IsVisible(Button1)", 1},
        {"GetObjPosLeft(Button1)", 1},
        {"unknown", 9},
        {"x.5", 10},
        {".X", 6},
        {"MyFunc(1,)", 1},
        {"MyFunc(1 2)", 1},
        {"STRING(1", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.pszText).error, c.error) << c.pszText;
}

TEST_F(ParserTest, NamesNeedAPage)
{
    // Without a page there is nothing to look x up in, so it counts as an unknown name.
    EXPECT_EQ(Parse("x + 1", nullptr).error, 9);
    // Literals and functions do not.
    EXPECT_EQ(Parse("TRUE + SIN(1)", nullptr).error, 0);
}

TEST_F(ParserTest, OperatorsGroupByStrength)
{
    // The text form keeps the brackets that were written but uses its own spacing and spelling.
    // Parsing stops at a closing bracket that was never opened, so "1 + 2 )" gives "1 + 2" without
    // an error. A float with no fraction is written with a bare dot: 3.0 becomes "3.".
    const struct
    {
        const char* pszText;
        const char* pszTree;
    } cases[] = {
        {"1 + 2 * 3", "1 + 2 * 3"},
        {"(1 + 2) * 3", "( 1 + 2) * 3"},
        {"1 + 2 )", "1 + 2"},
        {"-3", "-3"},
        {"5 -3", "5 - 3"},
        // A sign is taken only where no operand waits, so these are subtractions.
        {"8-2-1", "8 - 2 - 1"},
        {"2*3-5", "2 * 3 - 5"},
        {"2 ^ -1", "2 ^ -1"},
        {"not(1)", "NOT( 1)"},
        {"Not(0) or true", "NOT( 0) OR True"},
        {"sin(1)", "SIN( 1)"},
        {"Lens", "error 9"},
        {"3.0", "3."},
        {"1e3", "1000."},
        {"4294967296", "4294967296."},
        {"FORMAT(x, \".2f\")", "FORMAT( x, \".2f\")"},
        {"RND(1, 10)", "RND( 1,10)"},
        {"SUBSTR(s, 1, 2)", "SUBSTR( s, 1, 2)"},
        {"Button1.Visible", "Button1.Visible"},
        {"(Button1).X", "( Button1).X"},
        {"MyFunc( 1, 2 )", "MyFunc( 1, 2) "},
        {"MyFunc()", "MyFunc( ) "},
        {"\"a|\"b|n|r||\"", "\"a|\"b|n|r||\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.pszText), c.pszTree) << c.pszText;
}

TEST_F(ParserTest, GroupingShowsInTheValues)
{
    // Operators of equal strength group from the left, powers included: 2 ^ 3 ^ 2 is 8 ^ 2 = 64,
    // not 2 ^ 9 = 512, and 8 / 4 * 2 is 4, not 1.
    const struct
    {
        const char* pszText;
        double value;
    } cases[] = {
        {"2 ^ 3 ^ 2", 64},      {"8 - 2 - 1", 5},    {"8-2-1", 5},     {"1 + 2 * 3", 7},
        {"2*3-5", 1},           {"10 - 4 + 3", 9},   {"8 / 4 * 2", 4}, {"8 * 4 / 2", 16},
        {"1 = 1 AND 2 = 2", 1}, {"0 OR 1 AND 0", 0}, {"x * 2", 8},     {"f + 1", 3.5},
    };
    for (const auto& c : cases) {
        Parsed parsed = Parse(c.pszText);
        ASSERT_NE(parsed.pTree, nullptr) << c.pszText;
        // Evaluate hands over a value that the caller has to delete.
        std::unique_ptr<CPx8Variant> pValue(parsed.pTree->Evaluate(m_pPage));
        EXPECT_DOUBLE_EQ(pValue->GetFloat(), c.value) << c.pszText;
    }
}

TEST_F(ParserTest, NumbersAreIntegersOnlyWhenWrittenAsDigits)
{
    // 2147483647 is the largest signed 32-bit integer and keeps the integer type. A dot, an
    // exponent, the 0x form or a value too large, such as 2^32 = 4294967296, changes the type
    // instead of failing.
    for (const char* pszText : {"3", "-7", "2147483647"})
        EXPECT_EQ(Parse(pszText).pTree->GetExpType(), 0x10CA) << pszText;
    for (const char* pszText : {"3.0", "1e3", "4294967296", "0x10"})
        EXPECT_EQ(Parse(pszText).pTree->GetExpType(), 0x30CA) << pszText;
}

TEST_F(ParserTest, NamesResolveOnThePage)
{
    // Names and the words TRUE and FALSE are matched without regard to case. Both alone has the
    // type of the variable x, while a name followed by a dot has one type whether it is an object
    // or, like x, a variable.
    const struct
    {
        const char* pszText;
        unsigned short type;
    } cases[] = {
        {"x", 0x00CB},      {"X", 0x00CB},     {"Button1", 0x40CA},
        {"TRUE", 0x10CC},   {"false", 0x10CD}, {"Both", 0x00CB},
        {"Both.X", 0x4027}, {"x.Y", 0x4027},   {"MyFunc(x)", 0x0000},
    };
    for (const auto& c : cases) {
        Parsed parsed = Parse(c.pszText);
        ASSERT_NE(parsed.pTree, nullptr) << c.pszText;
        EXPECT_EQ(parsed.pTree->GetExpType(), c.type) << c.pszText;
    }
    // Directly before a dot the name is the object, otherwise the variable.
    Parsed dot = Parse("Both.X");
    EXPECT_EQ(dot.pTree->GetExpString(), "Both.X");
}

TEST_F(ParserTest, TextFormsReadBackToTheSameTree)
{
    // The text form may differ from the source in spacing, so it is not compared with it. It is
    // parsed again, and the second tree and a clone of the first must both write the same text.
    for (const char* pszText :
         {"1 + 2 * 3 - 4 / 5 ^ 6", "NOT(x) AND (s <> \"a\") OR f >= 1.5 OR x <= 2 OR x < 1",
          "x > 1 = TRUE", "ABS(-1) + FLOAT(1) + INT(2.5) + LEN(s) + STRING(3)",
          "UPPER(s) + LOWER(s)", "SQR(4) + SIN(0) + COS(0) + LOG(1) + TAN(0)",
          "ARCSIN(0) + ARCCOS(1) + ARCTAN(0)", "FORMAT(1.5, \"e\") + SUBPOS(s, \"x\")",
          "RND(1, 6) + SUBSTR(s, 1, 2) + RGB(1, 2, 3)", "Button1.X + (Button2).Width",
          "MyFunc(1, x, \"|n\") + Other()", "\"|\"||\"", "-2147483647 + 0.1"}) {
        Parsed first = Parse(pszText);
        ASSERT_NE(first.pTree, nullptr) << pszText;
        const CStringEx text = first.pTree->GetExpString();
        Parsed second = Parse(text.c_str());
        ASSERT_NE(second.pTree, nullptr) << text.c_str();
        EXPECT_EQ(second.pTree->GetExpString(), text) << pszText;
        std::unique_ptr<express::CExpressionInternal> pClone(first.pTree->Clone());
        EXPECT_EQ(pClone->GetExpString(), text) << pszText;
    }
}

TEST_F(ParserTest, NestingHasALimitInsteadOfExhaustingTheStack)
{
    // Puts depth pairs of brackets around a 1, so that a depth of 2 gives "((1))".
    auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '(') + "1"
               + std::string(static_cast<size_t>(depth), ')');
    };
    // One level below the limit still parses. Far beyond it the parser answers error 1, and the
    // brackets of a function call are limited as well.
    EXPECT_EQ(Parse(nested(CParser::kMaxDepth - 1).c_str()).error, 0);
    EXPECT_EQ(Parse(nested(100000).c_str()).error, 1);
    EXPECT_EQ(Parse(("SIN" + nested(100000)).c_str()).error, 1);
}

TEST_F(ParserTest, ValidVariableNames)
{
    // Lens and INTEGER merely begin like the functions LEN and INT, which does not rule them out.
    for (const char* pszName : {"x", "_a1", "Counter", "Lens", "INTEGER"})
        EXPECT_NE(CParser::ValidVarName(pszName), 0) << pszName;
    // Refused are an empty name, a digit at the start or right after a leading underscore,
    // characters such as a blank or a minus, a leading @, and the language's own words in whatever
    // case they are written.
    for (const char* pszName :
         {"", "1a", "_1", "a-b", "a b", "True", "FALSE", "sin", "And", "GetObjPosTop", "@Time"})
        EXPECT_EQ(CParser::ValidVarName(pszName), 0) << pszName;
}

} // namespace
