/*
 * Checks the compiler COM support classes: the string wrapper, the variant wrapper and the error
 * exception. The string tests look at sharing and at who owns a raw BSTR, the variant tests at
 * conversion, assignment and comparison. The error tests use a stub error object whose public
 * reference count shows when an exception takes, copies and drops it. One of them passes that
 * object through the thread's error slot, so it also checks that the slot is empty afterwards.
 */
#include <comdef.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(const _bstr_t& s)
{
    // The pointer may be null for an empty wrapper, so an empty literal stands in. The length
    // comes from the wrapper, not from a search for the terminator, so embedded nulls would be
    // kept.
    const OLECHAR* p = s;
    return std::u16string(p ? p : u"", s.length());
}

// Describes a failure, as an Automation server's error object does.
class Described final : public IErrorInfo
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = (riid == IID_IUnknown || riid == IID_IErrorInfo) ? this : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        // A successful query hands out a reference that the caller must release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Only counts and never deletes, because the tests keep the object on the stack and read
    // m_refs after others have let go.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override
    {
        *pGUID = GUID_NULL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* p) override
    {
        *p = SysAllocString(u"Nodara.Test");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* p) override
    {
        *p = SysAllocString(u"The map is locked.");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* p) override
    {
        *p = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* p) override
    {
        *p = 7;
        return S_OK;
    }

    // The 1 is the test's own reference, so a count of 1 means nobody else holds the object.
    ULONG m_refs = 1;
};

TEST(BstrT, ConvertsAndSharesText)
{
    // The bytes C3 BC and C3 9F are UTF-8 for two letters. The literal is split because a hex
    // escape takes all hex digits that follow, and the final e would be read as part of \x9F.
    _bstr_t narrow("Gr\xC3\xBC\xC3\x9F"
                   "e");
    EXPECT_EQ(Text(narrow), u"Gr\u00fc\u00dfe");
    EXPECT_STREQ(static_cast<const char*>(narrow), "Gr\xC3\xBC\xC3\x9F"
                                                   "e");
    _bstr_t shared = narrow;
    // Equal pointers, not just equal text: copying the wrapper shares one string.
    EXPECT_EQ(static_cast<const OLECHAR*>(shared), static_cast<const OLECHAR*>(narrow));
    // Changing one copy leaves the other alone.
    shared.Assign(_bstr_t(u"other").copy(false));
    EXPECT_EQ(Text(narrow), u"Gr\u00fc\u00dfe");
    EXPECT_EQ(Text(shared), u"other");

    _bstr_t joined = _bstr_t("a") + u"b";
    joined += "c";
    EXPECT_TRUE(joined == "abc");
    EXPECT_TRUE(joined != u"abd");
    EXPECT_TRUE(_bstr_t("a") < _bstr_t("b"));
    // A wrapper with no string equals one with an empty string, yet the next two checks show that
    // it still tests as null and gives a null pointer.
    EXPECT_TRUE(_bstr_t() == _bstr_t(""));
    EXPECT_TRUE(!_bstr_t());
    EXPECT_EQ(static_cast<const char*>(_bstr_t()), nullptr);
}

TEST(BstrT, AttachDetachAndOutParameters)
{
    _bstr_t s;
    s.Attach(SysAllocString(u"owned"));
    // Detach hands the string to the caller, who must free it, and leaves the wrapper empty.
    BSTR raw = s.Detach();
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(std::u16string(raw), u"owned");
    SysFreeString(raw);

    _bstr_t out("old");
    // Shares the old text with out. GetAddress must let go of only out's share before the new
    // string is written, or keep would lose its text.
    _bstr_t keep = out;
    *out.GetAddress() = SysAllocString(u"new");
    EXPECT_EQ(Text(out), u"new");
    EXPECT_EQ(Text(keep), u"old");
}

TEST(VariantT, ConvertsOnRequestAndThrowsOnFailure)
{
    _variant_t number(_bstr_t(" 12 "));
    EXPECT_EQ(static_cast<LONG>(number), 12);
    EXPECT_DOUBLE_EQ(static_cast<double>(number), 12.0);
    EXPECT_TRUE(static_cast<bool>(number));
    EXPECT_EQ(number.vt, VT_BSTR); // reading converts a copy

    _variant_t real(2.5);
    // Automation rounds halves to the even neighbour, so 2.5 gives 2.
    EXPECT_EQ(static_cast<LONG>(real), 2);
    EXPECT_EQ(Text(static_cast<_bstr_t>(real)), u"2.5");

    _variant_t word("abc");
    try {
        (void)static_cast<LONG>(word);
        FAIL() << "no exception";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
        EXPECT_STREQ(e.ErrorMessage(), "Type mismatch.");
    }
    // A failed change in place must leave the old value and type untouched, as the next check
    // confirms.
    EXPECT_THROW(word.ChangeType(VT_DISPATCH), _com_error);
    EXPECT_EQ(word.vt, VT_BSTR);

    _variant_t big(LONG(70000));
    // 70000 is above 32767, the largest short; the conversion throws rather than keeping the low
    // 16 bits, which would give 4464.
    EXPECT_THROW((void)static_cast<short>(big), _com_error);
}

TEST(VariantT, AssignmentKeepsBooleanAndDateTypes)
{
    _variant_t flag(false);
    // A Boolean variant stays Boolean when given a number: any nonzero value, here 5, is stored as
    // VARIANT_TRUE, which is -1. The string variant at the end takes on the new type instead.
    flag = LONG(5);
    EXPECT_EQ(flag.vt, VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);

    _variant_t when(1.0, VT_DATE);
    when = 2.5;
    EXPECT_EQ(when.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(when.date, 2.5);

    _variant_t text("x");
    text = LONG(5);
    EXPECT_EQ(text.vt, VT_I4);
}

TEST(VariantT, ComparesTypeAndValue)
{
    EXPECT_TRUE(_variant_t("a") == _variant_t(u"a"));
    EXPECT_FALSE(_variant_t("a") == _variant_t("A"));
    // The types differ, VT_I4 against VT_BOOL, so the values are not equal even though both mean
    // one.
    EXPECT_FALSE(_variant_t(LONG(1)) == _variant_t(true));
    EXPECT_TRUE(_variant_t(2.5) == _variant_t(2.5));
    _variant_t copy(_variant_t("z"));
    VARIANT raw = copy.Detach();
    EXPECT_EQ(copy.vt, VT_EMPTY);
    // False means take over without copying, so back now owns the string that Detach released and
    // frees it.
    _variant_t back(raw, false);
    EXPECT_EQ(Text(_bstr_t(back)), u"z");
}

TEST(ComError, CarriesTheErrorObject)
{
    Described info;
    {
        // True asks for an extra reference: 1 becomes 2, the copy makes it 3, and leaving the
        // block returns it to 1.
        _com_error e(E_FAIL, &info, true);
        EXPECT_EQ(info.m_refs, 2u);
        _com_error copy = e;
        EXPECT_EQ(info.m_refs, 3u);
        EXPECT_EQ(Text(copy.Description()), u"The map is locked.");
        EXPECT_EQ(Text(copy.Source()), u"Nodara.Test");
        EXPECT_EQ(copy.HelpContext(), 7u);
        EXPECT_STREQ(copy.ErrorMessage(), "Unspecified error");
    }
    EXPECT_EQ(info.m_refs, 1u);

    // Codes from 0x80040200 up carry a small dispatch number: 0x80040205 minus 0x80040200 is 5.
    // WCodeToHRESULT below goes the other way.
    EXPECT_STREQ(_com_error(static_cast<HRESULT>(0x80040205)).ErrorMessage(), "IDispatch error #5");
    EXPECT_STREQ(_com_error(static_cast<HRESULT>(0x80070020)).ErrorMessage(),
                 "Unknown error 0x80070020");
    EXPECT_EQ(_com_error::WCodeToHRESULT(5), static_cast<HRESULT>(0x80040205));
    EXPECT_EQ(_com_error(E_FAIL).Description().length(), 0u);
}

TEST(ComError, IssuedErrorsTakeTheThreadsErrorObject)
{
    Described info;
    // The thread's slot takes its own reference, hence 2.
    ASSERT_EQ(SetErrorInfo(0, &info), S_OK);
    EXPECT_EQ(info.m_refs, 2u);
    try {
        // Raising the error moves the object from the thread's slot into the exception. When the
        // handler ends the exception goes too, and the count is back at 1.
        _com_issue_errorex(E_ACCESSDENIED, nullptr, IID_IUnknown);
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_ACCESSDENIED);
        EXPECT_EQ(Text(e.Description()), u"The map is locked.");
    }
    EXPECT_EQ(info.m_refs, 1u);
    IErrorInfo* none = nullptr;
    // S_FALSE means the slot is empty: the error object was consumed, so it can't be attached to a
    // later, unrelated error.
    EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
    EXPECT_THROW(_com_issue_error(E_FAIL), _com_error);
}

} // namespace
