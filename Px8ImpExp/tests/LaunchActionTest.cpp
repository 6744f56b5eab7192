// Launch, web and mail actions: their settings in both stored forms and what preparing does.
#include "PresentationFixture.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/EmailAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/ExecAction.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/ExpressionInternal.h>
#include <Px8ImpExp/HttpAction.h>
#include <Px8ImpExp/HttpRequestAction.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/MsgBoxAction.h>
#include <Px8ImpExp/OpenDocAction.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/ShellExecuteAction.h>
#include <Vault/BinStorageManager.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr GUID kLaunchClickId = {
    0x7E57E000, 0x0003, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x03}};

// Google Test builds this fixture anew for each test, so a test starts with one page, one box and
// one event that has no actions yet. Tests add actions to that event, pass them through a record,
// through storage or through Prepare, and compare the outcome as bytes or as expression text.
class LaunchActionTest : public px8test::PresentationTest
{
protected:
    LaunchActionTest()
    {
        // The steps build on one another: the page comes from the new document, the box from the
        // page and the event from the box. The factory is set up first because objects and actions
        // are later asked for by type name.
        InitializeFactory(m_factory);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("launch.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
        m_pEvent = m_pBox->CreateEventA(kLaunchClickId);
    }
    ~LaunchActionTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // The action joins the event's list in call order, which the tests rely on when they walk the
    // list by position. A wrong type name or class gives null: the expectation records it under
    // the type name, but the null is still returned.
    template <class T> T* Add(const char* pszType)
    {
        auto* p = dynamic_cast<T*>(m_pEvent->CreateAction(pszType));
        EXPECT_NE(p, nullptr) << pszType;
        return p;
    }
    static CComBSTR Text(const char* pszText) { return CComBSTR(pszText); }
    // A null BSTR is read as empty text, so the conversion does not see a null pointer.
    static std::string Narrow(BSTR value) { return CString(CW2A(value ? value : u"")).GetString(); }
    // Leaves out the first byte of the stream buffer, which stands before the record and is not
    // part of it. Load puts such a byte back, so the result of one can go straight into the other.
    static std::vector<BYTE> Record(CJPersist* pObject)
    {
        CJOutStream stream;
        EXPECT_TRUE(stream.SaveObject(pObject));
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    // The block is taken by value because a leading 0 byte is inserted before reading, and the
    // caller's bytes must stay a bare record. The result is that of LoadObject: the tests take a
    // value above 0 as success.
    static int Load(CJPersist* pObject, std::vector<BYTE> block)
    {
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return in.LoadObject(pObject);
    }
    /// An action record of the current outer form around the kind's data.
    static std::vector<BYTE> ActionRecord(const GUID& plugId, WORD plugVersion,
                                          const std::vector<BYTE>& plugData)
    {
        // The data built here is 6 zero bytes, the 4-byte length, the 16-byte kind id, the 2-byte
        // kind version, the kind's own bytes and 3 zero bytes. With 10 bytes of kind data that
        // makes 6 + 4 + 16 + 2 + 10 + 3 = 41.
        std::vector<BYTE> data = {0, 0, 0, 0, 0, 0}; // no description, the reserved word
        // Counts the kind's own bytes and not the id and version that follow it, just as the outer
        // length leaves out its own header.
        const DWORD plugLength = static_cast<DWORD>(plugData.size());
        const auto* pLength = reinterpret_cast<const BYTE*>(&plugLength);
        data.insert(data.end(), pLength, pLength + 4);
        const auto* pId = reinterpret_cast<const BYTE*>(&plugId);
        data.insert(data.end(), pId, pId + 16);
        // The version is two bytes, low byte first. The high byte is fixed at 0, so this helper
        // can write kind versions up to 255.
        data.push_back(static_cast<BYTE>(plugVersion));
        data.push_back(0);
        data.insert(data.end(), plugData.begin(), plugData.end());
        data.insert(data.end(), {0, 0, 0}); // no name, no events
        // The outer header is 4 bytes of length, 16 of id and 2 of version. The vector starts out
        // zeroed, so setting byte 20 to 2 gives version 2 with byte 21 as its high half. For 41
        // bytes of data the whole record is 63 bytes long.
        std::vector<BYTE> record(22);
        const DWORD length = static_cast<DWORD>(data.size());
        std::memcpy(record.data(), &length, 4);
        const GUID actionId = {
            0x8959C580, 0xD5C1, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
        std::memcpy(record.data() + 4, &actionId, 16);
        record[20] = 2;
        record.insert(record.end(), data.begin(), data.end());
        return record;
    }
    /// What a kind writes, through a stream of its own.
    template <class F> static std::vector<BYTE> Bytes(F write)
    {
        // The callback writes into a stream that nothing else uses, and the leading byte is
        // dropped again, so the result can be embedded in a larger record as it is.
        CJOutStream stream;
        CJOutStreamWrapper out(&stream);
        write(out);
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    CExpression* Constant(const char* pszText)
    {
        auto* p = m_pDocument->GetPOM()->CreateTypedObject<CExpression>("Expression");
        // Takes the bare text, without quotes. Read back as an expression it has them: x.txt here
        // becomes "x.txt" in quotes from TextOf.
        p->SetConstString(pszText);
        m_expressions.push_back(p);
        return p;
    }
    static std::string TextOf(CExpression* p)
    {
        // A missing expression gives a marker of its own, so it cannot be mistaken for an
        // expression whose text is empty or for an empty string constant, which reads as two
        // quotes.
        return p ? p->GetExpressionAsString().c_str() : "<none>";
    }
    /// Every kind of this family, each with settings of its own.
    void AddEveryKind()
    {
        // The order of the calls matters: the record test expects the kinds in this sequence and
        // picks the third and fourth by position. The put_ methods for files, addresses and
        // command lines take expression text, so a constant needs quotes inside the string, while
        // SetConstString takes the plain text.
        auto* pShell = Add<CShellExecuteAction>("ShellExecuteAction");
        pShell->put_File(Text("\"readme.txt\""));
        pShell->put_Verb(Text("print"));
        pShell->put_Wait(1);
        pShell->SetDescription("shell");
        auto* pWeb = Add<CHttpAction>("WebLinkAction");
        pWeb->put_URL(Text("\"http://example.org/\""));
        pWeb->put_InNewWindow(0);
        auto* pExec = Add<CExecAction>("ExecAction");
        pExec->put_File(Text("\"tool\""));
        // A real formula with a reference to the box, so the record test can see that it is kept
        // as a formula and not turned into its value.
        pExec->put_CommandLine(Text("\"-v \" + Box.X"));
        auto* pMail = Add<CEmailAction>("EmailAction");
        // Set as text and not touched again before it is written, unlike the subject and the
        // attachment, whose expression objects are asked for here.
        pMail->put_To(Text("\"someone@example.org\""));
        pMail->GetSubjectExpression()->SetConstString("Hello");
        pMail->GetAttachmentExpression()->SetConstString("a.txt");
        auto* pRequest = Add<CHttpRequestAction>("HttpRequestAction");
        pRequest->GetUrlExpression()->SetConstString("http://example.org/q");
        pRequest->m_verb = "POST";
        pRequest->m_responseVar = "Answer";
        auto* pOpen = Add<COpenDocAction>("OpenDocAction");
        pOpen->m_file = "other.px8";
        pOpen->m_page = "Start";
        auto* pBox = Add<CMsgBoxAction>("MsgBoxAction");
        pBox->GetTitleExp()->SetConstString("Title");
        pBox->m_type = 4;
        pBox->m_result = "Pressed";
    }
    CActionList* Actions() { return m_pEvent->GetActions(false); }

    // These belong to the document made in the constructor. The test that closes and reopens the
    // document gives m_pPage a new page, which the destructor then releases, and looks up its box
    // afresh instead of using m_pBox.
    CPage* m_pPage = nullptr;
    CLayoutObject* m_pBox = nullptr;
    CPx8Event* m_pEvent = nullptr;
    std::vector<CExpression*> m_expressions;
};

// The record bytes serve as a fingerprint: they are taken from the live actions, the document goes
// through saving and reopening, and the same bytes must come out of the loaded actions.
TEST_F(LaunchActionTest, EveryKindComesBackFromTheObjectStore)
{
    AddEveryKind();
    // The records have to be taken now, because the actions themselves are not available once the
    // page is released and the document closed.
    std::vector<std::vector<BYTE>> before;
    for (CPersistentListElement* p = Actions()->GetHead(); p; p = p->GetNextElement())
        before.push_back(Record(dynamic_cast<CAction*>(p)));
    // The id is copied before closing, so the page can be found by the same id in the reopened
    // document.
    const GUID pageId = Id("Page");
    Pages().ReleasePage(m_pPage);
    ASSERT_EQ(m_pDocument->Save(), 1);
    Close();

    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(m_folder.Path("launch.px8").c_str(), 0), 1);
    m_pPage = Pages().LoadPage(pageId);
    auto* pBox = dynamic_cast<CLayoutObject*>(m_pPage->GetObjectByName("Box"));
    ASSERT_NE(pBox, nullptr);
    CActionList* pList = pBox->PeekEventList()->GetEvent(kLaunchClickId)->GetActions(false);
    ASSERT_NE(pList, nullptr);
    size_t i = 0;
    for (CPersistentListElement* p = pList->GetHead(); p; p = p->GetNextElement(), ++i) {
        // Stops before reading past the stored records if the reopened list is longer. A shorter
        // list is caught by the count check after the loop.
        ASSERT_LT(i, before.size());
        EXPECT_EQ(Record(dynamic_cast<CAction*>(p)), before[i]) << "action " << i;
    }
    EXPECT_EQ(i, before.size());
    // Comparing two records shows nothing about a value that neither of them holds, so two
    // settings are also checked by their values.
    auto* pShell = dynamic_cast<CShellExecuteAction*>(pList->GetHead());
    ASSERT_NE(pShell, nullptr);
    EXPECT_STREQ(pShell->GetVerb().c_str(), "print");
    EXPECT_EQ(TextOf(pShell->GetFileExpression()), "\"readme.txt\"");
}

TEST_F(LaunchActionTest, AFreshShellActionStoresItsDefaults)
{
    auto* pShell = Add<CShellExecuteAction>("ShellExecuteAction");
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pShell);
    ASSERT_TRUE(pShell->Save(pStorage, false));
    CString verb;
    // Starting at -1 makes a stored 0 different from a variable that was left untouched.
    LONG wait = -1, include = -1;
    ASSERT_TRUE(pStorage->Load("Verb", verb));
    EXPECT_STREQ(verb.GetString(), "open");
    ASSERT_TRUE(pStorage->Load("Wait", wait));
    EXPECT_EQ(wait, 0);
    // The key has to be spelled exactly as the action stores it.
    ASSERT_TRUE(pStorage->Load("IncluseInInstall", include));
    EXPECT_EQ(include, 0);
    // The file is stored as an object reference even though it was not set: an expression holding
    // the empty string constant, which reads as two quotes.
    auto* pFile = dynamic_cast<CExpression*>(pStorage->LoadObjectRef("File"));
    ASSERT_NE(pFile, nullptr);
    EXPECT_TRUE(pFile->IsConstString());
    EXPECT_EQ(TextOf(pFile), "\"\"");
}

TEST_F(LaunchActionTest, RecordsReadBackByKindAndPassOverTheKindsStoredWithoutAnId)
{
    AddEveryKind();
    CActionList* pCopy = m_pDocument->GetPOM()->CreateTypedObject<CActionList>("ActionList");
    pCopy->SetOwner(m_pEvent); // so that the copies find the page
    // Takes the copy out of the event's children again after the owner is set, and the test
    // deletes it itself at the end.
    m_pEvent->RemoveChild(pCopy);
    ASSERT_GT(Load(pCopy, Record(Actions())), 0);
    std::string kinds;
    for (CPersistentListElement* p = pCopy->GetHead(); p; p = p->GetNextElement())
        kinds += std::string(dynamic_cast<CPersistentObject*>(p)->GetType()) + " ";
    // Seven actions were added and six come back: OpenDocAction is passed over, and the kinds
    // after and before it keep their order. The loop adds a space after each name, hence the one
    // at the end.
    EXPECT_EQ(kinds, "ShellExecuteAction WebLinkAction ExecAction EmailAction "
                     "HttpRequestAction MsgBoxAction ");
    auto* pExec = dynamic_cast<CExecAction*>(pCopy->GetHead()->GetNextElement()->GetNextElement());
    ASSERT_NE(pExec, nullptr);
    EXPECT_EQ(TextOf(pExec->GetCmdLineExpression()), "\"-v \" + Box.X");
    auto* pMail = dynamic_cast<CEmailAction*>(pExec->GetNextElement());
    EXPECT_EQ(TextOf(pMail->GetAttachmentExpression()), "\"a.txt\"");
    // A text set but never used is parsed on the action when written, so it is kept.
    EXPECT_EQ(TextOf(pMail->GetToExpression()), "\"someone@example.org\"");
    // The kinds whose records are read write the same record again.
    CPersistentListElement* pOriginal = Actions()->GetHead();
    for (CPersistentListElement* p = pCopy->GetHead(); p && pOriginal;
         p = p->GetNextElement(), pOriginal = pOriginal->GetNextElement()) {
        // Keeps the two lists in step. When the copy is at MsgBoxAction, the original is still at
        // OpenDocAction and has to move on once more before the records are compared.
        if (dynamic_cast<COpenDocAction*>(pOriginal))
            pOriginal = pOriginal->GetNextElement();
        SCOPED_TRACE(dynamic_cast<CPersistentObject*>(p)->GetType());
        EXPECT_EQ(Record(dynamic_cast<CAction*>(p)), Record(dynamic_cast<CAction*>(pOriginal)));
    }
    pCopy->Delete();
}

TEST_F(LaunchActionTest, OlderKindRecordsRead)
{
    // A program once stored as plain text.
    const GUID execId = {
        0xC654CED0, 0x9A13, 0x11D0, {0xA0, 0x77, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};
    const std::vector<BYTE> exec = ActionRecord(execId, 1, Bytes([&](CJOutStreamWrapper& out) {
                                                    // Version 1 holds the program as bare text, followed
                                                    // by the command line as a saved expression and
                                                    // three flag bytes. After loading, the bare text
                                                    // must have become a constant expression, so it
                                                    // reads with quotes.
                                                    out << "notepad.exe";
                                                    out.Save(Constant("x.txt"));
                                                    out << static_cast<unsigned char>(0)
                                                        << static_cast<unsigned char>(1)
                                                        << static_cast<unsigned char>(1);
                                                }));
    auto* pExec = Add<CExecAction>("ExecAction");
    ASSERT_GT(Load(pExec, exec), 0);
    EXPECT_TRUE(pExec->GetAppExpression()->IsConstString());
    EXPECT_EQ(TextOf(pExec->GetAppExpression()), "\"notepad.exe\"");
    EXPECT_EQ(TextOf(pExec->GetCmdLineExpression()), "\"x.txt\"");
    EXPECT_EQ(pExec->GetNoErrors(), 0);
    EXPECT_EQ(pExec->GetUseInIPJ(), 1);

    // Mail without an attachment.
    const GUID mailId = {
        0x43A3FCA8, 0x8C4C, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};
    const std::vector<BYTE> mail = ActionRecord(mailId, 1, Bytes([&](CJOutStreamWrapper& out) {
                                                    // One byte for the dialog flag and then three
                                                    // expressions: receiver, subject and body. Nothing
                                                    // follows for the attachment, and it must then read
                                                    // as an empty constant rather than be missing.
                                                    out << static_cast<unsigned char>(0);
                                                    out.Save(Constant("to@x"));
                                                    out.Save(Constant("subject"));
                                                    out.Save(Constant("body"));
                                                }));
    auto* pMail = Add<CEmailAction>("EmailAction");
    ASSERT_GT(Load(pMail, mail), 0);
    EXPECT_EQ(pMail->GetShowDialog(), 0);
    EXPECT_EQ(TextOf(pMail->GetTextExpression()), "\"body\"");
    EXPECT_EQ(TextOf(pMail->GetAttachmentExpression()), "\"\"");

    // A document named by the first form has no page.
    const GUID openId = {
        0x6423FA00, 0x9B80, 0x11D0, {0xA0, 0x7F, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};
    auto* pOpen = Add<COpenDocAction>("OpenDocAction");
    ASSERT_GT(Load(pOpen, ActionRecord(openId, 1, Bytes([](CJOutStreamWrapper& out) {
                                           out << "/nowhere/other.px8";
                                       }))),
              0);
    EXPECT_STREQ(pOpen->m_file.c_str(), "/nowhere/other.px8");
    EXPECT_STREQ(pOpen->m_page.c_str(), "");
}

TEST_F(LaunchActionTest, PreparingMarksShellFilesThatExistForInstalling)
{
    const std::string existing = m_folder.Path("readme.txt");
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // any action is prepared.
    std::ofstream(existing) << "x";
    const struct
    {
        // Null stands for the quoted path of the existing file. That path is known only at run
        // time, and a plain pointer could not keep a string built for it alive.
        const char* pszText;
        HRESULT put;
        std::string after;
        int include;
    } cases[] = {
        {nullptr, S_OK, "\"" + existing + "\"", 1},
        // This document tells no folder of its own, so the path stays as it is.
        {"\"/nowhere/missing.txt\"", S_OK, "\"/nowhere/missing.txt\"", 0},
        {"1 + 1", S_OK, "1 + 1", 0},
        {"1 +", E_FAIL, "1 +", 0},
    };
    for (const auto& c : cases) {
        const std::string text = c.pszText ? c.pszText : "\"" + existing + "\"";
        SCOPED_TRACE(text);
        auto* pShell = Add<CShellExecuteAction>("ShellExecuteAction");
        EXPECT_EQ(pShell->put_File(Text(text.c_str())), c.put);
        // The file mark depends on the outcome here: the constant naming an existing file gives 1,
        // while a missing file, a formula and a text that does not parse give 0. The unparsable
        // text is refused with E_FAIL by put_File and is kept all the same.
        pShell->Prepare(m_pPage, nullptr);
        EXPECT_EQ(TextOf(pShell->GetFileExpression()), c.after);
        EXPECT_EQ(pShell->GetIncluseInInstall(), c.include);
        CComBSTR file;
        ASSERT_EQ(pShell->get_File(&file), S_OK);
        EXPECT_EQ(Narrow(file), c.after);
    }
}

TEST_F(LaunchActionTest, FlagsAndRequestAddressesAsTheyAreStored)
{
    auto* pWeb = Add<CHttpAction>("WebLinkAction");
    short flag = 0;
    EXPECT_EQ(pWeb->get_InNewWindow(&flag), S_OK);
    EXPECT_EQ(flag, 1);
    // COM code commonly passes -1 for true. The action reports it as 1, so the getter does not
    // simply hand back the number that was put in.
    pWeb->put_InNewWindow(-1);
    pWeb->get_InNewWindow(&flag);
    EXPECT_EQ(flag, 1);

    // A formula for the address is stored as its value.
    auto* pRequest = Add<CHttpRequestAction>("HttpRequestAction");
    pRequest->GetUrlExpression()->SetExpression("\"http://example.org/\" + Box.Width");
    // Set after the formula but before the record is written. The stored address ends in 40, the
    // width from 0 to 40, so the value is worked out when the record is made and not when the
    // formula is set.
    m_pBox->SetRect({0, 0, 40, 10});
    auto* pCopy = Add<CHttpRequestAction>("HttpRequestAction");
    ASSERT_GT(Load(pCopy, Record(pRequest)), 0);
    EXPECT_TRUE(pCopy->GetUrlExpression()->IsConstString());
    EXPECT_EQ(TextOf(pCopy->GetUrlExpression()), "\"http://example.org/40\"");

    // Texts taken without parsing keep what does not parse, and report nothing.
    auto* pExec = Add<CExecAction>("ExecAction");
    // The shell action's put_File answers the same text with E_FAIL. Here the result is S_OK, so a
    // caller cannot learn from it whether the text parses.
    EXPECT_EQ(pExec->put_CommandLine(Text("1 +")), S_OK);
    EXPECT_EQ(TextOf(pExec->GetCmdLineExpression()), "1 +");
    // A null text is accepted and leaves an expression with no text at all, which differs from the
    // empty constant with its two quotes.
    EXPECT_EQ(pExec->put_File(nullptr), S_OK);
    EXPECT_EQ(TextOf(pExec->GetAppExpression()), "");
}

} // namespace
