// Database resources against a SQLite file, and the resource and its actions in both stored
// forms.

#include "PresentationFixture.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/BoolVariable.h>
#include <Px8ImpExp/DataBaseResource.h>
#include <Px8ImpExp/DbMoveAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/ExitAction.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/FloatVariable.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/ODBCWrapper.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Reference.h>
#include <Px8ImpExp/SQLAction.h>
#include <Px8ImpExp/SQLDatabase.h>
#include <Px8ImpExp/SQLEnviroment.h>
#include <Px8ImpExp/SQLStatement.h>
#include <Px8ImpExp/StringVariable.h>
#include <Px8ImpExp/VarList.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Tests create their event under this id and look it up by the same id after a document has been
// reopened.
constexpr GUID kDatabaseActionClickId = {
    0x7E57E000, 0x0004, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x04}};

TEST(DataBaseResourceParseTest, WildcardsAreTranslatedInsideQuotesOnly)
{
    CDataBaseResource resource;
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT * FROM T WHERE name LIKE '*a?'", "SELECT * FROM T WHERE name LIKE '%a_'"},
        {"x LIKE '/*'", "x LIKE '*'"},
        {"x LIKE 'a/?b*'", "x LIKE 'a?b%'"},
        {"x LIKE '/x'", "x LIKE '/x'"},
        {"SELECT a/b, * FROM T WHERE x='*' AND y = '?'",
         "SELECT a/b, * FROM T WHERE x='%' AND y = '_'"},
        {"x = 'open *", "x = 'open %"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_STREQ(resource.ParseSQL(text).c_str(), expected) << text;
    // A null text is treated as an empty one.
    EXPECT_STREQ(resource.ParseSQL(nullptr).c_str(), "");
}

// Sets up a document with one loaded page, a box on it and an event on the box. The actions and
// resources that tests create through Add hang on that event.
class DatabaseActionTest : public px8test::PresentationTest
{
protected:
    DatabaseActionTest()
    {
        InitializeFactory(m_factory);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("db.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
        m_pEvent = m_pBox->CreateEventA(kDatabaseActionClickId);
    }
    // A test that has already released the page must set m_pPage to null or to a newly loaded
    // page, otherwise it would be released twice.
    ~DatabaseActionTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // Creates the action by its type name at the end of the event's action list, so the order of
    // the calls is the order found in the list later.
    template <class T> T* Add(const char* pszType)
    {
        auto* p = dynamic_cast<T*>(m_pEvent->CreateAction(pszType));
        EXPECT_NE(p, nullptr) << pszType;
        return p;
    }
    // Puts the variable in the document's list under its name, which is how a binding finds it
    // when the resource is prepared.
    template <class T> T* AddVariable(const char* pszName)
    {
        auto* p =
            m_pDocument->GetPOM()->CreateTypedObject<T>(T::_GetType(), CPOM::CreateObjectId());
        p->SetName(pszName);
        m_pDocument->GetVarList()->AddLast(p);
        return p;
    }
    // Saves the object and leaves out the first byte of the buffer. Load puts a zero byte back
    // there, so a result can be passed on to it directly.
    static std::vector<BYTE> Record(CJPersist* pObject, bool bPlug = false)
    {
        CJOutStream stream;
        EXPECT_TRUE(bPlug ? stream.SaveObjectPlug(pObject) : stream.SaveObject(pObject));
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    // The block is taken by value because a byte is inserted at its front. The result is the
    // stream's own, and callers expect 1 or a value above 0 for success.
    static int Load(CJPersist* pObject, std::vector<BYTE> block, bool bPlug = false)
    {
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return bPlug ? in.LoadObjectPlug(pObject) : in.LoadObject(pObject);
    }
    static CBinding* Bind(CDataBaseResource* pResource, const char* pszTable, const char* pszColumn,
                          const char* pszVariable)
    {
        auto* p = new CBinding;
        p->m_table = pszTable;
        p->m_column = pszColumn;
        p->m_variableName = pszVariable;
        pResource->m_bindings.AddLast(p);
        return p;
    }
    // Writes the bindings in list order as one text, such as "Items.Name=ItemName;". An empty
    // table leaves a leading dot, as in ".Price=ItemPrice;", so a lost or reordered binding shows
    // in one comparison.
    static std::string Bindings(CDataBaseResource* pResource)
    {
        std::string text;
        for (CBinding* p = pResource->m_bindings.GetHead(); p; p = p->m_pNext)
            text += std::string(p->m_table.c_str()) + "." + p->m_column.c_str() + "="
                    + p->m_variableName.c_str() + ";";
        return text;
    }
    CActionList* Actions() { return m_pEvent->GetActions(false); }

    CPage* m_pPage = nullptr;
    // The box and its event belong to the page that was loaded first. After the document is closed
    // these pointers are stale, so a test that reopens it looks both up again.
    CLayoutObject* m_pBox = nullptr;
    CPx8Event* m_pEvent = nullptr;
};

TEST_F(DatabaseActionTest, ResourceAndActionsComeBackFromTheirRecordsAndTheObjectStore)
{
    auto* pResource = Add<CDataBaseResource>("DatabaseResource");
    pResource->SetName("Shop", TRUE);
    pResource->m_dsn = "Sales";
    pResource->m_dsnType = 0;
    pResource->m_bInitOnUse = false;
    pResource->m_bInitSelectAll = false;
    pResource->m_mainTable = "Items";
    Bind(pResource, "Items", "Name", "ItemName");
    Bind(pResource, "", "Price", "ItemPrice"); // a binding without a table is kept
    // A binding follows the one without a table so that a reader giving up at the empty name would
    // lose this one and be noticed.
    Bind(pResource, "Items", "Stock", "ItemStock");
    auto* pMove = Add<CDbMoveAction>("DbMoveAction");
    // Both actions refer to the resource by the name set above, and that name is what their
    // records must bring back.
    pMove->GetObjReference()->SetName("Shop");
    pMove->m_move = CDataBaseResource::kMoveLast;
    auto* pSql = Add<CSQLAction>("SqlAction");
    pSql->GetObjReference()->SetName("Shop");
    // The expression is a quoted literal, hence the escaped inner quotes. Evaluating it gives the
    // SQL text without them.
    pSql->GetSqlExpression()->SetExpression("\"DELETE FROM Items\"");
    EXPECT_STREQ(pMove->GetDatabaseName().c_str(), "Shop");
    EXPECT_STREQ(pSql->GetDatabaseName().c_str(), "Shop");
    const std::string bindings = "Items.Name=ItemName;.Price=ItemPrice;Items.Stock=ItemStock;";
    EXPECT_EQ(Bindings(pResource), bindings);

    // Records: each kind reads its own record back and writes it the same again.
    const std::vector<BYTE> resourceRecord = Record(pResource);
    const std::vector<BYTE> moveRecord = Record(pMove);
    const std::vector<BYTE> sqlRecord = Record(pSql);
    // The copies are added to the same event behind the three originals, so after reopening the
    // first three elements are still the originals.
    auto* pResourceCopy = Add<CDataBaseResource>("DatabaseResource");
    ASSERT_EQ(Load(pResourceCopy, resourceRecord), 1);
    // Writing the copy again and comparing bytes covers everything the record carries, beyond the
    // few fields checked by name below.
    EXPECT_EQ(Record(pResourceCopy), resourceRecord);
    EXPECT_EQ(Bindings(pResourceCopy), bindings);
    EXPECT_FALSE(pResourceCopy->m_bInitOnUse);
    EXPECT_STREQ(pResourceCopy->m_mainTable.c_str(), "Items");
    auto* pMoveCopy = Add<CDbMoveAction>("DbMoveAction");
    ASSERT_EQ(Load(pMoveCopy, moveRecord), 1);
    EXPECT_EQ(pMoveCopy->m_move, CDataBaseResource::kMoveLast);
    EXPECT_STREQ(pMoveCopy->GetDatabaseName().c_str(), "Shop");
    auto* pSqlCopy = Add<CSQLAction>("SqlAction");
    ASSERT_EQ(Load(pSqlCopy, sqlRecord), 1);
    EXPECT_EQ(Record(pSqlCopy), sqlRecord);
    EXPECT_STREQ(pSqlCopy->GetSqlExpression()->Evaluate(m_pPage).GetString().c_str(),
                 "DELETE FROM Items");

    // The object store keeps all three, with the binding that has no table and those after it.
    const GUID pageId = Id("Page");
    // The page is let go before saving and closing. m_pPage gets the newly loaded page further
    // down, which the destructor then releases.
    Pages().ReleasePage(m_pPage);
    ASSERT_EQ(m_pDocument->Save(), 1);
    Close();
    // A new document object reads the file, so what is checked below comes from the store and not
    // from objects still in memory.
    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(m_folder.Path("db.px8").c_str(), 0), 1);
    m_pPage = Pages().LoadPage(pageId);
    auto* pBox = dynamic_cast<CLayoutObject*>(m_pPage->GetObjectByName("Box"));
    ASSERT_NE(pBox, nullptr);
    CActionList* pList = pBox->PeekEventList()->GetEvent(kDatabaseActionClickId)->GetActions(false);
    ASSERT_NE(pList, nullptr);
    auto* pLoaded = dynamic_cast<CDataBaseResource*>(pList->GetHead());
    ASSERT_NE(pLoaded, nullptr);
    // The comparison uses the record taken before saving, which ties the two stored forms
    // together: what went through the object store must write the same bytes.
    EXPECT_EQ(Record(pLoaded), resourceRecord);
    EXPECT_EQ(Bindings(pLoaded), bindings);
    auto* pLoadedMove = dynamic_cast<CDbMoveAction*>(pLoaded->GetNextElement());
    ASSERT_NE(pLoadedMove, nullptr);
    EXPECT_EQ(Record(pLoadedMove), moveRecord);
    auto* pLoadedSql = dynamic_cast<CSQLAction*>(pLoadedMove->GetNextElement());
    ASSERT_NE(pLoadedSql, nullptr);
    EXPECT_EQ(Record(pLoadedSql), sqlRecord);
}

TEST_F(DatabaseActionTest, ListsPassOverDatabaseRecordsTheirIdsDoNotMake)
{
    // The exit actions stand on both sides of the database records. The last one can only be read
    // if the reader steps over exactly the length of the records it cannot make.
    Add<CExitAction>("ExitAction");
    Add<CDbMoveAction>("DbMoveAction")->GetObjReference()->SetName("Shop");
    Add<CDataBaseResource>("DatabaseResource")->m_dsn = "Sales";
    Add<CExitAction>("ExitAction");
    CActionList* pCopy = m_pDocument->GetPOM()->CreateTypedObject<CActionList>("ActionList");
    pCopy->SetOwner(m_pEvent);
    // The list is taken out of the event's children again, and the test deletes it itself at the
    // end.
    m_pEvent->RemoveChild(pCopy);
    // Records that are passed over do not make the load fail. Of the four actions written, the two
    // exit actions remain.
    ASSERT_GT(Load(pCopy, Record(Actions())), 0);
    int count = 0;
    for (CPersistentListElement* p = pCopy->GetHead(); p; p = p->GetNextElement(), ++count)
        EXPECT_NE(dynamic_cast<CExitAction*>(p), nullptr);
    EXPECT_EQ(count, 2);
    pCopy->Delete();
}

TEST_F(DatabaseActionTest, AResourceWithoutAReachableSourceStaysClosed)
{
    auto* pResource = Add<CDataBaseResource>("DatabaseResource");
    pResource->m_dsn = "NodaraNoSuchSource";
    // Connecting only when used: preparing does not try.
    pResource->m_bInitSelectAll = false;
    // Preparing connects if m_bInitSelectAll is set or m_bInitOnUse is clear. Neither holds here,
    // so it succeeds without looking for the source.
    EXPECT_EQ(pResource->Prepare(m_pPage, nullptr), 1);
    EXPECT_FALSE(pResource->IsOpen());
    // Connecting at once fails, and so does preparing.
    pResource->m_bInitOnUse = false;
    EXPECT_EQ(pResource->Prepare(m_pPage, nullptr), 0);
    EXPECT_FALSE(pResource->Open());
    // Moving and executing report nothing to the caller. With a source that cannot be reached, the
    // resource simply stays closed.
    pResource->MoveTo(CDataBaseResource::kMoveNext);
    pResource->SQLExecute("SELECT 1");
    EXPECT_FALSE(pResource->IsOpen());
    // Closing and unpreparing succeed on a resource that never opened, so they can follow a failed
    // Prepare.
    EXPECT_TRUE(pResource->Close());
    EXPECT_EQ(pResource->UnPrepare(m_pPage, nullptr), 1);
}

/// A SQLite file of three items beside the document, reached through a file data source.
class DatabaseResourceSQLiteTest : public DatabaseActionTest
{
protected:
    void SetUp() override
    {
        // After a skip here the variables and the resource are still null, but the test body that
        // would use them does not run.
        if (!CODBCWrapper::Instance().IsLoaded())
            GTEST_SKIP() << "no driver manager on this system";
        std::ofstream(m_folder.Path("shop.dsn"))
            << "[ODBC]\nDRIVER=SQLite3\nDatabase=" << m_folder.Path("shop.db") << "\n";
        // This connection serves only to fill the file. It ends with SetUp, and the resource under
        // test opens one of its own.
        CSQLEnviroment environment;
        CSQLDatabase database(&environment);
        ASSERT_TRUE(database.IsSuccess(database.DriverConnect(
            nullptr, ("FILEDSN=" + m_folder.Path("shop.dsn")).c_str(), nullptr, 0)))
            << database.GetErrorText().c_str();
        CSQLStatement statement(&database);
        // The list holds two statements, as the adjacent literals of the INSERT join into one. The
        // rows include a NULL note and both values of the BIT column.
        for (const char* pszText :
             {"CREATE TABLE Items (Name TEXT, Price REAL, Stock INT, Sold BIT, Note TEXT)",
              "INSERT INTO Items VALUES ('pen', 2.5, 10, 1, NULL), ('ink', 7.25, 3, 0, 'blue'),"
              " ('pad', 1.0, 40, 1, 'A5')"}) {
            ASSERT_TRUE(statement.IsSuccess(statement.ExecDirect(pszText)))
                << statement.GetErrorText().c_str();
            statement.FreeHandle();
        }
        m_pName = AddVariable<CStringVariable>("ItemName");
        m_pPrice = AddVariable<CFloatVariable>("ItemPrice");
        m_pStock = AddVariable<CIntVariable>("ItemStock");
        m_pSold = AddVariable<CBoolVariable>("ItemSold");
        m_pNote = AddVariable<CStringVariable>("ItemNote");
        m_pResource = Add<CDataBaseResource>("DatabaseResource");
        // A relative file data source is found from the working folder.
        m_pResource->m_dsn = "shop.dsn";
        // With type 1 the name above is that of a data source file, while the other tests give a
        // plain source name.
        m_pResource->m_dsnType = 1;
        m_pResource->m_mainTable = "Items";
        Bind(m_pResource, "Items", "Name", "ItemName");
        Bind(m_pResource, "Items", "Price", "ItemPrice");
        Bind(m_pResource, "Items", "Stock", "ItemStock");
        Bind(m_pResource, "Items", "Sold", "ItemSold");
        Bind(m_pResource, "Items", "Note", "ItemNote");
        // These two bindings cannot be filled: one names a column the table lacks, the other a
        // variable the document lacks. The first points at ItemStock, which a good binding also
        // fills, so a stray write would show in the stock value.
        Bind(m_pResource, "Items", "NoSuchColumn", "ItemStock");
        Bind(m_pResource, "Items", "Price", "NoSuchVariable");
        // An earlier document may have left the working folder in a folder since removed.
        char folder[4096] = {};
        // getcwd fails if the current folder no longer exists. The root then stands in, so
        // TearDown has a folder it can return to.
        m_workingFolder = getcwd(folder, sizeof folder) ? folder : "/";
        ASSERT_EQ(chdir(m_folder.Path("").c_str()), 0);
    }
    void TearDown() override
    {
        // The name is empty when SetUp skipped or failed before storing it, and then there is
        // nothing to go back to. Otherwise the process leaves the test's folder before that
        // folder's object is destroyed.
        if (!m_workingFolder.empty())
            EXPECT_EQ(chdir(m_workingFolder.c_str()), 0);
    }
    // Joins the five bound variables with spaces. std::to_string writes six decimals, so 2.5 reads
    // "2.500000", and an empty note leaves a space at the end, as in "pen 2.500000 10 1 ".
    std::string Row()
    {
        return std::string(m_pName->GetValue(nullptr).c_str()) + " "
               + std::to_string(m_pPrice->GetValue(nullptr)) + " "
               + std::to_string(m_pStock->GetValue(nullptr)) + " "
               + std::to_string(m_pSold->GetValue(nullptr)) + " "
               + m_pNote->GetValue(nullptr).c_str();
    }

    CStringVariable* m_pName = nullptr;
    CFloatVariable* m_pPrice = nullptr;
    CIntVariable* m_pStock = nullptr;
    CBoolVariable* m_pSold = nullptr;
    CStringVariable* m_pNote = nullptr;
    CDataBaseResource* m_pResource = nullptr;
    std::string m_workingFolder;
};

TEST_F(DatabaseResourceSQLiteTest, PreparingSelectsTheMainTableAndMovesStopAtEitherEnd)
{
    // A value no row contains, so the 10 seen after preparing must have come from the first row.
    m_pStock->SetValue(99);
    // The resource keeps its initial settings here, under which Prepare connects, selects from the
    // main table and puts the first row into the variables.
    ASSERT_EQ(m_pResource->Prepare(m_pPage, nullptr), 1);
    ASSERT_TRUE(m_pResource->IsOpen());
    // A NULL column reads as empty; the binding of a column the result lacks changed nothing.
    EXPECT_EQ(Row(), "pen 2.500000 10 1 ");

    struct Step
    {
        int move;
        const char* row;
    };
    // The walk starts on "pen". The third step forward stays on "pad" and the step back from the
    // first row stays on "pen", so no move runs off the result or wraps round.
    const Step steps[] = {
        {CDataBaseResource::kMoveNext, "ink 7.250000 3 0 blue"},
        {CDataBaseResource::kMoveNext, "pad 1.000000 40 1 A5"},
        {CDataBaseResource::kMoveNext, "pad 1.000000 40 1 A5"},
        {CDataBaseResource::kMovePrevious, "ink 7.250000 3 0 blue"},
        {CDataBaseResource::kMoveFirst, "pen 2.500000 10 1 "},
        {CDataBaseResource::kMovePrevious, "pen 2.500000 10 1 "},
        {CDataBaseResource::kMoveLast, "pad 1.000000 40 1 A5"},
    };
    for (const Step& step : steps) {
        // Spoiling the name before each move shows that a move stopped at either end still writes
        // the current row to the variables again.
        m_pName->SetValue("stale");
        m_pResource->MoveTo(step.move);
        EXPECT_EQ(Row(), step.row) << "move " << step.move;
    }

    // A statement of its own, with the wildcards of a quoted pattern.
    m_pResource->SQLExecute("SELECT * FROM Items WHERE Name LIKE '?n*'");
    // The pattern '?n*' becomes '_n%', any one character followed by n. Of "pen", "ink" and "pad"
    // only "ink" has n as its second letter.
    EXPECT_EQ(Row(), "ink 7.250000 3 0 blue");
    m_pResource->SQLExecute("SELECT * FROM Nowhere");
    // A failed statement leaves the variables with the values of the last good row.
    EXPECT_EQ(Row(), "ink 7.250000 3 0 blue");

    // Unpreparing both closes the connection and unbinds the variables, so the first binding's
    // pointer is null again.
    EXPECT_EQ(m_pResource->UnPrepare(m_pPage, nullptr), 1);
    EXPECT_FALSE(m_pResource->IsOpen());
    EXPECT_EQ(m_pResource->m_bindings.GetHead()->m_pVariable, nullptr);
}

TEST_F(DatabaseResourceSQLiteTest, ConnectingOnlyWhenUsedWaitsForTheFirstMove)
{
    // Clearing this one flag is enough to put off the connection, because a new resource is
    // already set to connect only on use.
    m_pResource->m_bInitSelectAll = false;
    ASSERT_EQ(m_pResource->Prepare(m_pPage, nullptr), 1);
    EXPECT_FALSE(m_pResource->IsOpen());
    EXPECT_STREQ(m_pName->GetValue(nullptr).c_str(), "");

    // Connecting alone selects nothing; the first statement fills the row.
    m_pResource->MoveTo(CDataBaseResource::kMoveNext);
    EXPECT_TRUE(m_pResource->IsOpen());
    // The move opened the connection but had no result to move in, so the variable keeps its empty
    // value.
    EXPECT_STREQ(m_pName->GetValue(nullptr).c_str(), "");
    // Sorted by name the rows are ink, pad, pen. The statement puts its first row into the
    // variables at once, and the later move to the last row works within this same result.
    m_pResource->SQLExecute("SELECT Name FROM Items ORDER BY Name");
    EXPECT_STREQ(m_pName->GetValue(nullptr).c_str(), "ink");
    m_pResource->MoveTo(CDataBaseResource::kMoveLast);
    EXPECT_STREQ(m_pName->GetValue(nullptr).c_str(), "pen");
}

TEST_F(DatabaseActionTest, APagesResourcesAndEventsAreKeptInBothFormsAndPrepareWithIt)
{
    // A page without the test's box, which has no record of its own.
    AddPage("Plain");
    CPage* pPage = Pages().LoadPage(Id("Plain"));
    ASSERT_NE(pPage, nullptr);
    CActionList* pResources = pPage->GetResourceList(false);
    ASSERT_NE(pResources, nullptr);
    // Asking again gives the same list, so what is added through one pointer is seen through the
    // other.
    EXPECT_EQ(pPage->GetResourceList(false), pResources);
    auto* pResource =
        m_pDocument->GetPOM()->CreateTypedObject<CDataBaseResource>("DatabaseResource");
    ASSERT_NE(pResource, nullptr);
    pResources->AddLast(pResource);
    pResource->m_dsn = "NodaraNoSuchSource";
    pResource->m_bInitSelectAll = false; // connects only when used
    Bind(pResource, "Items", "Name", "Label");
    pResources->AddLast(m_pDocument->GetPOM()->CreateTypedObject<CExitAction>("ExitAction"));
    // This event sits on the page itself and not on an object of it, which tests the page's own
    // event list.
    ASSERT_NE(pPage->CreateEventA(kDatabaseActionClickId)->CreateAction("ExitAction"), nullptr);

    // The record keeps the exit action; the resource, whose id makes nothing, is passed over.
    CJOutStream stream;
    ASSERT_TRUE(stream.SaveObject(pPage));
    // The whole buffer is kept, first byte included, so the stream can read it as it is. Record
    // and Load instead drop that byte and put it back.
    std::vector<BYTE> record(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    CPage* pCopy = m_pDocument->GetPOM()->CreateTypedObject<CPage>("Page");
    CJInStream in(record.data(), static_cast<DWORD>(record.size()), false);
    ASSERT_GT(in.LoadObject(pCopy), 0);
    CActionList* pRead = pCopy->GetResourceList(false);
    // The resource was first in the list, so finding the exit action at the head with nothing
    // after it shows that just the resource was left out.
    ASSERT_NE(pRead->GetHead(), nullptr);
    EXPECT_NE(dynamic_cast<CExitAction*>(pRead->GetHead()), nullptr);
    EXPECT_EQ(pRead->GetHead()->GetNextElement(), nullptr);
    // The event list may be null when the copy has no events, so it is tested before use and the
    // assertion below reports either lack.
    CPx8Event* pReadClick =
        pCopy->PeekEventList() ? pCopy->PeekEventList()->GetEvent(kDatabaseActionClickId) : nullptr;
    ASSERT_NE(pReadClick, nullptr);
    EXPECT_NE(dynamic_cast<CExitAction*>(pReadClick->GetActions(false)->GetHead()), nullptr);
    pCopy->Delete();

    // The object store keeps both, and preparing the page prepares them.
    const GUID pageId = Id("Plain");
    // The page is marked as changed while it is still held, before the release and the save that
    // must write its new resources and event.
    pPage->SetDirty();
    Pages().ReleasePage(pPage);
    Pages().ReleasePage(m_pPage);
    // Both pages are given up before closing. The null keeps the destructor from releasing a page
    // of the closed document in the new one.
    m_pPage = nullptr;
    ASSERT_EQ(m_pDocument->Save(), 1);
    Close();
    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(m_folder.Path("db.px8").c_str(), 0), 1);
    pPage = Pages().LoadPage(pageId);
    // Unlike the record, the object store brings back the resource, at the head of the list and
    // with the exit action behind it.
    auto* pLoaded = dynamic_cast<CDataBaseResource*>(pPage->GetResourceList(false)->GetHead());
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_STREQ(pLoaded->m_dsn.c_str(), "NodaraNoSuchSource");
    EXPECT_NE(dynamic_cast<CExitAction*>(pLoaded->GetNextElement()), nullptr);
    ASSERT_NE(pPage->PeekEventList(), nullptr);
    CPx8Event* pClick = pPage->PeekEventList()->GetEvent(kDatabaseActionClickId);
    ASSERT_NE(pClick, nullptr);
    EXPECT_NE(dynamic_cast<CExitAction*>(pClick->GetActions(false)->GetHead()), nullptr);
    EXPECT_EQ(pClick->GetPage(), pPage);
    pPage->PreparePage(nullptr);
    // Preparing the page reaches the resource, but with both connect-early conditions off it does
    // not try the source, so an unknown name does no harm.
    EXPECT_FALSE(pLoaded->IsOpen());
    pPage->UnPreparePage(nullptr);
    // This page is held by a local pointer the destructor does not know, so the test must release
    // it itself.
    Pages().ReleasePage(pPage);
}

} // namespace
