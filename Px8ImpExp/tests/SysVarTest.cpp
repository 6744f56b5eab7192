// System variables over a fake of the machine, the clock and the user.

#include "PresentationFixture.h"

#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/SysVarList.h>
#include <Px8ImpExp/SysVarProvider.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Answers the provider's questions with fixed values, so that expected results can be written out
// as literals. The colour depth, time, date pattern, processor and millisecond clock are read from
// public fields at the moment of the call, which lets a test change one between two reads of a
// variable.
class SysVarTestProvider : public CSysVarProvider
{
public:
    SIZE GetScreenSize() override { return {1024, 768}; }
    void GetDisplayDepth(int& nPlanes, int& nBitsPerPixel) override
    {
        nPlanes = 1;
        nBitsPerPixel = m_nBits;
    }
    POINT GetCursorPos(HWND) override { return {12, 34}; }
    SYSTEMTIME GetLocalTime() override { return m_time; }
    std::string GetShortDatePattern() override { return m_pattern; }
    DWORD GetProcessorType() override { return m_processor; }
    std::string GetOsName() override { return "Unknown"; }
    std::string GetWindowsDir() override { return "C:\\Windows"; }
    std::string GetSystemDir() override { return "C:\\Windows\\system32\\"; }
    std::string GetProgramPath() override { return "/opt/player/player"; }
    std::string GetDesktopDir() override { return "C:\\Users\\ann\\Desktop"; }
    std::string GetTempDir() override { return "C:\\Temp"; }
    std::string GetUserName() override { return "ann"; }
    std::string GetComputerName() override { return "box"; }
    DWORD GetTime() override { return m_ms; }

    int m_nBits = 32;
    // SYSTEMTIME puts the day of the week third, before the day of the month: this is Thursday
    // (4), 10 December 2026, 9:05:03.
    SYSTEMTIME m_time = {2026, 12, 4, 10, 9, 5, 3, 0};
    std::string m_pattern = "dd-MM-yy";
    DWORD m_processor = 8664;
    DWORD m_ms = 1000;
};

// Installs the fake as the process-wide provider and builds one variable list in the POM of the
// fixture's document. Text and Number then look a variable up by name and read it, optionally in
// the context of a page.
class SysVarTest : public px8test::PresentationTest
{
protected:
    SysVarTest()
    {
        CSysVarProvider::Set(&m_provider);
        InitializeFactory(m_factory);
        MakeTree();
        m_pList = m_pDocument->GetPOM()->CreateTypedObject<CSysVarList>("SysVarList",
                                                                        CPOM::CreateObjectId());
    }
    ~SysVarTest() override
    {
        // The list is deleted here, in the destructor body, while the provider member and the base
        // fixture still exist. The pointer stays null if the constructor could not create the
        // list.
        if (m_pList)
            m_pList->Delete();
        // The static provider pointer must be cleared before m_provider is destroyed with the
        // fixture, or it would dangle into the next test.
        CSysVarProvider::Set(nullptr);
    }
    std::string Text(const char* pszName, CPageElement* pContext = nullptr)
    {
        // The cast checks the variable's type as well as its presence: reading a number variable
        // through Text gives null here, which fails the expectation and returns an empty string
        // instead of crashing.
        auto* pVariable = dynamic_cast<CVarTemplate<CStringEx>*>(m_pList->GetVar(pszName));
        EXPECT_NE(pVariable, nullptr) << pszName;
        return pVariable ? pVariable->GetValue(pContext).GetString() : "";
    }
    long Number(const char* pszName, CPageElement* pContext = nullptr)
    {
        auto* pVariable = dynamic_cast<CVarTemplate<long>*>(m_pList->GetVar(pszName));
        EXPECT_NE(pVariable, nullptr) << pszName;
        // No test expects -99, so a failed lookup cannot pass for a real value such as 0.
        return pVariable ? pVariable->GetValue(pContext) : -99;
    }

    SysVarTestProvider m_provider;
    CSysVarList* m_pList = nullptr;
};

TEST_F(SysVarTest, TheThirtyVariablesInTheirOrder)
{
    std::string names;
    // A space follows the last name too, hence the one that ends the expected string. The order is
    // by character code with case counted: "@TimeSec" comes before "@Timer" because 'S' sorts
    // below 'r'.
    for (CPersistentListElement* p = m_pList->GetHead(); p; p = p->GetNextElement())
        names += std::string(dynamic_cast<CVariable*>(p)->GetName().GetString()) + " ";
    EXPECT_EQ(names, "@ColorBits @Colors @ComputerName @Cpu @CursorXpos @CursorYpos @Date "
                     "@DateDay @DateMonth @DateYear @DesktopDir @DocDir @Key @OS @PageCount "
                     "@PageName @PageNum @PageRange @ProgramDir @ScreenXsize @ScreenYsize "
                     "@SystemDir @TempDir @Time @TimeHour @TimeMin @TimeSec @Timer @UserName "
                     "@WindowsDir ");
}

TEST_F(SysVarTest, ValuesComeFromTheMachineAndTheClock)
{
    // Processor type 8664 is reported as 586, while the 486 set further down comes back unchanged.
    const std::pair<const char*, long> numbers[] = {
        {"@ScreenXsize", 1024}, {"@ScreenYsize", 768}, {"@ColorBits", 32}, {"@Colors", 1},
        {"@Cpu", 586},          {"@TimeHour", 9},      {"@TimeMin", 5},    {"@TimeSec", 3},
        {"@DateYear", 2026},    {"@DateMonth", 12},    {"@DateDay", 10}};
    for (const auto& [name, value] : numbers)
        EXPECT_EQ(Number(name), value) << name;
    // Hours have no leading zero but minutes and seconds do. The Windows, system and temp folders
    // end in exactly one backslash, added when the provider gave none; the desktop folder is
    // passed on as it is. The program folder is the program's path cut after its last slash.
    const std::pair<const char*, const char*> texts[] = {{"@Time", "9:05:03"},
                                                         {"@Date", "10-12-2026"},
                                                         {"@OS", "Unknown"},
                                                         {"@WindowsDir", "C:\\Windows\\"},
                                                         {"@SystemDir", "C:\\Windows\\system32\\"},
                                                         {"@ProgramDir", "/opt/player/"},
                                                         {"@DesktopDir", "C:\\Users\\ann\\Desktop"},
                                                         {"@TempDir", "C:\\Temp\\"},
                                                         {"@UserName", "ann"},
                                                         {"@ComputerName", "box"}};
    for (const auto& [name, value] : texts)
        EXPECT_EQ(Text(name), value) << name;

    // The same variables are read again after the fake has changed, which proves that values are
    // computed on reading and not kept from the first time. One plane of 16 bits gives 2 to the
    // power 16, or 65536 colours.
    m_provider.m_nBits = 16;
    m_provider.m_processor = 486;
    m_provider.m_time.wHour = 23;
    m_provider.m_time.wMinute = 59;
    m_provider.m_time.wSecond = 59;
    EXPECT_EQ(Number("@Colors"), 65536);
    EXPECT_EQ(Number("@ColorBits"), 16);
    EXPECT_EQ(Number("@Cpu"), 486);
    EXPECT_EQ(Text("@Time"), "23:59:59");
}

TEST_F(SysVarTest, DatesFollowTheUsersPattern)
{
    // The pattern decides the order of the parts and their separators, but the year is written
    // with four digits even for "yy". A doubled dash shrinks to one, a long pattern may repeat its
    // parts, and an empty pattern gives an empty date.
    const std::pair<const char*, const char*> cases[] = {
        {"dd-MM-yy", "10-12-2026"},
        {"M/d/yyyy", "12/10/2026"},
        {"d.M.yy", "10.12.2026"},
        {"yy/MM/dd", "2026/12/10"},
        {"d -- M", "10 - 12"},
        {"dd.MM.yyyy.dd.MM.yyyy.dd", "10.12.2026.10.12.2026.10"},
        {"", ""}};
    for (const auto& [pattern, text] : cases) {
        m_provider.m_pattern = pattern;
        EXPECT_EQ(Text("@Date"), text) << pattern;
    }
}

TEST_F(SysVarTest, TheTimerCountsWholeSecondsFromItsReset)
{
    // The clock is set before Reset, so that 5000 ms becomes the starting point. At 7500 ms 2500
    // ms have passed, which is cut down to 2 seconds, not rounded up.
    m_provider.m_ms = 5000;
    CSysVarList::Reset();
    EXPECT_EQ(Number("@Timer"), 0);
    m_provider.m_ms = 7500;
    EXPECT_EQ(Number("@Timer"), 2);
}

TEST_F(SysVarTest, PageVariablesNeedAPageShownInAView)
{
    // Without a context page the numbers fall back to 0 and the texts to empty, even the cursor
    // position, although the fake could supply one.
    for (const char* name : {"@PageNum", "@PageRange", "@PageCount", "@CursorXpos"})
        EXPECT_EQ(Number(name), 0) << name;
    EXPECT_EQ(Text("@PageName"), "");
    EXPECT_EQ(Text("@DocDir"), "");
    EXPECT_EQ(Text("@Key"), "");

    px8test::CPageTreeTestView view(m_pDocument);
    CPage* pPage = Pages().LoadPage(Id("B2"));
    ASSERT_NE(pPage, nullptr);
    // Shown nowhere: only what the document knows.
    EXPECT_EQ(Number("@PageCount", pPage), 5);
    EXPECT_EQ(Number("@PageNum", pPage), 0);
    // The page number stays 0 until the page has been prepared for the view and shown in it; the
    // page count above needed neither.
    pPage->PreparePage(&view);
    view.Show(pPage);
    EXPECT_EQ(Number("@PageNum", pPage), 2);
    EXPECT_EQ(Number("@PageRange", pPage), 2);
    EXPECT_EQ(Text("@PageName", pPage), "B2");
    EXPECT_EQ(Number("@CursorXpos", pPage), 12);
    EXPECT_EQ(Number("@CursorYpos", pPage), 34);
    EXPECT_EQ(Text("@DocDir", pPage), "\\"); // this library knows no document path
    // The page is taken out of the view before its reference is released, the reverse of loading
    // and preparing it.
    pPage->UnPreparePage(&view);
    Pages().ReleasePage(pPage);

    CPage* pTop = Pages().LoadPage(Id("C"));
    pTop->PreparePage(&view);
    view.Show(pTop);
    EXPECT_EQ(Number("@PageNum", pTop), 3);
    EXPECT_EQ(Number("@PageRange", pTop), 3);
    pTop->UnPreparePage(&view);
    Pages().ReleasePage(pTop);
}

TEST_F(SysVarTest, ScriptsReadComputedValuesAndCannotSetThem)
{
    IDispatch* pDispatch = static_cast<IDispatch*>(m_pList);
    // The lower-case spelling must find "@TimeHour", so names are matched without regard to case.
    // The const_cast is needed because GetIDsOfNames takes pointers to non-const characters.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"@timehour")};
    DISPID id = 0;
    ASSERT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none = {};
    VARIANT result;
    ASSERT_EQ(
        pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 9);
    names[0] = const_cast<LPOLESTR>(u"@Time");
    ASSERT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    ASSERT_EQ(
        pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"9:05:03");
    // The string result belongs to the caller, so the BSTR is freed here; the integer result
    // before it held nothing to free.
    VariantClear(&result);

    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = 5;
    // Automation expects the new value of a property put as an argument named DISPID_PROPERTYPUT,
    // hence one argument and one named argument below.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put = {&value, &named, 1, 1};
    names[0] = const_cast<LPOLESTR>(u"@ScreenXsize");
    ASSERT_EQ(pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    // The returned code is left unchecked on purpose of scope: what counts is that the width still
    // reads 1024 afterwards and not the 5 passed in.
    pDispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr);
    EXPECT_EQ(Number("@ScreenXsize"), 1024);
}

} // namespace
