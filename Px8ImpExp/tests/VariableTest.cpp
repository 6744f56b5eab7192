// Variables: their conversions, the list as scripts see it, and both stored forms.

#include "TempFolder.h"

#include <Px8ImpExp/BoolVariable.h>
#include <Px8ImpExp/FloatVariable.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/ObjectVariable.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Px8Hook.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/VarList.h>
#include <Vault/BinStorageManager.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sets the type alone; the caller fills the member that goes with it.
VARIANT VariableTestValue(VARTYPE vt)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}

// Each variable a test adds goes to the end of the one list, so the order of the Add calls fixes
// the positions scripts use, counted from 1. The destructor deletes the list in its body, while
// m_pom and m_factory still exist.
class VariableTest : public ::testing::Test
{
protected:
    VariableTest()
    {
        // The factory has to know the classes before m_pom creates the first object by type name.
        InitializeFactory(m_factory);
        m_pList = m_pom.CreateTypedObject<CVarList>("VarList", CPOM::CreateObjectId());
    }
    ~VariableTest() override
    {
        if (m_pList)
            m_pList->Delete();
    }
    template <class T> T* Add(const char* pszName)
    {
        T* pVariable = m_pom.CreateTypedObject<T>(T::_GetType(), CPOM::CreateObjectId());
        pVariable->SetName(pszName);
        m_pList->AddLast(pVariable);
        return pVariable;
    }
    /// The list's record, header included.
    std::vector<BYTE> Record(CVarList* pList)
    {
        CJOutStream stream;
        EXPECT_TRUE(stream.SaveObject(pList));
        return std::vector<BYTE>(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    }
    // The block is taken by value, so the stream gets writable bytes and the caller's record stays
    // as it was. A result above 0 means success, 0 a failed load.
    int Load(CVarList* pList, std::vector<BYTE> block)
    {
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return in.LoadObject(pList);
    }
    IDispatch* Dispatch() { return static_cast<IDispatch*>(m_pList); }

    CPx8Factory m_factory;
    // m_pom takes the factory's address, so m_factory is declared before it and outlives it.
    CPOM m_pom{&m_factory};
    CVarList* m_pList = nullptr;
};

class VariableTestHook : public CPx8Hook
{
public:
    void OnHook(CHookProvider*, DWORD) override { ++m_nCalls; }
    int m_nCalls = 0;
};

TEST_F(VariableTest, PutsConvertByTheValuesType)
{
    auto* pInt = Add<CIntVariable>("I");
    auto* pBool = Add<CBoolVariable>("B");
    auto* pFloat = Add<CFloatVariable>("F");
    auto* pText = Add<CStringVariable>("S");
    struct Case
    {
        const char* label;
        VARIANT value;
        long integer;
        double floating;
        const char* text;
    };
    VARIANT r8 = VariableTestValue(VT_R8);
    r8.dblVal = 3.9;
    VARIANT negative = VariableTestValue(VT_R8);
    negative.dblVal = -3.9;
    VARIANT half = VariableTestValue(VT_R8);
    half.dblVal = 0.5;
    VARIANT r4 = VariableTestValue(VT_R4);
    r4.fltVal = 0.1f;
    VARIANT truth = VariableTestValue(VT_BOOL);
    truth.boolVal = VARIANT_TRUE;
    VARIANT byte = VariableTestValue(VT_UI1);
    byte.bVal = 200;
    VARIANT text = VariableTestValue(VT_BSTR);
    text.bstrVal = SysAllocString(u" 12abc");
    VARIANT word = VariableTestValue(VT_BSTR);
    word.bstrVal = SysAllocString(u"abc");
    // The integer variable cuts the fraction toward zero: 3.9 gives 3 and -3.9 gives -3. The bool
    // variable holds the same integer, not just 0 or 1, and VARIANT_TRUE reads as -1. The float
    // 0.1f widens to a slightly different double, yet its text is 0.1. From " 12abc" the leading
    // number 12 is read while the text keeps its blank; "abc" gives 0.
    const Case cases[] = {
        {"3.9", r8, 3, 3.9, "3.9"},          {"-3.9", negative, -3, -3.9, "-3.9"},
        {"0.5", half, 0, 0.5, "0.5"},        {"float 0.1", r4, 0, double(0.1f), "0.1"},
        {"true", truth, -1, -1.0, "-1"},     {"byte", byte, 200, 200.0, "200"},
        {"12abc", text, 12, 12.0, " 12abc"}, {"abc", word, 0, 0.0, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VARIANT v = c.value;
        for (CVariable* pVariable : std::initializer_list<CVariable*>{pInt, pBool, pFloat, pText})
            EXPECT_EQ(pVariable->SetVariant(&v), 1);
        EXPECT_EQ(pInt->GetValue(nullptr), c.integer);
        EXPECT_EQ(pBool->GetValue(nullptr), c.integer);
        EXPECT_DOUBLE_EQ(pFloat->GetValue(nullptr), c.floating);
        EXPECT_STREQ(pText->GetValue(nullptr).GetString(), c.text);
        // The initial values stay.
        EXPECT_EQ(pInt->GetInitValue(), 0);
        EXPECT_STREQ(pText->GetInitValue().GetString(), "");
    }
    // The table holds plain copies of these two VARIANTs, which share their strings, so each
    // string is freed once, here, after its last use.
    VariantClear(&text);
    VariantClear(&word);
}

TEST_F(VariableTest, UnsupportedTypesChangeNothingAndCallNoHook)
{
    auto* pInt = Add<CIntVariable>("I");
    // Setting the initial value of a fresh variable shows in its current value too, hence the 7
    // read back below.
    pInt->SetInitValue(7);
    VariableTestHook hook;
    pInt->RegisterHook(&hook);
    for (VARTYPE vt : {VT_DATE, VT_EMPTY, VT_NULL, VT_DISPATCH}) {
        VARIANT v = VariableTestValue(vt);
        EXPECT_EQ(pInt->SetVariant(&v), 0) << vt;
    }
    EXPECT_EQ(hook.m_nCalls, 0);
    EXPECT_EQ(pInt->GetValue(nullptr), 7);
    // An accepted type calls the hook once, which shows that the hook was listening while the four
    // types above were refused.
    VARIANT v = VariableTestValue(VT_I4);
    v.lVal = 9;
    EXPECT_EQ(pInt->SetVariant(&v), 1);
    EXPECT_EQ(hook.m_nCalls, 1);
    // The hook is a local and is gone before the destructor deletes the list, so it has to be
    // taken off here.
    pInt->UnRegisterHook(&hook);

    // An object variable takes objects only, null included.
    auto* pObject = Add<CObjectVariable>("O");
    EXPECT_EQ(pObject->SetVariant(&v), 0);
    VARIANT none = VariableTestValue(VT_DISPATCH);
    EXPECT_EQ(pObject->SetVariant(&none), 1);
    EXPECT_EQ(pObject->GetObjectA(), nullptr);
}

TEST_F(VariableTest, ScriptsReachVariablesByNameAndPosition)
{
    // Two names that differ in case alone may stand in one list; lookups ignore case and give the
    // first, so "COUNTER" finds the integer.
    Add<CIntVariable>("Counter")->SetInitValue(3);
    Add<CStringVariable>("counter")->SetInitValue("second");
    auto* pText = Add<CStringVariable>("Title");
    pText->SetInitValue("Hello");
    EXPECT_EQ(m_pList->GetVar("COUNTER")->GetVarId(), CVariable::kInteger);
    EXPECT_EQ(m_pList->GetVar("none"), nullptr);

    // Title was added third, so its id is 3: ids are positions and start at 1.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"TITLE")};
    DISPID id = 0;
    ASSERT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 3);
    names[0] = const_cast<LPOLESTR>(u"counter");
    ASSERT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 1); // the first of two with that name
    names[0] = const_cast<LPOLESTR>(u"Missing");
    EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);

    DISPPARAMS none = {};
    VARIANT result;
    ASSERT_EQ(
        Dispatch()->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"Hello");
    VariantClear(&result);
    // With three variables the valid ids are 1 to 3; these lie outside at either end.
    for (DISPID bad : {0, -1, 4})
        EXPECT_EQ(Dispatch()->Invoke(bad, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                     nullptr, nullptr),
                  E_FAIL)
            << bad;

    VARIANT value = VariableTestValue(VT_I4);
    value.lVal = 42;
    // A property put carries one argument, named DISPID_PROPERTYPUT; the integer 42 reaches the
    // string variable as the text "42".
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put = {&value, &named, 1, 1};
    EXPECT_EQ(
        Dispatch()->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
        S_OK);
    EXPECT_STREQ(pText->GetValue(nullptr).GetString(), "42");
    VARIANT date = VariableTestValue(VT_DATE);
    DISPPARAMS refused = {&date, &named, 1, 1};
    // A value of a type the variable refuses still returns S_OK; the unchanged text is what shows
    // that nothing was stored.
    EXPECT_EQ(Dispatch()->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &refused, nullptr, nullptr,
                                 nullptr),
              S_OK);
    EXPECT_STREQ(pText->GetValue(nullptr).GetString(), "42");
    EXPECT_EQ(
        Dispatch()->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr, nullptr),
        DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Dispatch()->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);

    // Removing a variable moves the ones after it up.
    m_pList->GetVar("Counter")->Delete();
    // Now "counter" is first and Title second, so an id found before a removal may not hold after
    // it.
    names[0] = const_cast<LPOLESTR>(u"Title");
    ASSERT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 2);
}

TEST_F(VariableTest, TheListRecordRoundTripsWithItsInitialValues)
{
    Add<CIntVariable>("A")->SetInitValue(-5);
    Add<CFloatVariable>("F")->SetInitValue(2.5);
    Add<CStringVariable>("S")->SetInitValue("text");
    Add<CBoolVariable>("B")->SetInitValue(1);
    auto* pObject = Add<CObjectVariable>("O");
    // The variable is given an object for the record alone; the loaded copy below reads null, so
    // the reference is not restored.
    pObject->SetObject(static_cast<IDispatch*>(m_pList));
    std::vector<BYTE> block = Record(m_pList);
    // The body after the record's header: the integer first, the terminator last.
    const std::vector<BYTE> intBody = {1, 0, 1, 0, 'A', 0xFB, 0xFF, 0xFF, 0xFF};
    // The search makes the test independent of the header's length. The bytes are kind 1 and name
    // length 1, two bytes each with the low one first, then the letter A and -5 as FB FF FF FF.
    const auto at = std::search(block.begin(), block.end(), intBody.begin(), intBody.end());
    ASSERT_NE(at, block.end());
    // The last two bytes are a kind code of 0, which is none of the kinds 1 to 5 checked below,
    // and end the list.
    EXPECT_EQ(block[block.size() - 2], 0);
    EXPECT_EQ(block[block.size() - 1], 0);
    pObject->SetObject(nullptr);

    auto* pCopy = m_pom.CreateTypedObject<CVarList>("VarList", CPOM::CreateObjectId());
    ASSERT_GT(Load(pCopy, block), 0);
    const std::vector<std::pair<const char*, unsigned short>> kinds = {
        {"A", 1}, {"F", 2}, {"S", 3}, {"B", 4}, {"O", 5}};
    for (const auto& [name, kind] : kinds) {
        CVariable* pVariable = pCopy->GetVar(name);
        ASSERT_NE(pVariable, nullptr) << name;
        EXPECT_EQ(pVariable->GetVarId(), kind);
    }
    // Loaded current values equal the initial ones at once.
    EXPECT_EQ(dynamic_cast<CIntVariable*>(pCopy->GetVar("A"))->GetValue(nullptr), -5);
    EXPECT_DOUBLE_EQ(dynamic_cast<CFloatVariable*>(pCopy->GetVar("F"))->GetValue(nullptr), 2.5);
    EXPECT_STREQ(dynamic_cast<CStringVariable*>(pCopy->GetVar("S"))->GetValue(nullptr), "text");
    EXPECT_EQ(dynamic_cast<CObjectVariable*>(pCopy->GetVar("O"))->GetObjectA(), nullptr);

    // A record of the terminator alone empties a list.
    CVarList* pEmpty = m_pom.CreateTypedObject<CVarList>("VarList", CPOM::CreateObjectId());
    // The copy still holds five variables here, so loading replaces what a list held and does not
    // add to it.
    ASSERT_GT(Load(pCopy, Record(pEmpty)), 0);
    EXPECT_EQ(pCopy->GetCount(), 0);
    pEmpty->Delete();
    pCopy->Delete();
}

TEST_F(VariableTest, ADamagedListRecordFailsAndKeepsWhatWasRead)
{
    Add<CIntVariable>("A")->SetInitValue(1);
    Add<CIntVariable>("B")->SetInitValue(2);
    const std::vector<BYTE> whole = Record(m_pList);
    auto* pCopy = m_pom.CreateTypedObject<CVarList>("VarList", CPOM::CreateObjectId());

    // An unknown kind code where the second variable begins.
    std::vector<BYTE> unknown = whole;
    // The name pins the match to the second variable. The match starts at its kind code, which is
    // then changed to 9, none of the codes 1 to 5.
    const std::vector<BYTE> second = {1, 0, 1, 0, 'B'};
    auto at = std::search(unknown.begin(), unknown.end(), second.begin(), second.end());
    ASSERT_NE(at, unknown.end());
    *at = 9;
    // The load fails, but A, read before the damage, stays: a caller must expect a partly filled
    // list after a failure, not an empty one.
    EXPECT_EQ(Load(pCopy, unknown), 0);
    EXPECT_NE(pCopy->GetVar("A"), nullptr);
    EXPECT_EQ(pCopy->GetVar("B"), nullptr);
    pCopy->Delete();
}

TEST_F(VariableTest, StoredObjectsKeepNamesAndInitialValues)
{
    auto* pInt = Add<CIntVariable>("Counter");
    pInt->SetInitValue(5);
    auto* pText = Add<CStringVariable>("Title");
    pText->SetInitValue("Hi");
    CBinStorageManager manager(&m_pom);
    CStorage* pIntStorage = manager.CreateStorage(pInt);
    ASSERT_TRUE(pInt->Save(pIntStorage, false));
    CStorage* pTextStorage = manager.CreateStorage(pText);
    ASSERT_TRUE(pText->Save(pTextStorage, false));

    auto* pIntCopy = m_pom.CreateTypedObject<CIntVariable>("IntVar", CPOM::CreateObjectId());
    ASSERT_TRUE(pIntCopy->Load(pIntStorage));
    EXPECT_STREQ(pIntCopy->GetName().GetString(), "Counter");
    EXPECT_EQ(pIntCopy->GetInitValue(), 5);
    // Loading from storage sets the initial value alone, unlike the list record, and Init carries
    // it over to the current one.
    EXPECT_EQ(pIntCopy->GetValue(nullptr), 0); // until Init
    pIntCopy->Init();
    EXPECT_EQ(pIntCopy->GetValue(nullptr), 5);
    auto* pTextCopy = m_pom.CreateTypedObject<CStringVariable>("StringVar", CPOM::CreateObjectId());
    ASSERT_TRUE(pTextCopy->Load(pTextStorage));
    EXPECT_STREQ(pTextCopy->GetInitValue().GetString(), "Hi");
    pIntCopy->Delete();
    pTextCopy->Delete();
}

} // namespace
