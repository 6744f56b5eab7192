/*
 * Checks the COM helper classes for pointers, strings and variants: who owns a reference or a
 * buffer after each operation, and what conversions yield. Square, an object that counts its
 * references, makes ownership visible: its count starts at 1 for the test, rises with each holder
 * and must be back at 1 once the holders are gone. For strings, Text turns a BSTR into a
 * comparable value by its stored length. The variant tests check the type tag before or along with
 * the value, since the tag decides which union member may be read.
 */
#include <afxdisp.h>
#include <atlbase.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds one method of its own to IUnknown, so a test can show that a queried pointer really reaches
// the object through this interface.
struct IShape : public IUnknown
{
    virtual int STDMETHODCALLTYPE Corners() = 0;
};
DEFINE_GUID(IID_IShape, 0x7C1D2E3F, 0x4A5B, 0x4C6D, 0x9E, 0x8F, 0x70, 0x61, 0x52, 0x43, 0x34, 0x25);

} // namespace

// Ties the interface type to its id. The tests below can then query for an IShape from the pointer
// type alone, without naming the id.
PLATFORM_DECLARE_IID(IShape, IID_IShape);

namespace {

// Counts its references and says when the last one went.
class Square final : public IShape
{
public:
    // Both ids get the same address, so comparing objects by their IUnknown works. Success adds a
    // reference that the caller must release; failure nulls the output and leaves the count alone.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IShape) {
            *ppv = static_cast<IShape*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Never deletes: the instances are locals or statics of the tests, and the count is just there
    // to be read.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    int STDMETHODCALLTYPE Corners() override { return 4; }

    // With n smart pointers holding the object, the count is therefore n + 1.
    ULONG m_refs = 1; // the test's own reference
};

// Uses the stored length, not the first terminator, so embedded NULs survive. A null BSTR counts
// as empty, and SysStringLen returns 0 for it.
std::u16string Text(BSTR s)
{
    return std::u16string(s ? s : u"", SysStringLen(s));
}

TEST(CComPtr, TakesAndDropsOneReference)
{
    Square square;
    {
        CComPtr<IShape> a(&square);
        EXPECT_EQ(square.m_refs, 2u);
        CComPtr<IShape> b = a;
        EXPECT_EQ(square.m_refs, 3u);
        // Moving takes the pointer out of b without touching the count: a and c now hold the
        // object, plus the test's own reference, which makes 3.
        CComPtr<IShape> c(std::move(b));
        EXPECT_EQ(square.m_refs, 3u);
        EXPECT_FALSE(b);
        b = c; // copy assignment
        EXPECT_EQ(square.m_refs, 4u);
        // Assigns the raw pointer that b already holds. Releasing before adding would be dangerous
        // with an object on its last reference.
        b = b.p; // self-assignment keeps the count
        EXPECT_EQ(square.m_refs, 4u);
        // Drops the reference and clears c, so that the move below starts from an empty pointer.
        c.Release();
        EXPECT_EQ(square.m_refs, 3u);
        c = std::move(b); // move assignment hands the reference over
        EXPECT_EQ(square.m_refs, 3u);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->Corners(), 4);
    }
    EXPECT_EQ(square.m_refs, 1u);
}

TEST(CComPtr, AttachDetachAndCopyTo)
{
    Square square;
    CComPtr<IShape> p;
    // Attach doesn't add a reference, so the test adds one by hand for the pointer to own; without
    // it the later releases would take away the test's own.
    square.AddRef();
    p.Attach(&square); // takes the reference over
    EXPECT_EQ(square.m_refs, 2u);
    IShape* out = nullptr;
    // CopyTo hands out a pointer with a reference of its own, which the caller has to release.
    ASSERT_EQ(p.CopyTo(&out), S_OK);
    EXPECT_EQ(square.m_refs, 3u);
    out->Release();
    // Detach gives up the pointer without releasing it: the count stays at 2 and the duty to
    // release passes to raw.
    IShape* raw = p.Detach();
    EXPECT_EQ(p.p, nullptr);
    EXPECT_EQ(square.m_refs, 2u);
    raw->Release();
    EXPECT_EQ(p.CopyTo(nullptr), E_POINTER);
}

TEST(CComPtr, QueriesThroughTheInterfaceIds)
{
    Square square;
    {
        CComPtr<IUnknown> unknown(static_cast<IUnknown*>(&square));
        CComPtr<IShape> shape;
        ASSERT_EQ(unknown.QueryInterface(&shape), S_OK);
        EXPECT_EQ(shape->Corners(), 4);
        EXPECT_TRUE(shape.IsEqualObject(unknown));

        CComQIPtr<IShape> qi(unknown);
        ASSERT_TRUE(qi);
        // The test's own reference plus unknown, shape and qi.
        EXPECT_EQ(square.m_refs, 4u);
        // Square doesn't answer to IDispatch, so the failed query leaves an empty pointer and an
        // unchanged count.
        CComQIPtr<IDispatch> none(unknown);
        EXPECT_FALSE(none);
        // Assigning null releases what qi held, and the count falls from 4 to 3.
        qi = static_cast<IUnknown*>(nullptr);
        EXPECT_EQ(square.m_refs, 3u);
    }
    EXPECT_EQ(square.m_refs, 1u);
}

TEST(CComPtr, CreatesRegisteredClasses)
{
    // Static so that the lambda below can use it without a capture.
    static Square s_square;
    const CLSID clsid = {0x11112222, 0x3333, 0x4444, {1, 2, 3, 4, 5, 6, 7, 8}};
    platform::RegisterComClass(clsid, "Nodara.Square", [](REFIID riid, void** ppv) {
        return s_square.QueryInterface(riid, ppv);
    });
    {
        CComPtr<IShape> shape;
        ASSERT_EQ(shape.CoCreateInstance(clsid), S_OK);
        EXPECT_EQ(shape->Corners(), 4);
        CComPtr<IShape> byName;
        ASSERT_EQ(byName.CoCreateInstance(u"Nodara.Square"), S_OK);
        CComPtr<IShape> unknown;
        // A name that nobody registered must yield the usual COM error, not a pointer.
        EXPECT_EQ(unknown.CoCreateInstance(u"Nodara.Circle"), REGDB_E_CLASSNOTREG);
    }
    // Checked after the inner block has ended: each reference handed out by the factory must have
    // been given back.
    EXPECT_EQ(s_square.m_refs, 1u);
    platform::UnregisterComClass(clsid);
}

TEST(CComBSTR, ConvertsFromNarrowAndWideText)
{
    CComBSTR empty;
    EXPECT_EQ(empty.Length(), 0u);
    // A default string holds a null pointer, yet it compares equal to empty text, since a null
    // BSTR means an empty string.
    EXPECT_TRUE(!empty);
    EXPECT_TRUE(empty == u"");

    // The literal is split because e is a hex digit: written together, it would be read as part of
    // the escape before it.
    CComBSTR narrow("Gr\xC3\xBC\xC3\x9F"
                    "e"); // UTF-8
    EXPECT_EQ(Text(narrow), u"Gr\u00fc\u00dfe");
    CComBSTR fromCString(CString("abc"));
    EXPECT_EQ(fromCString.Length(), 3u);
    EXPECT_TRUE(fromCString == u"abc");
    // 0xE9 would open a three-byte UTF-8 sequence, but nothing follows it, so the text can't be
    // valid UTF-8.
    CComBSTR latin(CString("caf\xE9")); // not UTF-8: read as Windows-1252
    EXPECT_EQ(Text(latin), u"caf\u00e9");

    // The first argument limits how many characters are taken; without a source, as in the next
    // case, it gives the length alone.
    CComBSTR sized(3, u"abcdef");
    EXPECT_EQ(Text(sized), u"abc");
    CComBSTR zeros(2);
    EXPECT_EQ(zeros.Length(), 2u);

    const GUID guid = {
        0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    // The first two bytes of the last GUID member form the fourth group, 0123, and the other six
    // the fifth. Letters are upper case and braces enclose the text.
    EXPECT_EQ(Text(CComBSTR(guid)), u"{0123ABCD-4567-89EF-0123-456789ABCDEF}");
}

TEST(CComBSTR, AppendsCopiesAndOwns)
{
    CComBSTR s(u"ab");
    ASSERT_EQ(s.Append(u"cd"), S_OK);
    ASSERT_EQ(s.Append("\xC3\xA9"), S_OK);
    ASSERT_EQ(s.Append('!'), S_OK);
    s += CComBSTR(u"?");
    EXPECT_EQ(Text(s), u"abcd\u00e9!?");
    // The source is the buffer being replaced, so it must be read before it is freed. Seven
    // characters become 14.
    ASSERT_EQ(s.AppendBSTR(s), S_OK); // appending itself
    EXPECT_EQ(s.Length(), 14u);

    CComBSTR copy = s;
    EXPECT_NE(copy.m_str, s.m_str);
    EXPECT_TRUE(copy == s);

    // Detach and Attach pass the same buffer along, which the equal pointers confirm; a copy would
    // have a new address.
    BSTR raw = s.Detach();
    EXPECT_EQ(s.m_str, nullptr);
    s.Attach(raw);
    EXPECT_EQ(s.m_str, raw);
    s.Empty();
    EXPECT_EQ(s.m_str, nullptr);

    // A BSTR may contain a NUL. Copying and comparing must go by the length 3, whereas the plain
    // literal u"a" ends after one character.
    CComBSTR withNul(3, u"a\0b");
    CComBSTR other(withNul);
    EXPECT_EQ(other.Length(), 3u);
    EXPECT_TRUE(other == withNul);
    EXPECT_FALSE(other == u"a");
}

TEST(CComBSTR, ChangesCaseAndCompares)
{
    CComBSTR s(u"Mixed \u00c9t\u00e9");
    s.ToUpper();
    EXPECT_EQ(Text(s), u"MIXED \u00c9T\u00c9");
    s.ToLower();
    EXPECT_EQ(Text(s), u"mixed \u00e9t\u00e9");
    EXPECT_TRUE(CComBSTR(u"a") < CComBSTR(u"b"));
    // B is 0x42 and a is 0x61, so upper-case letters sort first.
    EXPECT_TRUE(CComBSTR(u"B") < CComBSTR(u"a")); // code units, not dictionary order
    EXPECT_TRUE(CComBSTR() == nullptr);
}

TEST(CComVariant, ConstructsTheTypeOfItsSource)
{
    Square square;
    // Pairs each constructor argument with the type tag it must produce. The casts matter, since
    // the static type of the argument picks the overload.
    const struct
    {
        CComVariant value;
        VARTYPE vt;
    } cases[] = {
        {CComVariant(), VT_EMPTY},
        {CComVariant(true), VT_BOOL},
        {CComVariant(5), VT_I4},
        {CComVariant(LONG(5)), VT_I4},
        {CComVariant(DWORD(5)), VT_UI4},
        {CComVariant(BYTE(5)), VT_UI1},
        {CComVariant(short(5)), VT_I2},
        {CComVariant(LONGLONG(5)), VT_I8},
        {CComVariant(2.5f), VT_R4},
        {CComVariant(2.5), VT_R8},
        {CComVariant(2.5, VT_DATE), VT_DATE},
        {CComVariant(u"wide"), VT_BSTR},
        {CComVariant("narrow"), VT_BSTR},
        {CComVariant(CString("text")), VT_BSTR},
        {CComVariant(CComBSTR(u"bstr")), VT_BSTR},
        {CComVariant(static_cast<IUnknown*>(&square)), VT_UNKNOWN},
        {CComVariant(E_FAIL, VT_ERROR), VT_ERROR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.vt, c.vt);
    // One reference is the test's own, the other belongs to the table row that holds the object.
    EXPECT_EQ(square.m_refs, 2u);
    // Index 12 is the row built from "narrow"; a row inserted above it would shift this index.
    EXPECT_EQ(Text(cases[12].value.bstrVal), u"narrow");
}

TEST(CComVariant, CopiesReleaseAndCompare)
{
    Square square;
    {
        CComVariant object(static_cast<IUnknown*>(&square));
        CComVariant copy(object);
        EXPECT_EQ(square.m_refs, 3u);
        // Overwriting the object with a number has to release it first, so the count drops from 3
        // to 2.
        copy = 7;
        EXPECT_EQ(square.m_refs, 2u);
        copy = object;
        EXPECT_EQ(square.m_refs, 3u);
        CComVariant moved(std::move(copy));
        // The source of a move must be left empty, or both variants would release the same
        // reference.
        EXPECT_EQ(copy.vt, VT_EMPTY);
        EXPECT_EQ(square.m_refs, 3u);
    }
    EXPECT_EQ(square.m_refs, 1u);

    EXPECT_TRUE(CComVariant(u"a") == CComVariant("a"));
    EXPECT_FALSE(CComVariant(u"a") == CComVariant(u"A"));
    EXPECT_FALSE(CComVariant(1) == CComVariant(true)); // different types never equal
    EXPECT_TRUE(CComVariant(1) < CComVariant(2));
    EXPECT_TRUE(CComVariant(2.5) > CComVariant(2.25));
    CComVariant null;
    // VT_NULL carries no value, so setting the tag is enough.
    null.vt = VT_NULL;
    CComVariant otherNull;
    otherNull.vt = VT_NULL;
    EXPECT_TRUE(null == otherNull);
}

TEST(CComVariant, ChangesTypeAndKeepsItsValueOnFailure)
{
    CComVariant v(u" 42 ");
    ASSERT_EQ(v.ChangeType(VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 42);
    CComVariant text;
    // With a second argument the conversion reads from that variant and leaves it as it is; v
    // still holds the number 42.
    ASSERT_EQ(text.ChangeType(VT_BSTR, &v), S_OK);
    EXPECT_EQ(Text(text.bstrVal), u"42");

    CComVariant word(u"abc");
    // A failed conversion must not clear the variant: type and text are checked again afterwards.
    EXPECT_EQ(word.ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(word.vt, VT_BSTR);
    EXPECT_EQ(Text(word.bstrVal), u"abc");

    BSTR out = nullptr;
    // The copy is a separate allocation, which the test has to free itself.
    ASSERT_EQ(word.CopyTo(&out), S_OK);
    EXPECT_EQ(Text(out), u"abc");
    SysFreeString(out);
    EXPECT_EQ(v.CopyTo(&out), DISP_E_TYPEMISMATCH);
}

TEST(CComVariant, AttachAndDetachMoveOwnership)
{
    VARIANT raw;
    raw.vt = VT_BSTR;
    raw.bstrVal = SysAllocString(u"owned");
    CComVariant v(5);
    // Attach drops the old value 5 and takes the string over. Emptying raw matters, because two
    // variants owning one string would free it twice.
    ASSERT_EQ(v.Attach(&raw), S_OK);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_EQ(Text(v.bstrVal), u"owned");
    ASSERT_EQ(v.Detach(&raw), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(Text(raw.bstrVal), u"owned");
    // After Detach the string belongs to raw, a plain struct without a destructor, so it has to be
    // cleared by hand.
    VariantClear(&raw);
}

TEST(CComVariant, HoldsACopyOfAnArray)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 0, 2);
    ASSERT_NE(psa, nullptr);
    LONG index = 1;
    LONG value = 9;
    SafeArrayPutElement(psa, &index, &value);
    CComVariant v(psa);
    // Destroyed before the variant is read: the 9 can then come only from the variant's own copy.
    SafeArrayDestroy(psa);
    ASSERT_EQ(v.vt, VT_ARRAY | VT_I4);
    // Reset so that the 9 below must have been read from the array.
    value = 0;
    ASSERT_EQ(SafeArrayGetElement(v.parray, &index, &value), S_OK);
    EXPECT_EQ(value, 9);
}

TEST(COleVariant, ConstructsAndAssignsAsMfcDoes)
{
    COleVariant text("caf\xC3\xA9");
    ASSERT_EQ(text.vt, VT_BSTR);
    EXPECT_EQ(Text(text.bstrVal), u"caf\u00e9");
    // Three bytes in the BSTR, where a conversion to wide characters would have made six.
    COleVariant bytes("abc", VT_BSTRT); // the 8-bit bytes as they are
    EXPECT_EQ(bytes.vt, VT_BSTR);
    EXPECT_EQ(SysStringByteLen(bytes.bstrVal), 3u);
    COleVariant null(static_cast<LPCTSTR>(nullptr));
    EXPECT_EQ(null.vt, VT_BSTR);
    EXPECT_EQ(null.bstrVal, nullptr);

    // Any non-zero number has to become VARIANT_TRUE, which is -1, not 1.
    COleVariant flag(short(1), VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    flag = LONG(0); // a boolean stays boolean
    EXPECT_EQ(flag.vt, VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_FALSE);
    COleVariant error(LONG(E_FAIL), VT_ERROR);
    EXPECT_EQ(error.scode, E_FAIL);

    COleVariant number(LONG(5));
    number = CString("now text");
    EXPECT_EQ(number.vt, VT_BSTR);
    number = 2.5;
    EXPECT_EQ(number.vt, VT_R8);

    COleDateTime when(2000, 1, 2, 18, 0, 0);
    COleVariant date(when);
    EXPECT_EQ(date.vt, VT_DATE);
    // OLE dates count days from 30 December 1899: 2 January 2000 is day 36527, and 18:00 adds
    // 0.75.
    EXPECT_DOUBLE_EQ(date.date, 36527.75);

    // The conversion yields a pointer to the object itself, not to a copy.
    LPCVARIANT asPointer = number;
    EXPECT_EQ(asPointer, static_cast<VARIANT*>(&number));
}

TEST(COleVariant, ComparesTypeAndValue)
{
    EXPECT_TRUE(COleVariant("a") == COleVariant("a"));
    EXPECT_TRUE(COleVariant("a") != COleVariant("A"));
    EXPECT_TRUE(COleVariant(LONG(1)) != COleVariant(short(1)));
    EXPECT_TRUE(COleVariant(2.5) == COleVariant(2.5));

    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG index = 1;
    // SafeArrayPutElement copies the string, so the temporary may die at the end of the statement.
    // Element 0 stays null.
    SafeArrayPutElement(psa, &index, CComBSTR(u"x").m_str);
    VARIANT holder;
    holder.vt = VT_ARRAY | VT_BSTR;
    holder.parray = psa;
    COleVariant a(holder);
    COleVariant b(a);
    EXPECT_TRUE(a == b); // a deep copy with equal elements
    // Writes to b alone; if the copies shared one array, a would change too and the two would
    // still be equal.
    SafeArrayPutElement(b.parray, &index, CComBSTR(u"y").m_str);
    EXPECT_FALSE(a == b);
    // The plain VARIANT owns the original array, so clearing it is what destroys psa.
    VariantClear(&holder);
}

TEST(COleVariant, ChangeTypeThrowsOleExceptions)
{
    COleVariant v("42");
    v.ChangeType(VT_I4);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 42);

    COleVariant word("abc");
    try {
        // Unlike CComVariant, which returns an error code, this class reports the failure by
        // throwing a COleException pointer, which the handler must delete.
        word.ChangeType(VT_I4);
        FAIL() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(e->m_sc, DISP_E_TYPEMISMATCH);
        e->Delete();
    }
    EXPECT_EQ(word.vt, VT_BSTR);

    COleVariant target;
    target.ChangeType(VT_BSTR, &v);
    EXPECT_EQ(Text(target.bstrVal), u"42");
}

TEST(COleVariant, AttachAndDetach)
{
    VARIANT raw;
    raw.vt = VT_BSTR;
    raw.bstrVal = SysAllocString(u"moved");
    COleVariant v(LONG(1));
    v.Attach(raw);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    // Returned by value, and from here on the caller owns the string.
    VARIANT out = v.Detach();
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(Text(out.bstrVal), u"moved");
    VariantClear(&out);
}

} // namespace
