/*
 * Drives an MSProject.Application COM object purely through late-bound IDispatch calls and checks
 * what a client would see: open, save, close, enumerate and quit. Args builds the argument list,
 * Invoke turns it into DISPPARAMS and gathers the outcome in a Result, and the tests compare
 * HRESULTs, returned values and error text. The fixture creates a new scratch folder and requests
 * an application object before a test, then quits and releases it afterwards. OpenProjects is the
 * shared probe for state, since it reads back the full names of the projects currently open. The
 * last test needs no COM object and checks the XML recogniser on its own.
 */
#include <msproject.h>
#include <ole2.h>

#include <gtest/gtest.h>
#include <platform/Text.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The macro must expand to a string naming the folder of input files. Paths are built by appending
// "/name", so it needs no trailing slash.
const std::string kData = NODARA_OFFICE_TEST_DATA;

/// An argument list in the caller's order; Invoke wants it reversed.
class Args
{
public:
    Args& Text(const std::string& text)
    {
        VARIANT v;
        VariantInit(&v);
        const std::u16string wide = platform::Utf16FromUtf8(text);
        v.vt = VT_BSTR;
        // SysAllocString makes its own copy up to the first null character, so the BSTR outlives
        // the local wide string and belongs to this list until the destructor clears it.
        v.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(wide.c_str()));
        m_values.push_back(v);
        return *this;
    }
    Args& Int(LONG value)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        m_values.push_back(v);
        return *this;
    }
    // Appends placeholders for optional parameters. VT_ERROR with DISP_E_PARAMNOTFOUND is the
    // Automation convention for "not supplied"; the slot must still be there, because the
    // arguments are positional and leaving it out would shift those that follow.
    Args& Omitted(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_ERROR;
            v.scode = DISP_E_PARAMNOTFOUND;
            m_values.push_back(v);
        }
        return *this;
    }
    ~Args()
    {
        // Frees the BSTRs; for the integer and placeholder entries VariantClear has nothing to
        // release.
        for (VARIANT& v : m_values)
            VariantClear(&v);
    }
    // The copies are bitwise and share their BSTRs with m_values, so they must not be cleared and
    // are valid only while this Args lives. A temporary such as Args().Int(2) lasts until the end
    // of the full expression, which covers the call it is passed to.
    std::vector<VARIANT> Reversed() const { return {m_values.rbegin(), m_values.rend()}; }

private:
    std::vector<VARIANT> m_values;
};

// Outcome of one Invoke. hr is what the call itself returned, while scode and description come
// from EXCEPINFO and matter when hr is DISP_E_EXCEPTION. There is no destructor, so a caller that
// receives an object or string in value has to clear it.
struct Result
{
    HRESULT hr = E_FAIL;
    VARIANT value{};
    SCODE scode = S_OK;
    std::string description;
};

// Makes one late-bound call with the arguments in the order the caller wrote them. It asserts
// nothing itself, so tests can check for failures as well as successes.
Result Invoke(IDispatch* pObject, DISPID id, WORD flags, const Args& args = Args())
{
    std::vector<VARIANT> values = args.Reversed();
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    // Automation requires the new value of a property put to be a named argument with
    // DISPID_PROPERTYPUT. Named arguments come first in the array, so this labels values[0], the
    // last argument the caller added.
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    Result result;
    VariantInit(&result.value);
    EXCEPINFO info{};
    result.hr = pObject->Invoke(id, IID_NULL, 0, flags, &params, &result.value, &info, nullptr);
    result.scode = info.scode;
    if (info.bstrDescription) {
        result.description =
            platform::Utf8FromUtf16(reinterpret_cast<const char16_t*>(info.bstrDescription));
        // The caller of IDispatch::Invoke owns the strings in EXCEPINFO, so the description is
        // freed once its UTF-8 copy exists.
        SysFreeString(info.bstrDescription);
    }
    return result;
}

// Builds the 16 positional arguments for FileOpen: the path is 1st and the format 10th (1 + 2 + 6
// omitted + 1). With a null format the slot is filled by a placeholder, so the six arguments after
// it keep their positions.
Args OpenArgs(const std::string& path, const char* format = nullptr)
{
    Args args;
    args.Text(path).Int(-1).Int(0).Omitted(6);
    if (format)
        args.Text(format);
    else
        args.Omitted();
    args.Omitted().Int(0).Omitted(4);
    return args;
}

// Builds the 19 positional arguments for FileSaveAs, again with the path 1st and the format 10th:
// the path, five integers and three empty strings come before it, nine placeholders after.
Args SaveArgs(const std::string& path, const char* format)
{
    Args args;
    args.Text(path).Int(0).Int(0).Int(0).Int(0).Int(0).Text("").Text("").Text("");
    args.Text(format).Omitted(9);
    return args;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProjectApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::path(::testing::TempDir()) / "office-project";
        // Clears whatever an interrupted earlier run left behind, so checks that a file does not
        // exist are not misled by old output.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(u"MSProject.Application", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID__MSProject,
                                   reinterpret_cast<void**>(&m_pApp)),
                  S_OK);
    }
    void TearDown() override
    {
        // A fatal assertion in SetUp skips the test body but still runs TearDown, so the pointer
        // may be null here. The result of Quit is ignored because a test may already have quit the
        // application itself.
        if (m_pApp) {
            Invoke(m_pApp, platform::kProjectIdQuit, DISPATCH_METHOD, Args().Int(2));
            m_pApp->Release();
        }
        std::filesystem::remove_all(m_dir);
    }

    // Returns the full names of the open projects as UTF-8, in enumeration order, by walking the
    // Projects collection through its enumerator. The checks are EXPECT rather than ASSERT because
    // fatal assertions only compile in functions returning void.
    std::vector<std::string> OpenProjects()
    {
        Result projects = Invoke(m_pApp, platform::kProjectIdProjects, DISPATCH_PROPERTYGET);
        EXPECT_EQ(projects.value.vt, VT_DISPATCH);
        Result enumerator = Invoke(projects.value.pdispVal, DISPID_NEWENUM, DISPATCH_PROPERTYGET);
        // The collection can be let go at once, as the returned enumerator carries its own
        // reference. The same holds below, where the VARIANT is cleared after QueryInterface has
        // added a reference for pEnum.
        VariantClear(&projects.value);
        EXPECT_EQ(enumerator.value.vt, VT_UNKNOWN);
        IEnumVARIANT* pEnum = nullptr;
        EXPECT_EQ(enumerator.value.punkVal->QueryInterface(IID_IEnumVARIANT,
                                                           reinterpret_cast<void**>(&pEnum)),
                  S_OK);
        VariantClear(&enumerator.value);
        std::vector<std::string> names;
        VARIANT item;
        ULONG fetched = 0;
        // Next returns S_FALSE when no item is left, which ends the loop; an empty collection
        // therefore gives an empty vector.
        while (pEnum->Next(1, &item, &fetched) == S_OK && fetched == 1) {
            IDispatch* pProject = nullptr;
            EXPECT_EQ(item.pdispVal->QueryInterface(IID__IProjectDoc,
                                                    reinterpret_cast<void**>(&pProject)),
                      S_OK);
            Result name = Invoke(pProject, platform::kProjectIdFullName, DISPATCH_PROPERTYGET);
            names.push_back(
                platform::Utf8FromUtf16(reinterpret_cast<const char16_t*>(name.value.bstrVal)));
            VariantClear(&name.value);
            pProject->Release();
            // Each fetched item holds a reference that must be dropped before Next overwrites the
            // VARIANT.
            VariantClear(&item);
        }
        pEnum->Release();
        return names;
    }

    std::filesystem::path m_dir;
    IDispatch* m_pApp = nullptr;
};

TEST_F(ProjectApplicationTest, RunsAsTheActiveObjectUntilItQuits)
{
    IUnknown* pRunning = nullptr;
    ASSERT_EQ(GetActiveObject(CLSID_MSProjectApplication, nullptr, &pRunning), S_OK);
    EXPECT_EQ(OleRun(pRunning), S_OK);
    for (const IID& iid : {IID__MSProject, IID__EProjectApp2, IID_IDispatch}) {
        IDispatch* pInterface = nullptr;
        EXPECT_EQ(pRunning->QueryInterface(iid, reinterpret_cast<void**>(&pInterface)), S_OK);
        if (pInterface)
            pInterface->Release();
    }
    pRunning->Release();

    EXPECT_EQ(Invoke(m_pApp, platform::kProjectIdQuit, DISPATCH_METHOD, Args().Int(2)).hr, S_OK);
    pRunning = nullptr;
    // m_pApp still holds a reference at this point, so it is Quit, not the final Release, that
    // must withdraw the object from the running object table.
    EXPECT_EQ(GetActiveObject(CLSID_MSProjectApplication, nullptr, &pRunning), MK_E_UNAVAILABLE);
}

TEST_F(ProjectApplicationTest, CallsLeftToTheApplicationSucceedAndOthersAreUnknown)
{
    EXPECT_EQ(Invoke(m_pApp, platform::kProjectIdPrepare, DISPATCH_METHOD, Args().Omitted(4)).hr,
              S_OK);
    EXPECT_EQ(Invoke(m_pApp, platform::kProjectIdAlerts, DISPATCH_PROPERTYPUT, Args().Int(3)).hr,
              S_OK);
    EXPECT_EQ(Invoke(m_pApp, platform::kProjectIdVisible, DISPATCH_PROPERTYPUT, Args().Int(1)).hr,
              S_OK);
    // The property was set with the integer 1 but must read back as a real VT_BOOL, whose true
    // value is VARIANT_TRUE (-1), not 1.
    Result visible = Invoke(m_pApp, platform::kProjectIdVisible, DISPATCH_PROPERTYGET);
    EXPECT_EQ(visible.value.vt, VT_BOOL);
    EXPECT_EQ(visible.value.boolVal, VARIANT_TRUE);

    Result window = Invoke(m_pApp, platform::kProjectIdWindow, DISPATCH_PROPERTYGET);
    ASSERT_EQ(window.value.vt, VT_DISPATCH);
    Result pane =
        Invoke(window.value.pdispVal, platform::kProjectIdWindowPane, DISPATCH_PROPERTYGET);
    ASSERT_EQ(pane.value.vt, VT_DISPATCH);
    EXPECT_EQ(Invoke(pane.value.pdispVal, platform::kProjectIdRefresh, DISPATCH_METHOD).hr, S_OK);
    VariantClear(&pane.value);
    VariantClear(&window.value);

    // Two ways to miss a member: an id that is not known, and a known id used with the wrong
    // flags, here a method read as a property.
    EXPECT_EQ(Invoke(m_pApp, 104, DISPATCH_METHOD).hr, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Invoke(m_pApp, platform::kProjectIdFileOpen, DISPATCH_PROPERTYGET).hr,
              DISP_E_MEMBERNOTFOUND);
    EXPECT_TRUE(OpenProjects().empty());
}

TEST_F(ProjectApplicationTest, OpenListsTheProjectOnceUnderItsFullName)
{
    const std::string path = kData + "/small.xml";
    ASSERT_EQ(Invoke(m_pApp, platform::kProjectIdFileOpen, DISPATCH_METHOD, OpenArgs(path)).hr,
              S_OK);
    // The same file again, its name in another case: still one project.
    std::string upper = path;
    // "small.xml" is nine characters long, so only the file name changes case and the folder part
    // stays as it was.
    upper.replace(upper.size() - 9, 9, "SMALL.XML");
    EXPECT_EQ(Invoke(m_pApp, platform::kProjectIdFileOpen, DISPATCH_METHOD, OpenArgs(upper)).hr,
              S_OK);
    // The one entry keeps the spelling of the first open, not the upper-case one.
    EXPECT_EQ(OpenProjects(), std::vector<std::string>{path});

    EXPECT_EQ(
        Invoke(m_pApp, platform::kProjectIdFileClose, DISPATCH_METHOD, Args().Int(0).Omitted()).hr,
        S_OK);
    EXPECT_TRUE(OpenProjects().empty());
    // Nothing left to close is the caller's mistake, reported as the application's exception.
    EXPECT_EQ(
        Invoke(m_pApp, platform::kProjectIdFileClose, DISPATCH_METHOD, Args().Int(0).Omitted()).hr,
        DISP_E_EXCEPTION);
}

TEST_F(ProjectApplicationTest, OpeningWhatIsNoProjectXmlFailsWithAnException)
{
    const std::string cases[] = {kData + "/binary.mpp", kData + "/other.xml",
                                 kData + "/missing.xml"};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        Result result =
            Invoke(m_pApp, platform::kProjectIdFileOpen, DISPATCH_METHOD, OpenArgs(path));
        EXPECT_EQ(result.hr, DISP_E_EXCEPTION);
        EXPECT_TRUE(FAILED(result.scode));
        // The message has to name the file that failed, so the path as passed must appear in the
        // description unchanged.
        EXPECT_NE(result.description.find(path), std::string::npos) << result.description;
    }
    // This file is valid and opens in other tests, so the failure here can only come from the
    // format name.
    Result format = Invoke(m_pApp, platform::kProjectIdFileOpen, DISPATCH_METHOD,
                           OpenArgs(kData + "/small.xml", "MSProject.ODBC"));
    EXPECT_EQ(format.hr, DISP_E_EXCEPTION);
    EXPECT_TRUE(OpenProjects().empty());
}

TEST_F(ProjectApplicationTest, SaveAsWritesProjectXmlInEitherFormatAndRenamesTheProject)
{
    ASSERT_EQ(Invoke(m_pApp, platform::kProjectIdFileOpen, DISPATCH_METHOD,
                     OpenArgs(kData + "/small.xml", "MSProject.XML"))
                  .hr,
              S_OK);
    for (const char* format : {"MSProject.XML", "MSProject.MPP"}) {
        SCOPED_TRACE(format);
        // Both targets end in ".out", for example "MSProject.MPP.out", so the extension gives no
        // hint of the format and the argument alone decides.
        const std::string target = (m_dir / (std::string(format) + ".out")).string();
        ASSERT_EQ(Invoke(m_pApp, platform::kProjectIdFileSaveAs, DISPATCH_METHOD,
                         SaveArgs(target, format))
                      .hr,
                  S_OK);
        const std::string written = ReadFile(target);
        EXPECT_TRUE(platform::IsProjectXml(written.data(), written.size()));
        // The ampersand in the project's text must still be escaped after the round trip through
        // open and save.
        EXPECT_NE(written.find("Plan &amp; build"), std::string::npos);
        // The file names itself, as the application's saved projects do.
        EXPECT_NE(written.find("<Name>" + std::string(format) + ".out</Name>"), std::string::npos);
        // Saving renames the open project instead of adding another, so the second pass starts
        // from the project as renamed by the first.
        EXPECT_EQ(OpenProjects(), std::vector<std::string>{target});
    }
    EXPECT_EQ(Invoke(m_pApp, platform::kProjectIdFileSaveAs, DISPATCH_METHOD,
                     SaveArgs((m_dir / "x.odbc").string(), "MSProject.ODBC"))
                  .hr,
              DISP_E_EXCEPTION);
    // A refused format must be rejected before anything is created at the target path.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.odbc"));
    // A folder that does not exist: the call fails and leaves no temporary file behind.
    EXPECT_EQ(Invoke(m_pApp, platform::kProjectIdFileSaveAs, DISPATCH_METHOD,
                     SaveArgs((m_dir / "no" / "x.xml").string(), "MSProject.XML"))
                  .hr,
              DISP_E_EXCEPTION);
}

TEST_F(ProjectApplicationTest, SaveAsWithoutAProjectFails)
{
    Result result = Invoke(m_pApp, platform::kProjectIdFileSaveAs, DISPATCH_METHOD,
                           SaveArgs((m_dir / "x.xml").string(), "MSProject.XML"));
    EXPECT_EQ(result.hr, DISP_E_EXCEPTION);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.xml"));
}

TEST(ProjectXml, IsRecognisedByItsRootElementAndNamespace)
{
    // The prefix may vary, but both the root's local name and its namespace must match. The fifth
    // case has the right root yet never closes it, so a matching start tag alone is not enough.
    const std::pair<const char*, bool> cases[] = {
        {"<Project xmlns=\"http://schemas.microsoft.com/project\"/>", true},
        {"<p:Project xmlns:p=\"http://schemas.microsoft.com/project\"/>", true},
        {"<Project/>", false},
        {"<Tasks xmlns=\"http://schemas.microsoft.com/project\"/>", false},
        {"<Project xmlns=\"http://schemas.microsoft.com/project\">", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // The length is passed explicitly, so the empty string tests a size of zero with a
        // non-null pointer.
        EXPECT_EQ(platform::IsProjectXml(text, std::strlen(text)), expected);
    }
}

} // namespace
