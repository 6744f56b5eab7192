/*
 * Checks the BSTR and VARIANT functions of oleauto.h: string allocation and length, copying and
 * clearing, conversion between types, and comparison. Var owns the operands, so strings and
 * references held by a test are given back when it ends, and Counted is an object whose reference
 * count a test can read around each call. Conversion and comparison are driven by tables: a row
 * holds its operands and the expected HRESULT, and a loop runs the call and reads the result back
 * through AsNumber or Text.
 */
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

namespace {

// Passed to VarCmp in its flags argument by the comparison table, where it turns "a" against "A"
// from greater into equal.
constexpr ULONG kIgnoreCase = 0x00000001; // NORM_IGNORECASE of winnls.h

// Cuts each UTF-16 unit down to one char, which keeps ASCII text intact. The conversion table uses
// it for trace messages and for comparing texts that gtest then prints readably.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// Owns a VARIANT for one test and clears it at the end.
struct Var : VARIANT
{
    // The destructor clears by type, so the type must be valid from the start; VariantInit makes
    // it VT_EMPTY.
    Var() { VariantInit(this); }
    // Allocates a counted copy of the text, which the destructor frees again. An empty literal
    // gives a string of length 0, not an empty variant.
    explicit Var(const char16_t* text)
    {
        vt = VT_BSTR;
        bstrVal = SysAllocString(text);
    }
    static Var I4(LONG value)
    {
        Var v;
        v.vt = VT_I4;
        v.lVal = value;
        return v;
    }
    static Var R8(double value)
    {
        Var v;
        v.vt = VT_R8;
        v.dblVal = value;
        return v;
    }
    // VARIANT_TRUE is -1 and not 1, which is why the tables expect -1 when a true value is turned
    // into a number.
    static Var Bool(bool value)
    {
        Var v;
        v.vt = VT_BOOL;
        v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    }
    // Table rows are built by copying Var objects. A copy of the bare fields would leave two
    // destructors freeing one BSTR, so the copy gets its own string or its own reference.
    Var(const Var& other)
        : VARIANT()
    {
        // VariantCopy clears its destination first, so the destination must hold a valid type
        // before the call.
        VariantInit(this);
        VariantCopy(this, &other);
    }
    // Frees a held string and releases a held object. What a VT_BYREF variant points at is left
    // alone.
    ~Var() { VariantClear(this); }

    // Valid only while the variant holds a VT_BSTR. The length comes from the string's own count,
    // so embedded NUL characters are kept.
    std::u16string Text() const { return std::u16string(bstrVal, SysStringLen(bstrVal)); }
};

// An object that counts its references, to see that variants AddRef and Release it.
class Counted : public IDispatch
{
public:
    // One pointer serves both interfaces because IDispatch derives from IUnknown. The caller
    // receives a reference of its own, and a refused request sets the output to null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Does not delete at zero: the tests keep the object on the stack and read the count after the
    // variants have let go.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override
    {
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    // The default value is 42.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*,
                                     VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // Answers nothing but a property read of the default member, and needs somewhere to put
        // the value.
        if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || !result)
            return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_I4;
        result->lVal = 42;
        return S_OK;
    }

    // Starts with the test's own reference, so a balanced run of AddRef and Release comes back to
    // 1.
    ULONG m_refs = 1;
};

TEST(Bstr, KeepsLengthsWithEmbeddedNuls)
{
    const OLECHAR text[] = {u'a', 0, u'b', 0};
    // The count of 3 takes in the NUL between the letters and leaves out the last array element.
    // The terminator checked at s[3] is therefore the one the allocation adds.
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    // Three characters of two bytes each; the terminator is not counted.
    EXPECT_EQ(SysStringByteLen(s), 6u);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[2], u'b');
    EXPECT_EQ(s[3], 0); // terminated after the counted text
    SysFreeString(s);

    s = SysAllocString(u"hello");
    EXPECT_EQ(SysStringLen(s), 5u);
    SysFreeString(s);

    // A byte string of odd length still ends in a whole NUL character.
    s = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(s), 3u);
    // Three bytes hold one whole character, as 3 / 2 is 1. The two zero bytes at offsets 3 and 4
    // form the terminator.
    EXPECT_EQ(SysStringLen(s), 1u);
    EXPECT_EQ(reinterpret_cast<const char*>(s)[3], 0);
    EXPECT_EQ(reinterpret_cast<const char*>(s)[4], 0);
    SysFreeString(s);

    // With no source text there is nothing to copy, but the string still gets its full length of
    // 4.
    s = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(s), 4u);
    EXPECT_EQ(s[0], 0);
    SysFreeString(s);
}

// A null BSTR counts as a string of length 0 in the length, compare and free functions, so callers
// need no check of their own.
TEST(Bstr, NullIsTheEmptyString)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(VarBstrCmp(nullptr, nullptr, 0, 0), VARCMP_EQ);
}

TEST(Bstr, ReallocationMayReadFromTheOldString)
{
    BSTR s = SysAllocString(u"abcdef");
    // The source points into the string being replaced. The new text must be copied before the old
    // block is freed; three characters from offset 2 of "abcdef" give "cde".
    ASSERT_TRUE(SysReAllocStringLen(&s, s + 2, 3));
    EXPECT_EQ(std::u16string(s, SysStringLen(s)), u"cde");
    ASSERT_TRUE(SysReAllocString(&s, u"xy"));
    EXPECT_EQ(SysStringLen(s), 2u);
    BSTR joined = nullptr;
    // Both operands are the same string, and the result is a new one that the test must free as
    // well.
    ASSERT_EQ(VarBstrCat(s, s, &joined), S_OK);
    // Built without a length, so this also depends on the joined string being terminated.
    EXPECT_EQ(std::u16string(joined), u"xyxy");
    SysFreeString(joined);
    SysFreeString(s);
}

TEST(Variant, HasWindowsLayout)
{
    // The eight bytes of type and reserved words come first, then sixteen bytes for the value,
    // which makes 24. A DECIMAL instead lies over the variant from its first byte.
    static_assert(sizeof(VARIANT) == 24 && sizeof(DECIMAL) == 16 && sizeof(CY) == 8);
    static_assert(offsetof(VARIANT, lVal) == 8 && offsetof(VARIANT, dblVal) == 8);
    VARIANT v;
    // The sign is written before the type, so the checks show that setting the type leaves the
    // decimal's other fields alone.
    v.decVal.sign = DECIMAL_NEG;
    v.vt = VT_DECIMAL; // the decimal's reserved word is the type
    EXPECT_EQ(v.decVal.wReserved, VT_DECIMAL);
    EXPECT_EQ(v.decVal.sign, DECIMAL_NEG);
}

TEST(Variant, CopyDuplicatesStringsAndReferencesObjects)
{
    Var text(u"value");
    Var copy;
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    // The pointers must differ: both variants free their string, so a shared one would be freed
    // twice.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(copy.Text(), u"value");

    // Declared outside the inner block so that it outlives the variants and its final count can be
    // read.
    Counted object;
    {
        Var holder;
        holder.vt = VT_DISPATCH;
        holder.pdispVal = &object;
        // Storing the pointer in the field takes no reference, yet the destructor of holder
        // releases one. This call supplies it: 1 for the test and 1 for holder, and the copy then
        // makes 3.
        object.AddRef();
        Var second(holder);
        EXPECT_EQ(object.m_refs, 3u);
        // Copying over a variant releases what it held.
        ASSERT_EQ(VariantCopy(&second, &text), S_OK);
        EXPECT_EQ(object.m_refs, 2u);
    }
    EXPECT_EQ(object.m_refs, 1u);
}

TEST(Variant, ClearRejectsUnknownTypes)
{
    VARIANT v;
    v.vt = 0x7F;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    // A refused clear leaves the type as it was, and copying from such a variant fails with the
    // same error.
    EXPECT_EQ(v.vt, 0x7F);
    Var empty;
    EXPECT_EQ(VariantCopy(&empty, &v), DISP_E_BADVARTYPE);
}

TEST(Variant, CopyIndFollowsReferences)
{
    LONG value = 7;
    Var ref;
    // The variant holds the address of value and owns nothing. VariantCopyInd reads through it and
    // stores a plain VT_I4 without the VT_BYREF bit.
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &value;
    Var out;
    ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
    EXPECT_EQ(out.vt, VT_I4);
    EXPECT_EQ(out.lVal, 7);

    Var inner(u"inside");
    Var outer;
    outer.vt = VT_VARIANT | VT_BYREF;
    outer.pvarVal = &inner;
    // Here the reference leads to another variant that holds a string. The result is a string of
    // its own, not a second pointer to that of inner.
    ASSERT_EQ(VariantCopyInd(&out, &outer), S_OK);
    EXPECT_EQ(out.Text(), u"inside");
    EXPECT_NE(out.bstrVal, inner.bstrVal);
}

// One row of the conversion table. A non-null text selects the text comparison, otherwise number
// is compared; when expected is a failure neither is looked at.
struct ChangeCase
{
    Var source;
    VARTYPE vt;
    HRESULT expected;
    double number;        // the result read as a number, when it is one
    const char16_t* text; // the result when it is text
};

// Reads whichever field the type selects. Currency is a count of ten-thousandths, so 15000 reads
// as 1.5. Other types give NAN, which equals nothing, so a result of an unforeseen type fails the
// comparison.
double AsNumber(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I1:
        return v.cVal;
    case VT_UI1:
        return v.bVal;
    case VT_I2:
        return v.iVal;
    case VT_UI2:
        return v.uiVal;
    case VT_I4:
        return v.lVal;
    case VT_UI4:
        return v.ulVal;
    case VT_I8:
        return static_cast<double>(v.llVal);
    case VT_R4:
        return v.fltVal;
    case VT_R8:
        return v.dblVal;
    case VT_BOOL:
        return v.boolVal;
    case VT_CY:
        return static_cast<double>(v.cyVal.int64) / 10000;
    case VT_DATE:
        return v.date;
    default:
        return NAN;
    }
}

TEST(Variant, ChangeTypeFollowsAutomationRules)
{
    // Reals round half to even: 2.5 gives 2, 3.5 gives 4, -3.5 gives -4. A value outside the
    // target's range is DISP_E_OVERFLOW, such as 40000 for VT_I2 with its limit of 32767, while
    // text that cannot be read is DISP_E_TYPEMISMATCH. Dates count days with the time as a
    // fraction, so 18:00 on 2 January 2000 is 36527.75.
    const ChangeCase cases[] = {
        {Var::I4(-42), VT_BSTR, S_OK, 0, u"-42"},
        {Var(u" 1,234 "), VT_I4, S_OK, 1234, nullptr},
        {Var(u"-17"), VT_I2, S_OK, -17, nullptr},
        {Var(u"1e3"), VT_I4, S_OK, 1000, nullptr},
        {Var(u"&HFF"), VT_I4, S_OK, 255, nullptr},
        {Var(u"2.5"), VT_I4, S_OK, 2, nullptr},
        {Var(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        {Var(u""), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        {Var(u"abc"), VT_R8, DISP_E_TYPEMISMATCH, 0, nullptr},
        {Var(u"3.25"), VT_R8, S_OK, 3.25, nullptr},
        {Var::R8(2.5), VT_I4, S_OK, 2, nullptr},
        {Var::R8(3.5), VT_I4, S_OK, 4, nullptr},
        {Var::R8(-2.5), VT_I4, S_OK, -2, nullptr},
        {Var::R8(-3.5), VT_I2, S_OK, -4, nullptr},
        {Var::R8(2.4999), VT_UI1, S_OK, 2, nullptr},
        {Var::R8(1.5), VT_CY, S_OK, 1.5, nullptr},
        {Var::R8(3e9), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        {Var::R8(NAN), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        {Var::I4(40000), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
        {Var::I4(-1), VT_UI4, DISP_E_OVERFLOW, 0, nullptr},
        {Var::I4(256), VT_UI1, DISP_E_OVERFLOW, 0, nullptr},
        {Var(u"99999999999"), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
        {Var(u"1e400"), VT_R8, DISP_E_OVERFLOW, 0, nullptr},
        {Var::R8(1e39), VT_R4, DISP_E_OVERFLOW, 0, nullptr},
        {Var::R8(0.1), VT_BSTR, S_OK, 0, u"0.1"},
        {Var::R8(1.0 / 3), VT_BSTR, S_OK, 0, u"0.333333333333333"},
        {Var::R8(1e20), VT_BSTR, S_OK, 0, u"1E+20"},
        {Var::R8(-0.0), VT_BSTR, S_OK, 0, u"0"},
        {Var::Bool(true), VT_I4, S_OK, -1, nullptr},
        {Var::Bool(true), VT_BSTR, S_OK, 0, u"-1"},
        {Var::Bool(false), VT_BSTR, S_OK, 0, u"0"},
        {Var::I4(5), VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        {Var(u"True"), VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        {Var(u" false "), VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        {Var(u"-1"), VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
        {Var(u"0"), VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
        {Var(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, 0, nullptr},
        {Var(), VT_I4, S_OK, 0, nullptr},
        {Var(), VT_BSTR, S_OK, 0, u""},
        {Var::R8(36526.75), VT_DATE, S_OK, 36526.75, nullptr},
        {Var::R8(1e7), VT_DATE, DISP_E_OVERFLOW, 0, nullptr},
        {Var(u"1/2/2000"), VT_DATE, S_OK, 36527, nullptr},
        {Var(u"2000-01-02 18:00"), VT_DATE, S_OK, 36527.75, nullptr},
        {Var(u"2/30/2000"), VT_DATE, DISP_E_TYPEMISMATCH, 0, nullptr},
        {Var::I4(3), VT_DISPATCH, DISP_E_TYPEMISMATCH, 0, nullptr},
        {Var::I4(3), VT_NULL, DISP_E_TYPEMISMATCH, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "source type " << c.source.vt << ", target " << c.vt << ", number "
                     << AsNumber(c.source) << ", text "
                     << (c.source.vt == VT_BSTR ? Narrow(c.source.Text()) : ""));
        // A new empty destination for each row; otherwise the VT_EMPTY check after a failure would
        // see an earlier result.
        Var result;
        EXPECT_EQ(VariantChangeType(&result, &c.source, 0, c.vt), c.expected);
        if (FAILED(c.expected)) {
            EXPECT_EQ(result.vt, VT_EMPTY); // a failed change leaves the destination alone
            continue;
        }
        // Stops here on a wrong type, since the checks below would read a field that does not hold
        // the result.
        ASSERT_EQ(result.vt, c.vt);
        if (c.text)
            EXPECT_EQ(Narrow(result.Text()), Narrow(c.text));
        else
            EXPECT_DOUBLE_EQ(AsNumber(result), c.number);
    }
}

TEST(Variant, ChangeTypeWritesBooleansAsWordsOnRequest)
{
    // The same conversion without the flag gives "-1", as a row of the table above shows.
    Var yes = Var::Bool(true);
    Var out;
    ASSERT_EQ(VariantChangeType(&out, &yes, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(out.Text(), u"True");
}

TEST(Variant, ChangeTypeInPlaceAndThroughTypesRoundTrips)
{
    Var v = Var::I4(123456);
    // Source and destination are the same variant, so the result must be complete before the old
    // value is cleared.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(v.Text(), u"123456");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_DECIMAL), S_OK);
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I8), S_OK);
    EXPECT_EQ(v.llVal, 123456);

    // This is the largest VT_I8 value. It needs 63 bits and a double carries 53.
    Var big(u"9223372036854775807");
    ASSERT_EQ(VariantChangeType(&big, &big, 0, VT_I8), S_OK);
    EXPECT_EQ(big.llVal, 9223372036854775807LL); // exact, not through a double

    Var decimal(u"-12.345");
    ASSERT_EQ(VariantChangeType(&decimal, &decimal, 0, VT_DECIMAL), S_OK);
    // The value is Lo64 divided by ten to the power of scale, 12345 / 1000, with the sign kept
    // apart.
    EXPECT_EQ(decimal.decVal.scale, 3);
    EXPECT_EQ(decimal.decVal.sign, DECIMAL_NEG);
    EXPECT_EQ(decimal.decVal.Lo64, 12345u);
    ASSERT_EQ(VariantChangeType(&decimal, &decimal, 0, VT_BSTR), S_OK);
    EXPECT_EQ(decimal.Text(), u"-12.345");

    // A real becomes the decimal of its own fifteen digits, not of its binary expansion.
    for (const auto& [real, scale, digits] :
         {std::tuple{0.1, 1, 1ull}, std::tuple{0.0, 0, 0ull}, std::tuple{-2.5e3, 0, 2500ull}}) {
        Var r = Var::R8(real);
        ASSERT_EQ(VariantChangeType(&r, &r, 0, VT_DECIMAL), S_OK);
        EXPECT_EQ(r.decVal.scale, scale) << real;
        EXPECT_EQ(r.decVal.Lo64, digits) << real;
    }
    // The largest decimal is about 7.9e28, as it holds 96 bits of digits.
    Var huge = Var::R8(1e30);
    EXPECT_EQ(VariantChangeType(&huge, &huge, 0, VT_DECIMAL), DISP_E_OVERFLOW);

    Var date;
    date.vt = VT_DATE;
    // The fraction 0.75 is three quarters of a day, hence 6:00:00 PM in the text.
    date.date = 36527.75;
    ASSERT_EQ(VariantChangeType(&date, &date, 0, VT_BSTR), S_OK);
    EXPECT_EQ(date.Text(), u"1/2/2000 6:00:00 PM");
}

TEST(Variant, ChangeTypeReadsAnObjectsDefaultValue)
{
    Counted object;
    Var holder;
    holder.vt = VT_DISPATCH;
    holder.pdispVal = &object;
    // The reference that holder gives back when destroyed; the count is now 2.
    object.AddRef();
    Var out;
    // The conversion asks the object for its default value through Invoke, gets the number 42 and
    // turns that into text.
    ASSERT_EQ(VariantChangeType(&out, &holder, 0, VT_BSTR), S_OK);
    EXPECT_EQ(out.Text(), u"42");
    // The flag forbids asking for the default value, and an object has no number otherwise.
    EXPECT_EQ(VariantChangeType(&out, &holder, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
    // The target is an interface, so the object itself is handed over with a new reference: the
    // test, holder and out make 3.
    ASSERT_EQ(VariantChangeType(&out, &holder, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(object.m_refs, 3u);
    VariantClear(&out);
    EXPECT_EQ(object.m_refs, 2u);
}

// One row of the comparison table. The expected value is one of the VARCMP codes, which are an
// ordering and not a success or failure.
struct CmpCase
{
    Var left;
    Var right;
    ULONG flags;
    HRESULT expected;
};

TEST(Variant, VarCmpOrdersAcrossTypes)
{
    Var null;
    null.vt = VT_NULL;
    Var cy;
    cy.vt = VT_CY;
    cy.cyVal.int64 = 15000; // 1.5
    Var big;
    big.vt = VT_I8;
    big.llVal = 9007199254740993LL; // not exact as a double
    Var bigger;
    bigger.vt = VT_UI8;
    bigger.ullVal = 9007199254740994ULL;
    Var wide; // 79228162514264337593543950335, the largest decimal
    wide.vt = VT_DECIMAL;
    wide.decVal.scale = 0;
    wide.decVal.sign = 0;
    wide.decVal.Hi32 = 0xFFFFFFFF;
    wide.decVal.Lo64 = ~0ULL;
    Var fine; // 0.0000000000000000000000000001
    fine.vt = VT_DECIMAL;
    fine.decVal.scale = 28;
    fine.decVal.sign = 0;
    fine.decVal.Hi32 = 0;
    fine.decVal.Lo64 = 1;
    // The first row cannot be decided by bringing both decimals to one scale within 96 bits. Other
    // rows fix the order across types: true counts as -1, an empty variant equals both 0 and "", a
    // number comes before a string whatever its text says, and VT_NULL on either side gives
    // VARCMP_NULL, even against another null.
    const CmpCase cases[] = {
        {wide, fine, 0, VARCMP_GT},
        {fine, Var::I4(0), 0, VARCMP_GT},
        {Var::I4(1), Var::I4(2), 0, VARCMP_LT},
        {Var::I4(2), Var::R8(2.0), 0, VARCMP_EQ},
        {Var::R8(1.5), cy, 0, VARCMP_EQ},
        {Var::I4(1), Var::Bool(true), 0, VARCMP_GT},
        {Var::I4(-1), Var::Bool(true), 0, VARCMP_EQ},
        {big, bigger, 0, VARCMP_LT},
        {Var(), Var::I4(0), 0, VARCMP_EQ},
        {Var(u"a"), Var(u"A"), 0, VARCMP_GT},
        {Var(u"a"), Var(u"A"), kIgnoreCase, VARCMP_EQ},
        {Var(u"\u00e9t\u00e9"), Var(u"\u00c9T\u00c9"), kIgnoreCase, VARCMP_EQ},
        {Var(u"ab"), Var(u"abc"), 0, VARCMP_LT},
        {Var(u""), Var(), 0, VARCMP_EQ},
        {Var::I4(5), Var(u"1"), 0, VARCMP_LT},
        {null, Var::I4(1), 0, VARCMP_NULL},
        {null, null, 0, VARCMP_NULL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "types " << c.left.vt << " and " << c.right.vt);
        // VarCmp takes pointers to non-const variants while the table is const, hence the casts.
        EXPECT_EQ(VarCmp(const_cast<Var*>(&c.left), const_cast<Var*>(&c.right), 0, c.flags),
                  c.expected);
    }
    Counted object;
    Var holder;
    holder.vt = VT_UNKNOWN;
    holder.punkVal = &object;
    // Balances the release done when holder is destroyed. The comparison itself must fail, as an
    // object of type VT_UNKNOWN has no order against a number.
    object.AddRef();
    Var one = Var::I4(1);
    EXPECT_EQ(VarCmp(&holder, &one, 0, 0), DISP_E_TYPEMISMATCH);
}

} // namespace
