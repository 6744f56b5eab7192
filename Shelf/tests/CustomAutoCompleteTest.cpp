/*
 * Checks the list of recent search texts that completes a search field: its storage in the
 * registry, its COM enumerator and its binding to an edit window. Storage tests write through one
 * object or the registry itself and read through an object made later, as a new run would. The
 * enumerator and binding tests use an object without a key, so they start from an empty list. The
 * objects are reference counted: created with new, held by AddRef and given up by Release.
 */
#include <Shelf/CustomAutoComplete.h>

#include <objbase.h>
#include <shldisp.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <platform/Text.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Resets the registry before and after each test, and points the configuration at a temporary
// folder named after the process.
class CustomAutoCompleteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir);
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        platform::ResetRegistryForTests();
    }
    void TearDown() override
    {
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }
    /// Next(count) from the enumerator's position: the texts and the result.
    static std::pair<std::vector<std::string>, HRESULT> Next(IEnumString* pEnum, ULONG count)
    {
        // One slot more than asked for, because a count of 0 is treated as 1 and still needs room
        // for a text.
        std::vector<LPOLESTR> out(count + 1, nullptr);
        ULONG fetched = 99;
        const HRESULT hr = pEnum->Next(count, out.data(), &fetched);
        std::vector<std::string> texts;
        for (ULONG i = 0; i < fetched; ++i) {
            texts.push_back(platform::Utf8FromUtf16(out[i]));
            CoTaskMemFree(out[i]);
        }
        return {texts, hr};
    }

    const char* m_key = "software\\Tarnvale\\Nodara 2.0 QX\\Options\\RecentSearch";
    std::string m_dir = ::testing::TempDir() + "autocomplete-" + std::to_string(getpid());
};

using Texts = std::vector<std::string>;

TEST_F(CustomAutoCompleteTest, SearchTextsAreKeptOnceAndReadBackInALaterRun)
{
    auto* pFirst = new CCustomAutoComplete(HKEY_CURRENT_USER, m_key);
    pFirst->AddRef();
    EXPECT_TRUE(pFirst->AddItem("sea"));
    EXPECT_TRUE(pFirst->AddItem("sun"));
    // A text already in the list is refused, and so is an empty one.
    EXPECT_FALSE(pFirst->AddItem("sea"));
    EXPECT_FALSE(pFirst->AddItem(""));
    // A count of 0 means the object is gone, so what the next one holds must come from the
    // registry.
    EXPECT_EQ(pFirst->Release(), 0u);

    auto* pLater = new CCustomAutoComplete(HKEY_CURRENT_USER, m_key);
    pLater->AddRef();
    ASSERT_EQ(pLater->GetList().GetSize(), 2);
    Texts stored = {std::string(pLater->GetList()[0]), std::string(pLater->GetList()[1])};
    // Sorted, so the test does not depend on the order in which the registry lists its values.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (Texts{"sea", "sun"}));

    char data[16] = {};
    DWORD size = sizeof data;
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, m_key, 0, KEY_READ, &hKey), ERROR_SUCCESS);
    // Each text is stored as a value whose name and data are both the text.
    EXPECT_EQ(RegQueryValueExA(hKey, "sun", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_STREQ(data, "sun");
    pLater->Release();
}

// One text too long for the enumeration's buffer used to end the reading, dropping every text
// after it; such a text is no longer stored either.
TEST_F(CustomAutoCompleteTest, ATooLongTextIsSkippedAndNeverStored)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, m_key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &hKey, nullptr),
              ERROR_SUCCESS);
    // Written straight into the registry, since AddItem would refuse it. It goes in between two
    // short texts to show that reading carries on past it.
    const std::string tooLong(300, 'x');
    for (const std::string& name : {std::string("first"), tooLong, std::string("last")})
        RegSetValueExA(hKey, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       static_cast<DWORD>(name.size() + 1));
    RegCloseKey(hKey);

    auto* pList = new CCustomAutoComplete(HKEY_CURRENT_USER, m_key);
    pList->AddRef();
    // The constructor has read the key already; reading it again must not double the entries, so
    // the size stays 2.
    EXPECT_TRUE(pList->LoadFromStorage());
    ASSERT_EQ(pList->GetList().GetSize(), 2);
    Texts read = {std::string(pList->GetList()[0]), std::string(pList->GetList()[1])};
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (Texts{"first", "last"}));

    // The limit itself is allowed: a text of kMaxItemLength characters is stored, one of a
    // character more is refused.
    const std::string longest(CCustomAutoComplete::kMaxItemLength, 'y');
    EXPECT_FALSE(pList->AddItem(std::string(CCustomAutoComplete::kMaxItemLength + 1, 'z').c_str()));
    EXPECT_TRUE(pList->AddItem(longest.c_str()));
    pList->Release();
    auto* pLater = new CCustomAutoComplete(HKEY_CURRENT_USER, m_key);
    pLater->AddRef();
    // These are "first", "last" and the longest text; the 300 characters still in the registry are
    // skipped again.
    EXPECT_EQ(pLater->GetList().GetSize(), 3);
    pLater->Release();
}

TEST_F(CustomAutoCompleteTest, TheEnumeratorWalksWrapsAndClones)
{
    auto* pEnum = new CCustomAutoComplete;
    pEnum->AddRef();
    for (const char* text : {"alpha", "beta", "gamma"})
        pEnum->AddItem(text);

    EXPECT_EQ(Next(pEnum, 2), std::make_pair(Texts{"alpha", "beta"}, S_OK));
    // Two of the three texts are gone, so one remains for the three asked for; S_FALSE tells the
    // caller that it got fewer.
    EXPECT_EQ(Next(pEnum, 3), std::make_pair(Texts{"gamma"}, S_FALSE));
    EXPECT_EQ(Next(pEnum, 1), std::make_pair(Texts{}, S_FALSE));
    EXPECT_EQ(pEnum->Reset(), S_OK);
    EXPECT_EQ(Next(pEnum, 0), std::make_pair(Texts{"alpha"}, S_OK)); // 0 counts as 1

    // The position is 1 after the call above, so skipping "beta" leads to "gamma".
    EXPECT_EQ(pEnum->Skip(1), S_OK);
    EXPECT_EQ(Next(pEnum, 1), std::make_pair(Texts{"gamma"}, S_OK));
    pEnum->Reset();
    EXPECT_EQ(pEnum->Skip(5), S_OK); // past the end: back to the first
    EXPECT_EQ(Next(pEnum, 1), std::make_pair(Texts{"alpha"}, S_OK));

    IEnumString* pClone = nullptr;
    EXPECT_EQ(pEnum->Clone(nullptr), E_POINTER);
    ASSERT_EQ(pEnum->Clone(&pClone), S_OK);
    // The clone starts where the original stands, at position 1, and then moves on alone.
    EXPECT_EQ(Next(pClone, 5), std::make_pair(Texts{"beta", "gamma"}, S_FALSE));
    EXPECT_EQ(Next(pEnum, 1), std::make_pair(Texts{"beta"}, S_OK)); // its own position
    EXPECT_EQ(pClone->Release(), 0u);

    IUnknown* pUnknown = nullptr;
    EXPECT_EQ(pEnum->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnknown)), S_OK);
    pUnknown->Release();
    void* pOther = nullptr;
    EXPECT_EQ(pEnum->QueryInterface(IID_IClassFactory, &pOther), E_NOINTERFACE);
    EXPECT_EQ(pEnum->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(pEnum->Release(), 0u);
}

TEST_F(CustomAutoCompleteTest, ItBindsToItsSearchFieldOnce)
{
    HWND hEdit = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200,
                                 24, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hEdit, nullptr);
    auto* pEnum = new CCustomAutoComplete;
    pEnum->AddRef();
    EXPECT_TRUE(pEnum->Bind(hEdit, ACO_AUTOSUGGEST | ACO_UPDOWNKEYDROPSLIST));
    // A second binding is refused while the first one holds.
    EXPECT_FALSE(pEnum->Bind(hEdit));
    EXPECT_TRUE(pEnum->IsBound());
    pEnum->Unbind();
    EXPECT_FALSE(pEnum->IsBound());
    DestroyWindow(hEdit);
    platform::PumpMessages();
    pEnum->Release(); // the edit's binding may hold the last reference
}

} // namespace
