// Scripts of documents and pages: files read plain and packed, run with the presentation's
// objects, and called by name.

#include "PresentationFixture.h"

#include <Px8ImpExp/Cript.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/Script.h>
#include <Px8ImpExp/ScriptPravexObject.h>
#include <Px8ImpExp/ScriptSite.h>
#include <Px8ImpExp/Scripts.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/VarList.h>

#include <winreg.h>
#include <zlib.h>

#include <gtest/gtest.h>
#include <platform/scripting.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The packed form: the text's length, then the compressed text, scrambled.
std::vector<BYTE> ScriptHostingPacked(const std::string& text)
{
    // compressBound gives the largest size the data may need. compress then writes the real size
    // back into the same variable, and the buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<BYTE> packed(size);
    EXPECT_EQ(compress(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uLong>(text.size())),
              Z_OK);
    packed.resize(size);
    // Cript continues from a state that ResetCript sets, so every file has to start from the same
    // seed to be readable on its own.
    ResetCript(PX8_CRIPT_SEED);
    Cript(packed.data(), static_cast<int>(packed.size()));
    // The length is that of the text before compression. It goes in front as four bytes in the
    // machine's byte order and is not scrambled. A text of 23 characters gives the value 23,
    // whatever size the compressed data has.
    const auto length = static_cast<uint32_t>(text.size());
    std::vector<BYTE> file(reinterpret_cast<const BYTE*>(&length),
                           reinterpret_cast<const BYTE*>(&length) + 4);
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

// Provides a document with one loaded page, two boxes and two document variables. The scripts
// report through those variables: numbers into Counter, text into Label.
class ScriptHostingTest : public px8test::PresentationTest
{
protected:
    ScriptHostingTest()
    {
        InitializeFactory(m_factory);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("scripts.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pPage->CreateObject("TestBox", "Box1", nullptr);
        // With no predecessor given, a new object goes to the front, so the list reads Box2, Box1.
        // The enumeration test expects that order.
        m_pPage->CreateObject("TestBox", "Box2", nullptr);
        m_pCounter = AddVariable<CIntVariable>("Counter");
        // A run starts from this initial value, so 5 also stands for "no script has changed it".
        m_pCounter->SetInitValue(5);
        m_pLabel = AddVariable<CStringVariable>("Label");
    }
    ~ScriptHostingTest() override
    {
        // The scripts were set up with the page, so they go before the page is released.
        if (m_pPageScripts)
            m_pPageScripts->Delete();
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // Creates the variable under its type's own name with a fresh object id, and names it before
    // adding it to the document's list, where scripts find it as a member of Px8DocVariables.
    template <class T> T* AddVariable(const char* pszName)
    {
        auto* p =
            m_pDocument->GetPOM()->CreateTypedObject<T>(T::_GetType(), CPOM::CreateObjectId());
        p->SetName(pszName);
        m_pDocument->GetVarList()->AddLast(p);
        return p;
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder.Path(name);
        // Binary mode keeps line ends and zero bytes exactly as given. The temporary stream closes
        // at the end of the statement, so the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Write(const std::string& name, const std::vector<BYTE>& bytes)
    {
        const std::string path = m_folder.Path(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Creates the script list on first use and returns the same one afterwards. Entries therefore
    // stay between calls within a test and must be removed when a later step needs an empty list.
    CScripts* PageScripts()
    {
        if (!m_pPageScripts) {
            m_pPageScripts = m_pDocument->GetPOM()->CreateTypedObject<CScripts>("Scripts");
            m_pPageScripts->Initialize(m_pDocument, m_pPage);
        }
        return m_pPageScripts;
    }
    static VARIANT Int(int value)
    {
        VARIANT v;
        V_VT(&v) = VT_I4;
        V_I4(&v) = value;
        return v;
    }

    CPage* m_pPage = nullptr;
    CIntVariable* m_pCounter = nullptr;
    CStringVariable* m_pLabel = nullptr;
    CScripts* m_pPageScripts = nullptr;
};

TEST_F(ScriptHostingTest, TheDocumentsScriptRunsAndItsFunctionsAreCalledByName)
{
    VARIANT result;
    VariantInit(&result);
    // With no script running the answer is DISP_E_MEMBERNOTFOUND. Once one runs, a function it
    // lacks gives DISP_E_UNKNOWNNAME instead, so the two cases can be told apart.
    EXPECT_EQ(m_pDocument->InvokeScript("add", nullptr, &result), DISP_E_MEMBERNOTFOUND);
    CScripts* pScripts = m_pDocument->GetScripts();
    ASSERT_NE(pScripts, nullptr);
    EXPECT_EQ(pScripts->InvokeScript("add", nullptr, &result), DISP_E_MEMBERNOTFOUND);

    // Two files joined into one script, the language named on the first line of the last.
    pScripts->InsertAt(0, Write("first.js", "var offset = 100;\n").c_str());
    // The function uses offset from the first file, so it works only if both files end up in one
    // script.
    pScripts->InsertAt(1, Write("second.js", "JavaScript\r\n"
                                             "function add(a, b) {\n"
                                             "    Px8DocVariables.Counter += a;\n"
                                             "    return a * b + offset;\n"
                                             "}\n"
                                             "Px8DocVariables.Counter = Px8DocVariables.Counter"
                                             " + 1;\n")
                              .c_str());
    m_pCounter->SetValue(77); // the run starts from the initial values
    m_pDocument->Run(nullptr);
    // The 77 set before the run is discarded: the counter goes back to 5 and the script adds 1.
    EXPECT_EQ(m_pCounter->GetValue(nullptr), 6);

    // Arguments are passed in reverse, so a is 3 and b is 4. The result is 3 * 4 + 100 = 112, and
    // the counter grows by a from 6 to 9. Swapped arguments would give the same product, but the
    // counter would be 10.
    VARIANT args[] = {Int(4), Int(3)}; // last first
    DISPPARAMS params = {args, nullptr, 2, 0};
    ASSERT_EQ(m_pDocument->InvokeScript("add", &params, &result), S_OK);
    EXPECT_EQ(V_VT(&result), VT_I4);
    EXPECT_EQ(V_I4(&result), 112);
    EXPECT_EQ(m_pCounter->GetValue(nullptr), 9);
    // The count of running calls must be back at 0 once the call has returned.
    EXPECT_EQ(pScripts->GetCallsInProgress(), 0);
    EXPECT_EQ(m_pDocument->InvokeScript("nothing", nullptr, &result), DISP_E_UNKNOWNNAME);

    pScripts->Stop();
    EXPECT_EQ(m_pDocument->InvokeScript("add", &params, &result), DISP_E_MEMBERNOTFOUND);
}

TEST_F(ScriptHostingTest, APagesScriptSeesThePagesObjectsAndTheDocumentsScript)
{
    m_pDocument->GetScripts()->InsertAt(
        0, Write("doc.js", "JavaScript\nfunction twice(n) { return 2 * n; }\n").c_str());
    // The document's script has to be running before the page's script, which calls into it
    // through DocScript.
    m_pDocument->Run(nullptr);

    // Named without its extension, the packed file is found.
    Write("page.p8cs", ScriptHostingPacked("JavaScript\r\n"
                                           "var names = '';\n"
                                           "for (var e = new Enumerator(Px8Objects); !e.atEnd();"
                                           " e.moveNext())\n"
                                           "    names += e.item().Name + ';';\n"
                                           "Px8DocVariables.Label = names;\n"
                                           "Px8DocVariables.Counter = DocScript.twice(21);\n"));
    CScripts* pScripts = PageScripts();
    // The entry has no extension while the file on disk is page.p8cs, so the lookup has to supply
    // it and then unpack the file.
    pScripts->InsertAt(0, m_folder.Path("page").c_str());
    ASSERT_TRUE(pScripts->Run(nullptr));
    EXPECT_STREQ(m_pLabel->GetValue(nullptr).c_str(), "Box2;Box1;"); // the list's order
    // The value is 2 * 21, computed by the document's function and stored by the page's script.
    EXPECT_EQ(m_pCounter->GetValue(nullptr), 42);
}

TEST_F(ScriptHostingTest, ALanguageNoEngineRunsIsRefusedAndNothingElseBreaks)
{
    struct Case
    {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"Px8DocVariables.Counter = 1;\n", "no language line: the default one"},
        {"NoSuchLanguage\nPx8DocVariables.Counter = 1;\n", "a line that names no language"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CScripts* pScripts = PageScripts();
        pScripts->InsertAt(0, Write("refused.js", c.text).c_str());
        EXPECT_FALSE(pScripts->Run(nullptr));
        // Both texts would set the counter to 1 if they ran, so 5 shows that nothing was executed.
        EXPECT_EQ(m_pCounter->GetValue(nullptr), 5);
        VARIANT result;
        EXPECT_EQ(pScripts->InvokeScript("anything", nullptr, &result), DISP_E_MEMBERNOTFOUND);
        // PageScripts returns the same list in every round. Without this the next case would run
        // both entries, and the empty run after the loop would not be empty.
        pScripts->DeleteAt(0);
    }
    // Nothing to run is no failure; nothing readable is.
    EXPECT_TRUE(PageScripts()->Run(nullptr));
    PageScripts()->InsertAt(0, m_folder.Path("missing").c_str());
    EXPECT_FALSE(PageScripts()->Run(nullptr));
}

TEST_F(ScriptHostingTest, PackedFilesAreReadOnlyWhenTheyInflateToTheirStatedLength)
{
    const std::string text = "JavaScript\r\nvar x = 1;\n";
    const std::vector<BYTE> good = ScriptHostingPacked(text);
    // Replaces only the four length bytes in a copy, so the compressed data stays valid and the
    // stated length is all that is wrong.
    auto withLength = [&](uint32_t length) {
        std::vector<BYTE> bytes = good;
        std::memcpy(bytes.data(), &length, 4);
        return bytes;
    };
    std::vector<BYTE> damaged = good;
    // The middle of the file lies past the four length bytes, within the compressed data. An
    // exclusive or with a non-zero value is certain to change the byte.
    damaged[damaged.size() / 2] ^= 0x5A;
    struct Case
    {
        const char* why;
        std::vector<BYTE> bytes;
        bool bRead;
    };
    // The text has 23 characters, so the rows state 24 and 22. One character either way is enough
    // for a refusal, as is a length near 4 GB. A file with the length alone or with nothing in it
    // is refused too, whereas an empty plain file is accepted further down.
    const Case cases[] = {
        {"as written", good, true},
        {"four bytes", std::vector<BYTE>(good.begin(), good.begin() + 4), false},
        {"empty", {}, false},
        {"a length longer than the text", withLength(static_cast<uint32_t>(text.size() + 1)),
         false},
        {"a length shorter than the text", withLength(static_cast<uint32_t>(text.size() - 1)),
         false},
        {"an absurd length", withLength(0xFFFFFFF0u), false},
        {"damaged data", damaged, false},
    };
    CScripts* pScripts = PageScripts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GUID id = GUID_NULL;
        // The extension is in capitals here and in small letters in the page test, and the packed
        // form must be recognised in both.
        std::unique_ptr<char[]> read = pScripts->ReadScript(Write("x.P8CS", c.bytes).c_str(), id);
        ASSERT_EQ(read != nullptr, c.bRead);
        if (read)
            EXPECT_STREQ(read.get(), "var x = 1;\n"); // the language line is not part of it
    }
    // Any other file is plain text, kept whole when its first line names no language.
    GUID id = GUID_NULL;
    // The explicit length of 17 is needed to get the zero byte and "after" into the file; a plain
    // literal would end at the zero. As a C string the text read back ends after "world".
    std::unique_ptr<char[]> plain = pScripts->ReadScript(
        Write("plain.txt", std::string("Hello\nworld\0after", 17)).c_str(), id);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain.get(), "Hello\nworld");
    // An empty file gives an empty string, while null is kept for a file that cannot be read, as
    // in the last check.
    std::unique_ptr<char[]> empty = pScripts->ReadScript(Write("empty.js", "").c_str(), id);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty.get(), "");
    EXPECT_EQ(pScripts->ReadScript(m_folder.Path("none.js").c_str(), id), nullptr);
}

TEST_F(ScriptHostingTest, TheRecordFormKeepsTheDocumentsScriptNames)
{
    // A document of pages alone: the test's boxes have no record of their own.
    Pages().ReleasePage(m_pPage);
    // The page belongs to the document that is about to be replaced. With the pointer cleared, the
    // destructor does not release it a second time.
    m_pPage = nullptr;
    MakeDocument();
    ASSERT_EQ(m_pDocument->NewDocument(m_folder.Path("saved.px8").c_str(), "Page"), 1);
    CScripts* pScripts = m_pDocument->GetScripts();
    pScripts->InsertAt(0, Write("a.js", "JavaScript\nvar a;\n").c_str());
    // This file is never written. Saving and opening keep the names as given and do not need the
    // files to exist.
    pScripts->InsertAt(1, "b.js");
    const std::string path = m_folder.Path("record.px8");
    ASSERT_EQ(m_pDocument->SaveM7(path.c_str()), 1);

    MakeDocument();
    // A fresh document is made before opening, so the names found in it can only have come from
    // the record.
    ASSERT_EQ(m_pDocument->NewDocument(m_folder.Path("opened.px8").c_str(), nullptr), 1);
    ASSERT_EQ(m_pDocument->OpenM7(path.c_str(), 0, nullptr), 1);
    // PeekScripts returns null when the document has no scripts, which is the expected answer at
    // the end of this test.
    CScripts* pRead = m_pDocument->PeekScripts();
    ASSERT_NE(pRead, nullptr);
    ASSERT_EQ(pRead->GetSize(), 2);
    EXPECT_EQ(std::string(pRead->GetAt(0)), m_folder.Path("a.js"));
    EXPECT_STREQ(pRead->GetAt(1), "b.js");

    // A document without scripts writes none and reads none back.
    MakeDocument();
    ASSERT_EQ(m_pDocument->NewDocument(m_folder.Path("plain.px8").c_str(), "Page"), 1);
    // Overwrites the record with the two names, so a leftover of the first half would show up in
    // the check for null.
    ASSERT_EQ(m_pDocument->SaveM7(path.c_str()), 1);
    MakeDocument();
    ASSERT_EQ(m_pDocument->NewDocument(m_folder.Path("opened2.px8").c_str(), nullptr), 1);
    ASSERT_EQ(m_pDocument->OpenM7(path.c_str(), 0, nullptr), 1);
    EXPECT_EQ(m_pDocument->PeekScripts(), nullptr);
}

TEST_F(ScriptHostingTest, APagesScriptsAreKeptInBothFormsAndRunWhenThePageIsPrepared)
{
    // A page without the test's boxes, which have no record of their own.
    Pages().ReleasePage(m_pPage);
    AddPage("Plain");
    m_pPage = Pages().LoadPage(Id("Plain"));
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(m_pPage->InvokeScript("bump", nullptr, &result), DISP_E_MEMBERNOTFOUND);
    // With false the page only reports an existing list, here none; with true, as below, it makes
    // one.
    EXPECT_EQ(m_pPage->GetScripts(false), nullptr);
    const std::string path =
        Write("page.js", "JavaScript\n"
                         "Px8PageVariables.Local = 7;\n"
                         "function bump() { return ++Px8PageVariables.Local; }\n");
    CScripts* pScripts = m_pPage->GetScripts(true);
    ASSERT_NE(pScripts, nullptr);
    pScripts->InsertAt(0, path.c_str());
    auto* pLocal = m_pDocument->GetPOM()->CreateTypedObject<CIntVariable>(CIntVariable::_GetType(),
                                                                          CPOM::CreateObjectId());
    pLocal->SetName("Local");
    m_pPage->GetVarList(TRUE)->AddLast(pLocal);

    // The page's record holds the names; a page read from it has them.
    CJOutStream stream;
    ASSERT_TRUE(stream.SaveObject(m_pPage));
    // The bytes are copied out of the stream, and the input stream then reads from this vector,
    // which must stay alive while the copy is loaded.
    std::vector<BYTE> record(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    CPage* pCopy = m_pDocument->GetPOM()->CreateTypedObject<CPage>("Page");
    CJInStream in(record.data(), static_cast<DWORD>(record.size()), false);
    ASSERT_GT(in.LoadObject(pCopy), 0);
    ASSERT_NE(pCopy->GetScripts(false), nullptr);
    ASSERT_EQ(pCopy->GetScripts(false)->GetSize(), 1);
    EXPECT_EQ(std::string(pCopy->GetScripts(false)->GetAt(0)), path);
    pCopy->Delete();

    // The object store keeps them too, and preparing the page runs them.
    const GUID pageId = Id("Plain");
    // The id is taken while the first document is open, to find the page again after reopening.
    // The page is marked as changed before it is released, so that the save includes its new
    // scripts and variable.
    m_pPage->SetDirty();
    Pages().ReleasePage(m_pPage);
    ASSERT_EQ(m_pDocument->Save(), 1);
    Close();
    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(m_folder.Path("scripts.px8").c_str(), 0), 1);
    m_pPage = Pages().LoadPage(pageId);
    ASSERT_NE(m_pPage->GetScripts(false), nullptr);
    // Preparing the page runs its script, which sets Local to 7. The reopened variable was never
    // given a value by the test, so 7 proves that the stored script name was found and run.
    m_pPage->PreparePage(nullptr);
    CVariable* pRead = m_pPage->GetVarList(FALSE)->GetVar("Local");
    ASSERT_NE(pRead, nullptr);
    VARIANT value;
    VariantInit(&value);
    pRead->GetVariant(&value);
    EXPECT_EQ(V_I4(&value), 7);
    ASSERT_EQ(m_pPage->InvokeScript("bump", nullptr, &result), S_OK);
    // The function increments before it returns, so one call on 7 gives 8. After the page is
    // unprepared the script is gone and the same call finds nothing.
    EXPECT_EQ(V_I4(&result), 8);
    m_pPage->UnPreparePage(nullptr);
    EXPECT_EQ(m_pPage->InvokeScript("bump", nullptr, &result), DISP_E_MEMBERNOTFOUND);
}

/// Keeps the errors a script reports.
class CScriptHostingTestScript : public CScript
{
public:
    void OnError(const char* pszDescription, ULONG line, LONG) override
    {
        // Stores each error as line and text, for example "1: " followed by the description, so a
        // test can check both in one string.
        m_errors.push_back(std::to_string(line) + ": " + pszDescription);
    }
    std::vector<std::string> m_errors;
};

TEST(ScriptHostingScriptTest, LanguagesAreChosenByTheFirstLineAndRefusedWithAReason)
{
    struct Case
    {
        const char* text;
        size_t start;
        bool bJavaScript;
    };
    // The start is the offset of the text after the language line: 10 letters plus two line end
    // characters give 12, and with one they give 11. A name with no line end, or one not on the
    // first line, does not count, and the text then starts at 0.
    const Case cases[] = {
        {"JavaScript\r\nvar a;", 12, true},
        {"javascript\nvar a;", 11, true},
        {"JavaScript", 0, false},
        {"\nJavaScript\nvar a;", 0, false},
        {"NoSuchLanguage\nvar a;", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* pszStart = nullptr;
        const GUID id = CScript::GetScriptIdFromText(c.text, &pszStart);
        EXPECT_EQ(IsEqualGUID(id, CLSID_NodaraJavaScript), c.bJavaScript);
        EXPECT_EQ(static_cast<size_t>(pszStart - c.text), c.start);
    }
    const char* pszStart = "x";
    // A null text gives a null start and the id of the default language, which the first
    // Initialize below uses.
    GUID id = CScript::GetScriptIdFromText(nullptr, &pszStart);
    EXPECT_EQ(pszStart, nullptr);

    // The default language is not installed: its refusal says what to write instead.
    CScriptSite* pSite = CScriptSite::Create();
    CScriptHostingTestScript script;
    EXPECT_FALSE(script.Initialize(id, pSite));
    ASSERT_EQ(script.m_errors.size(), 1u);
    EXPECT_NE(script.m_errors[0].find("JavaScript"), std::string::npos) << script.m_errors[0];
    // An id with no engine behind it is refused with another message. Each refusal adds exactly
    // one error, and the same script object can still be initialised afterwards with an engine
    // that exists.
    EXPECT_FALSE(script.Initialize(GUID_NULL, pSite));
    ASSERT_EQ(script.m_errors.size(), 2u);
    EXPECT_NE(script.m_errors[1].find("No script engine"), std::string::npos);

    // A script of its own reports its errors with their lines.
    EXPECT_TRUE(script.Initialize(CLSID_NodaraJavaScript, pSite));
    EXPECT_FALSE(script.Parse("var a = 1;\nvar = ;"));
    ASSERT_EQ(script.m_errors.size(), 3u);
    // Lines are counted from 0, so the error in the second line of the text is reported as 1.
    EXPECT_EQ(script.m_errors[2].substr(0, 3), "1: ");
    script.Close();
    pSite->Release();
}

TEST(ScriptHostingPravexTest, CreateObjectFailsAtEveryMissingStep)
{
    px8test::TempFolder folder;
    const std::string notALibrary = folder.Path("plain.txt");
    std::ofstream(notALibrary) << "not a library";
    const char* const pszClass = "{7E57C0DE-0001-4000-8000-00000000C0DE}";
    // The three ids fail at successive steps. Unregistered has no entry at all, NoServer leads to
    // a class whose file does not exist, and NotALibrary leads to an existing file that cannot be
    // loaded. Each class has its own id so that their server entries do not mix.
    RegSetValueA(HKEY_CLASSES_ROOT, "Nodara.Test.NoServer\\CLSID", REG_SZ, pszClass, 0);
    RegSetValueA(HKEY_CLASSES_ROOT, "CLSID\\{7E57C0DE-0001-4000-8000-00000000C0DE}\\InprocServer32",
                 REG_SZ, folder.Path("missing.so").c_str(), 0);
    const char* const pszOther = "{7E57C0DE-0002-4000-8000-00000000C0DE}";
    RegSetValueA(HKEY_CLASSES_ROOT, "Nodara.Test.NotALibrary\\CLSID", REG_SZ, pszOther, 0);
    RegSetValueA(HKEY_CLASSES_ROOT, "CLSID\\{7E57C0DE-0002-4000-8000-00000000C0DE}\\InprocServer32",
                 REG_SZ, notALibrary.c_str(), 0);

    CScriptPravexObject* pPravex = CScriptPravexObject::Create();
    for (const char16_t* pszId :
         {u"Nodara.Test.Unregistered", u"Nodara.Test.NoServer", u"Nodara.Test.NotALibrary"}) {
        BSTR id = SysAllocString(pszId);
        // Starts non-null, so the null checked below must have been written by the failing call.
        IDispatch* pObject = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(pPravex->CreateObject(id, &pObject), E_FAIL);
        EXPECT_EQ(pObject, nullptr);
        SysFreeString(id);
    }
    // Scripts reach it by name.
    LPOLESTR name = const_cast<LPOLESTR>(u"createobject");
    DISPID dispid = 0;
    EXPECT_EQ(pPravex->GetIDsOfNames(IID_NULL, &name, 1, 0, &dispid), S_OK);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    // Called without the class name, the method is refused for its argument count, which differs
    // from the E_FAIL given for a name that leads nowhere.
    EXPECT_EQ(
        pPravex->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
        DISP_E_BADPARAMCOUNT);
    pPravex->Release();
}

} // namespace
