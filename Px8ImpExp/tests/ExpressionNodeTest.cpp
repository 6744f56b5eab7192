// What expression trees compute: the kinds of their results and the edges of the functions.
#include <Px8ImpExp/ExpressionInternal.h>
#include <Px8ImpExp/Parser.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Texts without names parse without a page.
CPx8Variant ExpressionNodeValue(const char* pszText)
{
    // The helper gives the parser no page and the tree no page either, so its texts may use
    // operators, constants and functions but not objects such as Box.
    CParser parser(nullptr);
    int consumed = 0;
    // The caller owns the tree from ParseExp and the value from Evaluate, so both go into unique
    // pointers.
    std::unique_ptr<express::CExpressionInternal> pTree(parser.ParseExp(pszText, consumed, 0));
    EXPECT_NE(pTree, nullptr) << pszText << " error " << parser.GetParseError();
    // EXPECT_NE records a failure but does not leave the helper, so this check keeps a null tree
    // from being evaluated.
    if (!pTree)
        return CPx8Variant();
    std::unique_ptr<CPx8Variant> pValue(pTree->Evaluate(nullptr));
    // The value is copied out before pValue frees it.
    return *pValue;
}

TEST(ExpressionNodeTest, ResultsHaveTheirKindAndValue)
{
    // Rows that look odd mark edges. 7 / 2 gives a float though both sides are integers. A plus
    // sign joins when one side is text, so "7" + 2 is 72, while a minus sign turns the text into a
    // number. INT(4294967298.5) keeps the low 32 bits of 2^32 + 2, which is 2, but INT of a text
    // that is too large stops at 2147483647. SUBSTR moves a start of 10 in "hello" back to the
    // last letter. RGB(0, 0, 255) is 255 * 65536.
    const struct
    {
        const char* pszText;
        VARTYPE vt;
        // A whole float keeps its point as text, so 7 + 2.0 reads "9." where an integer would read
        // "9".
        const char* pszValue; // as the value's text
    } cases[] = {
        {"7 / 2", VT_R8, "3.5"},
        {"7 - 2", VT_I4, "5"},
        {"7 + 2.0", VT_R8, "9."},
        {"\"7\" + 2", VT_BSTR, "72"},
        {"\"7\" - 2", VT_R8, "5."},
        {"\"7\" * \"3\"", VT_R8, "21."},
        {"10 = \"10\"", VT_I4, "1"},
        {"10.0 = \"10\"", VT_I4, "0"},
        {"2 = 2.0", VT_I4, "1"},
        {"\"abc\" < \"abd\"", VT_I4, "1"},
        {"\"a\" = \"A\"", VT_I4, "0"},
        {"\"a\" < \"B\"", VT_I4, "1"},
        {"6 AND 3", VT_I4, "2"},
        {"4 OR 1", VT_I4, "5"},
        {"NOT(5)", VT_I4, "0"},
        {"NOT(0)", VT_I4, "1"},
        {"TRUE + TRUE", VT_I4, "2"},
        {"SQR(-1) < 1", VT_I4, "0"},
        {"SQR(-1) >= 1", VT_I4, "0"},
        {"SQR(-1) = SQR(-1)", VT_I4, "0"},
        {"SQR(-1) <> 1", VT_I4, "1"},
        {"SQR(16)", VT_R8, "4."},
        {"2147483647 + 1", VT_I4, "-2147483648"},
        {"ABS(-2147483647 - 1)", VT_I4, "-2147483648"},
        {"INT(2.9)", VT_I4, "2"},
        {"INT(-2.9)", VT_I4, "-2"},
        {"INT(1 / 0)", VT_I4, "0"},
        {"INT(SQR(-1))", VT_I4, "0"},
        {"INT(4294967298.5)", VT_I4, "2"},
        {"INT(\"12abc\")", VT_I4, "12"},
        {"INT(\"abc\")", VT_I4, "0"},
        {"INT(\"99999999999\")", VT_I4, "2147483647"},
        {"FLOAT(\"2.5e1\")", VT_R8, "25."},
        {"ABS(-3)", VT_I4, "3"},
        {"ABS(\"-3\")", VT_R8, "3."},
        {"LEN(123)", VT_I4, "3"},
        {"LEN(1/2)", VT_I4, "3"},
        {"UPPER(1.5)", VT_BSTR, "1.5"},
        {"STRING(10/4)", VT_BSTR, "2.5"},
        {"STRING(4/2)", VT_BSTR, "2."},
        {"SUBPOS(\"hello\", \"l\")", VT_I4, "3"},
        {"SUBPOS(\"hello\", \"x\")", VT_I4, "0"},
        {"SUBPOS(\"\", \"\")", VT_I4, "0"},
        {"SUBPOS(\"a\", \"\")", VT_I4, "1"},
        {"SUBSTR(\"hello\", 2, 3)", VT_BSTR, "ell"},
        {"SUBSTR(\"hello\", 0, 2)", VT_BSTR, "he"},
        {"SUBSTR(\"hello\", 10, 2)", VT_BSTR, "o"},
        {"SUBSTR(\"hello\", 4, 10)", VT_BSTR, "lo"},
        {"SUBSTR(\"hello\", 1, -1)", VT_BSTR, ""},
        {"SUBSTR(\"\", 1, 1)", VT_BSTR, ""},
        {"RND(3, 3)", VT_I4, "3"},
        {"RGB(255, 0, 0)", VT_I4, "255"},
        {"RGB(0, 0, 255)", VT_I4, "16711680"},
        {"RGB(256, 0, 0)", VT_I4, "0"},
        {"FORMAT(3.14159, \".2f\")", VT_BSTR, "3.14"},
        {"FORMAT(2.5, \"e\")", VT_BSTR, "2.500000e+000"},
        {"FORMAT(2, \"6.1f\")", VT_BSTR, "   2.0"},
        {"FORMAT(2, \"d\")", VT_BSTR, "2"},
        {"FORMAT(2, \"%f\")", VT_BSTR, "2"},
        {"MyFunc(1)", VT_EMPTY, ""},
    };
    for (const auto& c : cases) {
        const CPx8Variant value = ExpressionNodeValue(c.pszText);
        // The kind is checked apart from the text because GetString gives text for integers and
        // floats too, which would hide a wrong kind.
        EXPECT_EQ(value.vt, c.vt) << c.pszText;
        EXPECT_STREQ(value.GetString().c_str(), c.pszValue) << c.pszText;
    }
}

TEST(ExpressionNodeTest, FloatEdges)
{
    // Division by zero gives positive infinity whatever the numerator, even for -1 / 0 and 0 / 0,
    // where plain floating point gives negative infinity and NaN.
    for (const char* pszText : {"1 / 0", "-1 / 0", "0 / 0"})
        EXPECT_EQ(ExpressionNodeValue(pszText).GetFloat(), INFINITY) << pszText;
    EXPECT_DOUBLE_EQ(ExpressionNodeValue("2 ^ 0.5").GetFloat(), std::sqrt(2.0));
    EXPECT_EQ(ExpressionNodeValue("LOG(0)").GetFloat(), -INFINITY);
    EXPECT_TRUE(std::isnan(ExpressionNodeValue("LOG(-1)").GetFloat()));
}

TEST(ExpressionNodeTest, RandomValuesStayWithinTheirBounds)
{
    for (int i = 0; i < 200; ++i) {
        // The bounds are passed high first, so this also checks that RND accepts them in either
        // order.
        const long value = ExpressionNodeValue("RND(5, 1)").GetInteger();
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 5);
    }
    // The widest span needs more than 32 bits and must not divide by zero or overflow.
    const long wide = ExpressionNodeValue("RND(-2147483647 - 1, 2147483647)").GetInteger();
    // The span is 2147483647 + 2147483648 + 1 = 4294967296, which becomes 0 if held in 32 bits.
    EXPECT_GE(wide, -2147483647L - 1);
    EXPECT_LE(wide, 2147483647L);
}

TEST(ExpressionNodeTest, WideFormatsAreWrittenInFull)
{
    EXPECT_EQ(ExpressionNodeValue("FORMAT(1, \"300.1f\")").GetString().GetLength(), 300);
    // 1e300 has 301 digits before the point, then the point and 6 decimals, which makes 308.
    EXPECT_EQ(ExpressionNodeValue("FORMAT(1e300, \"f\")").GetString().GetLength(), 308);
}

} // namespace
