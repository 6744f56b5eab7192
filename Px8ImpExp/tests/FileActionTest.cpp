// File, INI, log and report actions, and the variables a page finds for them.
#include "PresentationFixture.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/BoolVariable.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/FileDelAction.h>
#include <Px8ImpExp/FileReadAction.h>
#include <Px8ImpExp/FileWriteAction.h>
#include <Px8ImpExp/IniAction.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/LogDataAction.h>
#include <Px8ImpExp/LogFileAction.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/ReportAction.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/SysVarList.h>
#include <Px8ImpExp/VarList.h>
#include <Vault/BinStorageManager.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Identifies the event made on the box; the actions under test are created inside that one event.
constexpr GUID kFileEventId = {
    0x7E57E000, 0x0005, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x05}};

// Sets up one document with a page, a box on it and an event on the box. Tests create actions in
// the event and put variables in the page's or the document's list, so an action and its variables
// belong to the same document.
class FileActionTest : public px8test::PresentationTest
{
protected:
    FileActionTest()
    {
        // Comes first because the object, the event's actions and the variables below are created
        // by type name.
        InitializeFactory(m_factory);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("files.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
        m_pEvent = m_pBox->CreateEventA(kFileEventId);
    }
    ~FileActionTest() override
    {
        // Null if a test released the page and the reload failed, in which case there is nothing
        // to give back.
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // EXPECT records a failure but does not stop the test, so a wrong kind comes back as null.
    template <class T> T* Add(const char* pszType)
    {
        auto* p = dynamic_cast<T*>(m_pEvent->CreateAction(pszType));
        EXPECT_NE(p, nullptr) << pszType;
        return p;
    }
    // Creates the variable through the document's own object manager under a fresh id, and names
    // it before it joins the end of the list.
    template <class T> T* Variable(CVarList* pList, const char* pszName)
    {
        T* p = m_pDocument->GetPOM()->CreateTypedObject<T>(T::_GetType(), CPOM::CreateObjectId());
        p->SetName(pszName);
        pList->AddLast(p);
        return p;
    }
    // Returns the saved bytes without the stream's first byte. Load puts a byte back in that
    // place, so the two must change together.
    static std::vector<BYTE> Record(CJPersist* pObject, bool bPlug = false)
    {
        CJOutStream stream;
        EXPECT_TRUE(bPlug ? stream.SaveObjectPlug(pObject) : stream.SaveObject(pObject));
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    static int Load(CJPersist* pObject, std::vector<BYTE> block, bool bPlug = false)
    {
        // The block is taken by value, so the byte put in front does not alter the caller's
        // vector.
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return bPlug ? in.LoadObjectPlug(pObject) : in.LoadObject(pObject);
    }
    static std::string Text(CExpression* p)
    {
        // The text is copied into the result before the temporary returned by
        // GetExpressionAsString dies. A null expression gives a readable mismatch instead of a
        // crash.
        return p ? p->GetExpressionAsString().c_str() : "<none>";
    }

    CPage* m_pPage = nullptr;
    CLayoutObject* m_pBox = nullptr;
    CPx8Event* m_pEvent = nullptr;
};

TEST_F(FileActionTest, PagesFindTheirOwnThenTheDocumentsThenTheSystemsVariables)
{
    // Neither list holds a Count yet, so the search runs through page and document and ends with
    // null.
    EXPECT_EQ(m_pPage->GetVariable("Count"), nullptr);
    EXPECT_EQ(m_pPage->GetVarList(0), nullptr); // asking made nothing
    CIntVariable* pDocCount = Variable<CIntVariable>(m_pDocument->GetVarList(), "Count");
    CIntVariable* pDocOnly = Variable<CIntVariable>(m_pDocument->GetVarList(), "Total");
    // The page has no list yet, so the document's variable answers, and "count" matches "Count"
    // whatever the case.
    EXPECT_EQ(m_pPage->GetVariable("count"), pDocCount);
    // Argument 1 creates the missing list, where 0 merely asks for it. From here the page's Count
    // hides the document's.
    CIntVariable* pPageCount = Variable<CIntVariable>(m_pPage->GetVarList(1), "Count");
    EXPECT_EQ(m_pPage->GetVariable("Count"), pPageCount);
    EXPECT_EQ(m_pPage->GetVariable("Total"), pDocOnly);
    EXPECT_NE(m_pPage->GetVariable("@PageCount"), nullptr);
    EXPECT_EQ(m_pPage->GetVariable("@NoSuch"), nullptr);

    // The page's variables are kept with the page.
    pPageCount->SetInitValue(7);
    // Kept in a local so that the page can be loaded again once its pointer has been given up.
    const GUID pageId = Id("Page");
    m_pPage->SetDirty();
    Pages().ReleasePage(m_pPage);
    m_pPage = Pages().LoadPage(pageId);
    ASSERT_NE(m_pPage->GetVarList(0), nullptr);
    // The document still has a Count of its own that was never given 7, so the value shows which
    // of the two was found.
    auto* pLoaded = dynamic_cast<CIntVariable*>(m_pPage->GetVariable("Count"));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetInitValue(), 7);
}

TEST_F(FileActionTest, ResultsGoToTheVariablesNamed)
{
    CVarList* pVariables = m_pPage->GetVarList(1);
    auto* pOk = Variable<CBoolVariable>(pVariables, "Ok");
    auto* pText = Variable<CStringVariable>(pVariables, "Text");
    auto* pRead = Add<CFileReadAction>("FileReadAction");
    pRead->m_result = "Ok";
    pRead->m_variable = "Text";
    CStringEx content("line one");
    pRead->SetResult(true, &content);
    // The flag goes to the variable named by m_result and the text to the one named by m_variable.
    EXPECT_NE(pOk->GetValue(nullptr), 0);
    EXPECT_STREQ(pText->GetValue(nullptr).GetString(), "line one");

    // A result naming no variable sets neither.
    pOk->SetInitValue(0);
    // Init makes the initial value the current one, which clears what the first SetResult left
    // behind.
    pOk->Init();
    pText->SetInitValue(CStringEx("before"));
    pText->Init();
    // m_variable still names an existing variable, yet its text must stay: an unknown result name
    // ends the whole call.
    pRead->m_result = "Missing";
    pRead->SetResult(true, &content);
    EXPECT_EQ(pOk->GetValue(nullptr), 0);
    EXPECT_STREQ(pText->GetValue(nullptr).GetString(), "before");

    auto* pWrite = Add<CFileWriteAction>("FileWriteAction");
    pWrite->m_result = "Ok";
    pWrite->SetResult(true);
    EXPECT_NE(pOk->GetValue(nullptr), 0);
}

TEST_F(FileActionTest, IniActionsStoreOnlyTheBranchTheyTake)
{
    auto* pIni = Add<CIniAction>("IniAction");
    // Both branches get their data before the loop, so a property missing from the store is due to
    // m_bWrite and not to an empty field.
    pIni->GetValueExpression()->SetConstString("v");
    pIni->m_varName = "Target";
    for (int bWrite : {0, 1}) {
        SCOPED_TRACE(bWrite);
        pIni->m_bWrite = bWrite;
        CBinStorageManager manager(m_pDocument->GetPOM());
        CStorage* pStorage = manager.CreateStorage(pIni);
        ASSERT_TRUE(pIni->Save(pStorage, false));
        EXPECT_EQ(pStorage->HasProperty("Value"), bWrite == 1);
        EXPECT_EQ(pStorage->HasProperty("VarName"), bWrite == 0);
        // The key is spelled this way in the store, and a lookup has to use the same letters.
        EXPECT_EQ(pStorage->HasProperty("Delault"), bWrite == 0);
        // A new action for each pass, so a field the record leaves out shows its initial value: an
        // empty name when writing, an empty string constant when reading.
        auto* pCopy = Add<CIniAction>("IniAction");
        ASSERT_EQ(Load(pCopy, Record(pIni, true), true), 1);
        EXPECT_EQ(pCopy->m_bWrite, bWrite);
        EXPECT_STREQ(pCopy->m_varName.c_str(), bWrite ? "" : "Target");
        EXPECT_EQ(Text(pCopy->GetValueExpression()), bWrite ? "\"v\"" : "\"\"");
    }
}

TEST_F(FileActionTest, EveryKindReadsBackItsRecord)
{
    Add<CFileReadAction>("FileReadAction")->m_variable = "V";
    Add<CFileWriteAction>("FileWriteAction")->GetExpression()->SetExpression("Box.X");
    Add<CFileDelAction>("FileDelAction")->GetExpression()->SetConstString("old.txt");
    Add<CLogFileAction>("LogFileAction")->m_file = "log.txt";
    Add<CLogDataAction>("LogDataAction")->GetDataExpression()->SetConstInteger(4);
    m_pEvent->CreateAction("LogStartAction");
    m_pEvent->CreateAction("LogStopAction");
    auto* pIni = Add<CIniAction>("IniAction");
    pIni->GetPathExpression()->SetConstString("a.ini");
    auto* pReport = Add<CReportAction>("ReportAction");
    pReport->m_input = "in.txt";
    pReport->GetOutputExpression()->SetConstString("out");
    CActionList* pList = m_pEvent->GetActions(false);
    auto* pCopy = m_pDocument->GetPOM()->CreateTypedObject<CActionList>("ActionList");
    // The list is saved and loaded as one object, which also tests that its elements can be
    // created again from their stored kinds.
    ASSERT_GT(Load(pCopy, Record(pList)), 0);
    ASSERT_EQ(pCopy->GetCount(), pList->GetCount());
    CPersistentListElement* pOriginal = pList->GetHead();
    // Both lists are walked in step. The equal counts asserted above keep pOriginal from running
    // out before p.
    for (CPersistentListElement* p = pCopy->GetHead(); p;
         p = p->GetNextElement(), pOriginal = pOriginal->GetNextElement()) {
        SCOPED_TRACE(dynamic_cast<CPersistentObject*>(p)->GetType());
        EXPECT_STREQ(dynamic_cast<CPersistentObject*>(p)->GetType(),
                     dynamic_cast<CPersistentObject*>(pOriginal)->GetType());
        // Saving both again and comparing bytes covers the stored fields without naming them one
        // by one.
        EXPECT_EQ(Record(dynamic_cast<CAction*>(p)), Record(dynamic_cast<CAction*>(pOriginal)));
    }
    // The copy was made directly by the object manager and belongs to no event, so the test
    // removes it.
    pCopy->Delete();

    // The first delete form held the path as plain text.
    std::vector<BYTE> first(22);
    CJOutStream data;
    CJOutStreamWrapper(&data) << "gone.txt"
                              << "Done";
    first.insert(first.end(), data.GetBuffer() + 1, data.GetBuffer() + data.GetSize());
    // Counts the bytes after the 22-byte head, which is 4 of length, 16 of kind id and 2 of
    // version.
    const DWORD length = static_cast<DWORD>(first.size() - 22);
    std::memcpy(first.data(), &length, 4);
    // Low byte of the version, which follows the length and the id: 4 + 16 = 20. Version 1 selects
    // the plain text form.
    first[20] = 1;
    auto* pDel = Add<CFileDelAction>("FileDelAction");
    ASSERT_EQ(Load(pDel, first, true), 1);
    EXPECT_TRUE(pDel->GetExpression()->IsConstString());
    // The quotes show that the stored path became a string constant and not an expression to
    // evaluate.
    EXPECT_EQ(Text(pDel->GetExpression()), "\"gone.txt\"");
    EXPECT_STREQ(pDel->m_result.c_str(), "Done");
}

} // namespace
