/*
 * Tests GUID text conversion, parsing and creation, then the COM calls built on them:
 * initialisation, the class registry and the table of running objects. The Guid tests measure
 * everything against one constant, kSample, which is never registered as a class, so the
 * ComRuntime tests reuse it as the unknown class. Those tests share Counter, whose count of live
 * objects shows whether references balance. Registrations outlast the call that makes them, so a
 * test that adds a class or a running object takes it out again at its end.
 */
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <tuple>

namespace {

// Within each field all hex digits differ, so swapped bytes would change the text.
DEFINE_GUID(kSample, 0x0123ABCD, 0x4567, 0x89EF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF);

// The count from StringFromGUID2 includes the terminating NUL, so 39 becomes a string of 38
// characters; a count of 0 means failure and gives an empty string.
std::u16string Text(REFGUID guid)
{
    OLECHAR buffer[50];
    const int n = StringFromGUID2(guid, buffer, 50);
    return n > 0 ? std::u16string(buffer, static_cast<size_t>(n - 1)) : std::u16string();
}

TEST(Guid, HasWindowsLayoutAndEquality)
{
    static_assert(sizeof(GUID) == 16);
    GUID copy = kSample;
    EXPECT_TRUE(IsEqualGUID(copy, kSample));
    // Turns the last byte from 0xEF into 0xEE, so a comparison that ignored the tail would be
    // caught.
    copy.Data4[7] ^= 1;
    EXPECT_FALSE(IsEqualIID(copy, kSample));
    EXPECT_TRUE(copy != kSample);
    EXPECT_EQ(GUID_NULL, GUID{});
}

TEST(Guid, WritesTheRegistryForm)
{
    EXPECT_EQ(Text(kSample), u"{0123ABCD-4567-89EF-0123-456789ABCDEF}");
    EXPECT_EQ(Text(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}");

    OLECHAR buffer[50];
    // 38 characters and the NUL need exactly 39 elements; with one fewer the call must return 0
    // rather than a shortened text.
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);

    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kSample, &text), S_OK);
    EXPECT_EQ(std::u16string(text), Text(kSample));
    // StringFromCLSID allocates the text, and the caller has to free it with CoTaskMemFree.
    CoTaskMemFree(text);
}

TEST(Guid, ReadsTheBracedFormInEitherCase)
{
    GUID guid{};
    EXPECT_EQ(CLSIDFromString(u"{0123abcd-4567-89ef-0123-456789abcdef}", &guid), S_OK);
    EXPECT_EQ(guid, kSample);
    // Cleared so that the next comparison cannot pass on the value CLSIDFromString left.
    guid = GUID{};
    EXPECT_EQ(IIDFromString(u"{0123ABCD-4567-89EF-0123-456789ABCDEF}", &guid), S_OK);
    EXPECT_EQ(guid, kSample);
    // A null string is no error and reads as GUID_NULL; guid still holds kSample here, so the
    // check proves it was written.
    EXPECT_EQ(CLSIDFromString(nullptr, &guid), S_OK);
    EXPECT_EQ(guid, GUID_NULL);
}

TEST(Guid, RejectsMalformedText)
{
    const char16_t* cases[] = {
        u"",
        u"{0123ABCD-4567-89EF-0123-456789ABCDE}",   // short
        u"{0123ABCD-4567-89EF-0123-456789ABCDEF",   // no closing brace
        u"0123ABCD-4567-89EF-0123-456789ABCDEF",    // no braces
        u"{0123ABCD-4567-89EF-0123-456789ABCDEG}",  // bad hex
        u"{0123ABCD-4567-89EF-0123-456789ABCDEF}x", // trailing garbage
        u"{0123ABCD:4567-89EF-0123-456789ABCDEF}",  // wrong separator
        u"{0123ABCD-4567-89EF-0123456789ABCDEF}",   // missing hyphen
        u"{+123ABCD-4567-89EF-0123-456789ABCDEF}",  // sign
        u"{",
    };
    for (const char16_t* text : cases) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        // Starts from a non-null value to prove that a failed parse clears the output.
        GUID guid = kSample;
        EXPECT_EQ(CLSIDFromString(text, &guid), CO_E_CLASSSTRING);
        EXPECT_EQ(guid, GUID_NULL);
        guid = kSample;
        EXPECT_EQ(IIDFromString(text, &guid), CO_E_CLASSSTRING);
    }
}

TEST(Guid, ReadingStopsAtTheEndOfAShortString)
{
    // Only the characters before the NUL are there; anything read beyond would be garbage.
    char16_t buffer[40];
    const std::u16string full = u"{0123ABCD-4567-89EF-0123-456789ABCDEF}";
    for (size_t cut = 0; cut < full.size(); ++cut) {
        // Restores the character the previous cut overwrote. The rest of the valid text then
        // stands behind the NUL, so a parser reading past it would find plausible digits; the last
        // cut, 37, removes just the closing brace.
        std::copy(full.begin(), full.end(), buffer);
        buffer[cut] = 0;
        GUID guid;
        EXPECT_EQ(IIDFromString(buffer, &guid), CO_E_CLASSSTRING) << cut;
    }
}

TEST(Guid, CreatedGuidsAreRandomVersionFour)
{
    std::set<std::u16string> seen;
    for (int i = 0; i < 1000; ++i) {
        GUID guid;
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        // The version is the top four bits of Data3: 0x4C3D >> 12 is 4.
        EXPECT_EQ(guid.Data3 >> 12, 4);
        // The variant is the top two bits, binary 10, so first bytes from 0x80 to 0xBF pass.
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        seen.insert(Text(guid));
    }
    // The set drops duplicates, so a full 1000 means that no id came twice.
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(Guid, AForkedChildMakesOtherIdsThanItsParent)
{
    GUID first;
    ASSERT_EQ(CoCreateGuid(&first), S_OK); // the parent has random bytes in hand
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The child gets a copy of the parent's memory, including random bytes already fetched; using
    // those up on both sides would give equal ids.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GUID guid{};
        const bool bMade = CoCreateGuid(&guid) == S_OK;
        const bool bSent = bMade && write(fds[1], &guid, sizeof guid) == sizeof guid;
        // Leaves without returning to the test runner, which would otherwise go on with the
        // remaining tests in the child too.
        _exit(bSent ? 0 : 1);
    }
    // With the parent's write end closed, read returns 0 instead of blocking if the child exits
    // without sending.
    close(fds[1]);
    GUID fromChild{};
    const ssize_t got = read(fds[0], &fromChild, sizeof fromChild);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof fromChild));
    GUID fromParent;
    ASSERT_EQ(CoCreateGuid(&fromParent), S_OK);
    EXPECT_NE(Text(fromChild), Text(fromParent));
}

TEST(ComRuntime, InitialisationIsCountedPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    // The refused change of mode adds nothing to the count, so two uninitialise calls balance the
    // two successes above. Only then can the thread take the other mode with S_OK.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    OleUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

// A registered class whose objects count themselves.
DEFINE_GUID(CLSID_Counter, 0x5F0E7C61, 0x1B2A, 0x4C3D, 0x8E, 0x9F, 0x10, 0x21, 0x32, 0x43, 0x54,
            0x65);

// Starts with one reference, owned by whoever created it, and deletes itself when the last is
// released.
class Counter final : public IUnknown
{
public:
    static inline int s_alive = 0;

    Counter() { ++s_alive; }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    ~Counter() { --s_alive; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Kept in a local because m_refs is gone after the delete.
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

private:
    ULONG m_refs = 1;
};

// On success QueryInterface raises the count to 2 and Release leaves the caller's 1; on a refused
// interface Release takes it from 1 to 0 and destroys the object.
HRESULT CreateCounter(REFIID riid, void** ppv)
{
    auto* counter = new Counter;
    const HRESULT hr = counter->QueryInterface(riid, ppv);
    counter->Release();
    return hr;
}

TEST(ComRuntime, CreatesRegisteredClassesOnly)
{
    platform::RegisterComClass(CLSID_Counter, "Nodara.Counter.1", CreateCounter);

    // A non-null start value proves that the failed call sets the pointer to null.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(kSample, nullptr, CLSCTX_ALL, IID_IUnknown, &p),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(p, nullptr);

    ASSERT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p),
              S_OK);
    EXPECT_EQ(Counter::s_alive, 1);
    static_cast<IUnknown*>(p)->Release();
    EXPECT_EQ(Counter::s_alive, 0);

    // The class is found but the interface refused, so the object made on the way must be gone
    // again.
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_ALL, IID_IDispatch, &p),
              E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Counter::s_alive, 0);

    // Lives on the stack with a count of 1, so nobody may release it to 0, which would delete it.
    Counter outer;
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, &outer, CLSCTX_ALL, IID_IUnknown, &p),
              CLASS_E_NOAGGREGATION);

    EXPECT_TRUE(platform::UnregisterComClass(CLSID_Counter));
    EXPECT_EQ(CoCreateInstance(CLSID_Counter, nullptr, CLSCTX_ALL, IID_IUnknown, &p),
              REGDB_E_CLASSNOTREG);
}

TEST(ComRuntime, MapsProgIdsToClasses)
{
    platform::RegisterComClass(CLSID_Counter, "Nodara.Counter.1", CreateCounter);
    CLSID clsid{};
    // ProgIDs match regardless of case.
    EXPECT_EQ(CLSIDFromProgID(u"nodara.counter.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Counter);
    EXPECT_EQ(CLSIDFromProgID(u"Nodara.Unknown", &clsid), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(clsid, GUID_NULL);

    // CLSIDFromString takes a ProgID too.
    EXPECT_EQ(CLSIDFromString(u"Nodara.Counter.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Counter);
    // The same unknown ProgID gives a different error here than from CLSIDFromProgID.
    EXPECT_EQ(CLSIDFromString(u"Nodara.Unknown", &clsid), CO_E_CLASSSTRING);

    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_Counter, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"Nodara.Counter.1");
    CoTaskMemFree(progId);
    EXPECT_EQ(ProgIDFromCLSID(kSample, &progId), REGDB_E_CLASSNOTREG);
    platform::UnregisterComClass(CLSID_Counter);
}

TEST(ComRuntime, FindsRunningObjectsByClass)
{
    IUnknown* found = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(GetActiveObject(CLSID_Counter, nullptr, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(found, nullptr);

    IUnknown* running = nullptr;
    // Calls the factory directly: the table of running objects needs no registered class.
    ASSERT_EQ(CreateCounter(IID_IUnknown, reinterpret_cast<void**>(&running)), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(RegisterActiveObject(running, CLSID_Counter, ACTIVEOBJECT_STRONG, &cookie), S_OK);
    running->Release(); // the table's strong reference keeps it alive
    EXPECT_EQ(Counter::s_alive, 1);

    ASSERT_EQ(GetActiveObject(CLSID_Counter, nullptr, &found), S_OK);
    EXPECT_EQ(found, running);
    EXPECT_EQ(OleRun(found), S_OK);
    // GetActiveObject handed out its own reference; unless it is released, revoking would not
    // bring s_alive to 0.
    found->Release();

    EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
    EXPECT_EQ(Counter::s_alive, 0);
    // A cookie is good for one revocation.
    EXPECT_EQ(RevokeActiveObject(cookie, nullptr), E_INVALIDARG);
    EXPECT_EQ(GetActiveObject(CLSID_Counter, nullptr, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

} // namespace
