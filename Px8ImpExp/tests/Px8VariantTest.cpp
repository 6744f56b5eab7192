// The logic's value type: what each kind of value reads as, and how it changes type.

#include <Px8ImpExp/Px8Variant.h>

#include <comdef.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Makes a value of a type that has no constructor here, by setting the type tag and writing the
// bits through lVal.
CPx8Variant Px8VariantTestOf(VARTYPE vt, LONG bits)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.lVal = bits;
    CPx8Variant value(v);
    return value;
}

CPx8Variant Px8VariantTestText(const char16_t* psz)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(psz);
    CPx8Variant value(v);
    // Frees the local string. The returned value is read after this, so it has to hold its own
    // text.
    VariantClear(&v);
    return value;
}

// One row of the table: a value and what its four getters should give.
struct ReadCase
{
    const char* label;
    CPx8Variant value;
    // In the table 1 stands for booleans and longs, 2 for text, 3 for floating values and 0 for
    // the rest. VT_UI4 and VT_UI2 count as 0 and still read as numbers.
    int kind;
    long integer;
    double floating;
    const char* text;
};

TEST(Px8VariantTest, EveryKindReadsAsIntegerFloatAndText)
{
    VARIANT boolTrue;
    VariantInit(&boolTrue);
    boolTrue.vt = VT_BOOL;
    boolTrue.boolVal = VARIANT_TRUE;
    VARIANT ui4;
    VariantInit(&ui4);
    ui4.vt = VT_UI4;
    // The bits are all ones, so the integer reading is -1 while the floating one keeps 4294967295.
    ui4.ulVal = 4294967295u;
    VARIANT r4;
    VariantInit(&r4);
    r4.vt = VT_R4;
    // 0.1f is not exactly 0.1, so the row expects double(0.1f) as the number but the short "0.1"
    // as the text.
    r4.fltVal = 0.1f;
    // Floating values lose their fraction toward zero: -2.75 gives -2. 1e15 keeps only its low 32
    // bits, 0xA4C68000, which is -1530494976 as a signed number. Text is read up to the first
    // character that does not fit, so "1e3" is 1 as an integer but 1000 as a float, and integers
    // out of range stop at the limits of 32 bits.
    const ReadCase cases[] = {
        {"true", CPx8Variant(true), 1, 1, 1.0, "1"},
        {"false", CPx8Variant(false), 1, 0, 0.0, "0"},
        {"long", CPx8Variant(-42L), 1, -42, -42.0, "-42"},
        {"VT_BOOL", CPx8Variant(boolTrue), 1, 1, 1.0, "1"},
        {"VT_UI4", CPx8Variant(ui4), 0, -1, 4294967295.0, "4294967295"},
        {"VT_R4", CPx8Variant(r4), 3, 0, double(0.1f), "0.1"},
        {"2.0", CPx8Variant(2.0), 3, 2, 2.0, "2."},
        {"2.75", CPx8Variant(2.75), 3, 2, 2.75, "2.75"},
        {"-2.75", CPx8Variant(-2.75), 3, -2, -2.75, "-2.75"},
        {"1e15", CPx8Variant(1e15), 3, -1530494976, 1e15, "1.e+015"},
        {"blank 42abc", Px8VariantTestText(u" 42abc"), 2, 42, 42.0, " 42abc"},
        {"abc", Px8VariantTestText(u"abc"), 2, 0, 0.0, "abc"},
        {"1e3", Px8VariantTestText(u"1e3"), 2, 1, 1000.0, "1e3"},
        {"-7.5", Px8VariantTestText(u"\t-7.5x"), 2, -7, -7.5, "\t-7.5x"},
        {"huge", Px8VariantTestText(u"99999999999"), 2, 2147483647, 99999999999.0, "99999999999"},
        {"tiny", Px8VariantTestText(u"-99999999999"), 2, -2147483647 - 1, -99999999999.0,
         "-99999999999"},
        {"two signs", Px8VariantTestText(u"+-3"), 2, 0, 0.0, "+-3"},
        {"null text", CPx8Variant(static_cast<const char*>(nullptr)), 2, 0, 0.0, ""},
        {"empty", CPx8Variant(), 0, 0, 0.0, ""},
        {"null dispatch", CPx8Variant(static_cast<IDispatch*>(nullptr)), 0, 0, 0.0, ""},
        {"VT_UI2", Px8VariantTestOf(VT_UI2, 65535), 0, 65535, 65535.0, "65535"},
        {"VT_ERROR", Px8VariantTestOf(VT_ERROR, 5), 0, 0, 0.0, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.GetType(), c.kind);
        EXPECT_EQ(c.value.GetInteger(), c.integer);
        EXPECT_DOUBLE_EQ(c.value.GetFloat(), c.floating);
        EXPECT_STREQ(c.value.GetString().GetString(), c.text);
    }
    // The bool constructor stores a long, not a VT_BOOL. The tests that need a real VT_BOOL
    // therefore build a VARIANT first.
    EXPECT_EQ(CPx8Variant(true).vt, VT_I4);
}

TEST(Px8VariantTest, AssignmentKeepsTheTypesThatCanHoldTheValue)
{
    VARIANT boolFalse;
    VariantInit(&boolFalse);
    boolFalse.vt = VT_BOOL;
    boolFalse.boolVal = VARIANT_FALSE;
    CPx8Variant flag(boolFalse);
    // The value stays a VT_BOOL, and any nonzero number has to become VARIANT_TRUE instead of
    // being stored as 5.
    flag = 5L;
    EXPECT_EQ(flag.vt, VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    flag = 0L;
    EXPECT_EQ(flag.boolVal, VARIANT_FALSE);

    CPx8Variant text("abc");
    // Text cannot hold a long, so here the type gives way to the new value.
    text = 5L;
    EXPECT_EQ(text.vt, VT_I4);
    EXPECT_EQ(text.lVal, 5);

    CPx8Variant error = Px8VariantTestOf(VT_ERROR, 1);
    // VT_ERROR also keeps its type, and the number lands in the same 32-bit field.
    error = 7L;
    EXPECT_EQ(error.vt, VT_ERROR);
    EXPECT_EQ(error.lVal, 7);

    VARIANT date;
    VariantInit(&date);
    date.vt = VT_DATE;
    date.date = 1.0;
    CPx8Variant when(date);
    // A date is stored as a double, so it takes 2.5 unchanged, whereas the long below has to turn
    // into a VT_R8.
    when = 2.5;
    EXPECT_EQ(when.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(when.date, 2.5);
    CPx8Variant number(3L);
    number = 2.5;
    EXPECT_EQ(number.vt, VT_R8);

    number = "x";
    EXPECT_EQ(number.vt, VT_BSTR);
    CPx8Variant copy;
    copy = number;
    EXPECT_TRUE(copy == number);
    // Comparing the pointers shows that the two strings are separate, although the values are
    // equal.
    EXPECT_NE(copy.bstrVal, number.bstrVal); // a copy of its own
}

TEST(Px8VariantTest, EqualityNeedsTheSameTypeAndValue)
{
    VARIANT boolTrue;
    VariantInit(&boolTrue);
    boolTrue.vt = VT_BOOL;
    boolTrue.boolVal = VARIANT_TRUE;
    EXPECT_FALSE(CPx8Variant("a") == CPx8Variant("A"));
    EXPECT_TRUE(CPx8Variant("a") == CPx8Variant("a"));
    // A null pointer makes an empty text, not an empty value, so it equals "".
    EXPECT_TRUE(CPx8Variant("") == CPx8Variant(static_cast<const char*>(nullptr)));
    // Both sides read as the integer 1, yet VT_I4 and VT_BOOL differ, and that alone makes them
    // unequal.
    EXPECT_FALSE(CPx8Variant(1L) == CPx8Variant(boolTrue));
    EXPECT_FALSE(CPx8Variant(1L) == CPx8Variant(1.0));
    EXPECT_TRUE(CPx8Variant(1.5) == CPx8Variant(1.5));
    EXPECT_TRUE(CPx8Variant() == CPx8Variant());
    EXPECT_TRUE(CPx8Variant(2L) != CPx8Variant(3L));
}

TEST(Px8VariantTest, AFailedChangeToANumberGivesZeroAndToAnythingElseThrows)
{
    CPx8Variant text("abc");
    // "abc" has no number in it. The change still succeeds, with the new type and the value 0.
    text.ChangeType(VT_I4);
    EXPECT_EQ(text.vt, VT_I4);
    EXPECT_EQ(text.lVal, 0);

    CPx8Variant number("12");
    number.ChangeType(VT_R8);
    EXPECT_EQ(number.vt, VT_R8);
    EXPECT_DOUBLE_EQ(number.dblVal, 12.0);

    CPx8Variant target;
    const CPx8Variant source(2.5);
    // With a source given, the target takes the converted value and the source, being const, keeps
    // its own.
    target.ChangeType(VT_BSTR, &source);
    EXPECT_EQ(target.vt, VT_BSTR);

    CPx8Variant value(4L);
    EXPECT_THROW(value.ChangeType(VT_DISPATCH), _com_error);
    // After the exception the value is empty and the 4 is lost, so code that catches it cannot go
    // on with the old value.
    EXPECT_EQ(value.vt, VT_EMPTY);
}

} // namespace
