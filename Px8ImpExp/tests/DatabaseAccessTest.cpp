// Database access: the driver manager's entry points when it is missing, the handle classes
// and the column bindings.

#include "PresentationFixture.h"

#include <Px8ImpExp/BindingList.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/ODBCWrapper.h>
#include <Px8ImpExp/SQLDatabase.h>
#include <Px8ImpExp/SQLEnviroment.h>
#include <Px8ImpExp/SQLStatement.h>
#include <Px8ImpExp/VarList.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(ODBCWrapperTest, WithoutTheDriverManagerEveryCallAnswersAnError)
{
    // The wrapper gets the names of both libraries from its caller. These are names no system is
    // expected to have, so the load fails here even on a machine with a driver manager installed.
    CODBCWrapper odbc("nodara-no-such-driver-manager.dll", "nodara-no-such-setup.dll");
    EXPECT_FALSE(odbc.IsLoaded());
    SQLHENV henv = nullptr;
    SQLHDBC hdbc = nullptr;
    SQLHSTMT hstmt = nullptr;
    // One two-byte array, the letter and its terminator, serves both as input text passed with
    // SQL_NTS and as an output buffer. That is why the calls below give 2 as the buffer size.
    SQLCHAR text[] = "x";
    SQLSMALLINT small = 0;
    SQLLEN length = 0;
    SQLULEN rows = 0;
    // Each entry pairs a name for the failure message with a call that captures the locals by
    // reference. Nothing runs until the loop below, where the handles passed on are still null.
    const std::vector<std::pair<const char*, std::function<SQLRETURN()>>> calls = {
        {"AllocEnv", [&] { return odbc.SQLAllocEnv(&henv); }},
        {"AllocConnect", [&] { return odbc.SQLAllocConnect(henv, &hdbc); }},
        {"AllocStmt", [&] { return odbc.SQLAllocStmt(hdbc, &hstmt); }},
        {"Connect",
         [&] { return odbc.SQLConnect(hdbc, text, SQL_NTS, text, SQL_NTS, text, SQL_NTS); }},
        {"DriverConnect",
         [&] { return odbc.SQLDriverConnect(hdbc, nullptr, text, SQL_NTS, text, 2, &small, 0); }},
        {"BrowseConnect",
         [&] { return odbc.SQLBrowseConnect(hdbc, text, SQL_NTS, text, 2, &small); }},
        {"Disconnect", [&] { return odbc.SQLDisconnect(hdbc); }},
        {"FreeConnect", [&] { return odbc.SQLFreeConnect(hdbc); }},
        {"FreeEnv", [&] { return odbc.SQLFreeEnv(henv); }},
        {"FreeHandle", [&] { return odbc.SQLFreeHandle(SQL_HANDLE_STMT, hstmt); }},
        {"Error",
         [&] {
             SQLINTEGER native = 0;
             return odbc.SQLError(henv, hdbc, hstmt, text, &native, text, 2, &small);
         }},
        {"Prepare", [&] { return odbc.SQLPrepare(hstmt, text, SQL_NTS); }},
        {"Execute", [&] { return odbc.SQLExecute(hstmt); }},
        {"ExecDirect", [&] { return odbc.SQLExecDirect(hstmt, text, SQL_NTS); }},
        {"ExtendedFetch", [&] { return odbc.SQLExtendedFetch(hstmt, 1, 0, &rows, nullptr); }},
        {"GetData", [&] { return odbc.SQLGetData(hstmt, 1, 1, text, 2, &length); }},
        {"NumResultCols", [&] { return odbc.SQLNumResultCols(hstmt, &small); }},
        {"Tables",
         [&] {
             return odbc.SQLTables(hstmt, text, SQL_NTS, text, SQL_NTS, text, SQL_NTS, text,
                                   SQL_NTS);
         }},
        {"Columns",
         [&] {
             return odbc.SQLColumns(hstmt, text, SQL_NTS, text, SQL_NTS, text, SQL_NTS, text,
                                    SQL_NTS);
         }},
        {"DescribeCol",
         [&] {
             return odbc.SQLDescribeCol(hstmt, 1, text, 2, &small, &small, &rows, &small, &small);
         }},
        {"GetStmtAttr", [&] { return odbc.SQLGetStmtAttr(hstmt, 0, text, 2, nullptr); }},
        {"SetStmtAttr", [&] { return odbc.SQLSetStmtAttr(hstmt, 0, nullptr, 0); }},
        {"GetDescField", [&] { return odbc.SQLGetDescField(nullptr, 1, 1, text, 2, nullptr); }},
        {"CloseCursor", [&] { return odbc.SQLCloseCursor(hstmt); }},
        {"RowCount", [&] { return odbc.SQLRowCount(hstmt, &length); }},
        {"ColAttribute",
         [&] { return odbc.SQLColAttribute(hstmt, 1, 1, text, 2, &small, &length); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), SQL_ERROR) << name;
    // A failed allocation leaves the handle null, so code that looks at the handle alone does not
    // take it for a real one.
    EXPECT_EQ(henv, nullptr);
    // This call answers a BOOL rather than a SQLRETURN, so its failure is 0. Read as a SQLRETURN,
    // 0 would be SQL_SUCCESS, which is why the call stands outside the table.
    EXPECT_EQ(odbc.SQLManageDataSources(nullptr), 0);
}

TEST(SQLHandleTest, HandlesAreAllocatedOnlyByTheCallsThatNeedThem)
{
    // Each object points at the one before it. Locals are destroyed in reverse order, so the
    // statement goes first, then the database, then the environment they both depend on.
    CSQLEnviroment environment;
    CSQLDatabase database(&environment);
    CSQLStatement statement(&database);
    // Just the two success codes, 0 and 1, count as success. SQL_NO_DATA is positive and still
    // fails, as does 2, so a test for "not negative" would not do in place of IsSuccess.
    EXPECT_TRUE(statement.IsSuccess(SQL_SUCCESS));
    EXPECT_TRUE(statement.IsSuccess(SQL_SUCCESS_WITH_INFO));
    for (const SQLRETURN failure : {SQL_ERROR, SQL_INVALID_HANDLE, SQL_NO_DATA, 2})
        EXPECT_FALSE(statement.IsSuccess(failure)) << failure;

    // Counting, closing and freeing use only a statement that exists.
    EXPECT_EQ(statement.GetRowCount(), -1);
    // Closing, freeing and disconnecting with nothing allocated answer success, so clean-up code
    // can run without tracking how far the set-up came. The row count of -1 differs from 0, which
    // a statement that touched no rows would give.
    EXPECT_EQ(statement.CloseCursor(), SQL_SUCCESS);
    EXPECT_EQ(statement.FreeHandle(), SQL_SUCCESS);
    EXPECT_FALSE(statement.HasHandle());
    EXPECT_EQ(database.Disconnect(), SQL_SUCCESS);

    // Without a connected source there are no columns, whatever the system has installed.
    EXPECT_EQ(statement.GetNumResultCols(), 0);
    // Columns are numbered from 1, and a name that is not found gives -1 rather than 0.
    EXPECT_EQ(statement.FindColumn("Name"), -1);
    EXPECT_STREQ(statement.GetColumnName(1).c_str(), "");
    // These results hold only without a driver manager. With one installed, the environment could
    // get a real handle, so the block depends on what the shared wrapper managed to load.
    if (!CODBCWrapper::Instance().IsLoaded()) {
        EXPECT_EQ(environment.GetHandle(), nullptr);
        EXPECT_EQ(database.Connect("Shop", nullptr, nullptr), SQL_ERROR);
        // The string starts out filled so that the check after the failed connect shows
        // DriverConnect emptying it, not merely leaving it alone.
        CStringEx completed = "stale";
        EXPECT_EQ(database.DriverConnect(nullptr, "DSN=Shop", &completed, 0), SQL_ERROR);
        EXPECT_STREQ(completed.c_str(), "");
        EXPECT_EQ(statement.ExecDirect("SELECT 1"), SQL_ERROR);
        // The error text comes back empty even after a failed call, so callers must judge failure
        // by the return code and not by the text.
        EXPECT_STREQ(statement.GetErrorText().c_str(), "");
    }
}

/// A SQLite file reached through a file data source the test writes.
class SQLiteSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so the tests of this fixture can count on a
        // loaded driver manager.
        if (!CODBCWrapper::Instance().IsLoaded())
            GTEST_SKIP() << "no driver manager on this system";
        const std::string dsn = m_folder.Path("shop.dsn");
        // The stream is a temporary that closes at the end of this statement, so the whole data
        // source file is on disk before DriverConnect reads it.
        std::ofstream(dsn) << "[ODBC]\nDRIVER=SQLite3\nDatabase=" << m_folder.Path("shop.db")
                           << "\n";
        CStringEx completed;
        ASSERT_TRUE(m_database.IsSuccess(
            m_database.DriverConnect(nullptr, ("FILEDSN=" + dsn).c_str(), &completed, 0)))
            << m_database.GetErrorText().c_str();
    }

    // The order of these members matters. The database takes the environment's address and must be
    // declared after it, and on destruction the connection goes before the environment and the
    // folder holding its file goes last.
    px8test::TempFolder m_folder;
    CSQLEnviroment m_environment;
    CSQLDatabase m_database{&m_environment};
};

TEST_F(SQLiteSourceTest, StatementsFindTheirColumnsByExactNameAndCountTheirRows)
{
    CSQLStatement statement(&m_database);
    ASSERT_TRUE(
        statement.IsSuccess(statement.ExecDirect("CREATE TABLE Items (Name TEXT, Price INT)")));
    ASSERT_TRUE(statement.IsSuccess(
        statement.ExecDirect("INSERT INTO Items VALUES ('pen', 2), ('ink', 7)")));
    EXPECT_EQ(statement.GetRowCount(), 2);
    // Freeing the handle loses the count, which goes from 2 to -1. The same object can still run
    // the next statement, since ExecDirect obtains a handle again when there is none.
    statement.FreeHandle();
    EXPECT_EQ(statement.GetRowCount(), -1);

    ASSERT_TRUE(statement.IsSuccess(statement.ExecDirect("SELECT Name, Price FROM Items")));
    EXPECT_EQ(statement.GetNumResultCols(), 2);
    EXPECT_STREQ(statement.GetColumnName(2).c_str(), "Price");
    EXPECT_EQ(statement.FindColumn("Price"), 2);
    // The look-up compares case exactly, although SQL itself would accept either spelling of the
    // column.
    EXPECT_EQ(statement.FindColumn("price"), -1);
    SQLULEN rows = 0;
    SQLUSMALLINT status[1] = {};
    // GetData reads from the current row, so a row must be fetched first.
    ASSERT_TRUE(statement.IsSuccess(statement.ExtendedFetch(1, 0, &rows, status)));
    char name[16] = {};
    SQLLEN length = 0;
    ASSERT_TRUE(statement.IsSuccess(statement.GetData(1, 1, name, sizeof name, &length)));
    EXPECT_STREQ(name, "pen");
    // The open result is closed before the same handle is given another statement.
    EXPECT_EQ(statement.CloseCursor(), SQL_SUCCESS);

    // An error names itself in words.
    EXPECT_FALSE(statement.IsSuccess(statement.ExecDirect("SELECT Nothing FROM Nowhere")));
    EXPECT_STRNE(statement.GetErrorText().c_str(), "");
}

// Writes the list through a stream and drops the first byte of the buffer, so the expected bytes
// begin with the list itself. ReadBindings puts a zero byte back in that place.
std::vector<BYTE> BindingRecord(CBindingList& list)
{
    CJOutStream stream;
    CJOutStreamWrapper out(&stream);
    list.WriteRecord(out);
    return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
}

void ReadBindings(CBindingList& list, std::vector<BYTE> bytes)
{
    bytes.insert(bytes.begin(), 0);
    CJInStream stream(bytes.data(), static_cast<DWORD>(bytes.size()), false);
    CJInStreamWrapper in(&stream);
    list.ReadRecord(in);
}

// Adds the new binding at the end of the list and returns it for later checks. No caller deletes
// it.
CBinding* AddBinding(CBindingList& list, const char* pszTable, const char* pszColumn,
                     const char* pszVariable)
{
    auto* p = new CBinding;
    p->m_table = pszTable;
    p->m_column = pszColumn;
    p->m_variableName = pszVariable;
    list.AddLast(p);
    return p;
}

TEST(BindingListTest, RecordsCopiesAndColumnLookUp)
{
    CBindingList empty;
    // An empty list is just its closing zero byte.
    EXPECT_EQ(BindingRecord(empty), std::vector<BYTE>{0});
    CBindingList read;
    ReadBindings(read, {0});
    EXPECT_TRUE(read.IsEmpty());

    CBindingList list;
    AddBinding(list, "Items", "Name", "ItemName");
    AddBinding(list, "", "Price", "ItemPrice"); // a binding without a table is kept
    const std::vector<BYTE> record = BindingRecord(list);
    // Each binding opens with 1, followed by table, column and variable. A text is a two-byte
    // length, low byte first, and its characters without a terminator: "Items" is 5, 0 and five
    // letters. The missing table of the second binding is the length 0, 0. A final 0 closes the
    // list.
    const std::vector<BYTE> golden = {1,   5,   0,   'I', 't', 'e', 'm', 's', 4,   0,   'N', 'a',
                                      'm', 'e', 8,   0,   'I', 't', 'e', 'm', 'N', 'a', 'm', 'e',
                                      1,   0,   0,   5,   0,   'P', 'r', 'i', 'c', 'e', 9,   0,
                                      'I', 't', 'e', 'm', 'P', 'r', 'i', 'c', 'e', 0};
    EXPECT_EQ(record, golden);
    ReadBindings(read, record);
    EXPECT_EQ(BindingRecord(read), golden);

    CBindingList copy;
    // The binding already in the target must be gone afterwards, which shows that CopyFrom
    // replaces the content and does not append to it.
    AddBinding(copy, "Old", "Old", "Old");
    copy.CopyFrom(list);
    EXPECT_EQ(BindingRecord(copy), golden);
    // "Price" belongs to the second of two bindings, hence the tail. The search compares the
    // column name with its case and does not ask for the table; a null name finds nothing.
    EXPECT_EQ(copy.FindByColumn("Price"), copy.GetTail());
    EXPECT_EQ(copy.FindByColumn("price"), nullptr);
    EXPECT_EQ(copy.FindByColumn(nullptr), nullptr);

    // A record cut before its closing byte is an error of the record.
    CBindingList cut;
    EXPECT_THROW(ReadBindings(cut, std::vector<BYTE>(golden.begin(), golden.end() - 1)),
                 CHResultExcept);
}

class BindingTest : public px8test::PresentationTest
{
protected:
    BindingTest()
    {
        InitializeFactory(m_factory);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("bindings.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    // The page is released here because the base class, with the document, is destroyed only after
    // this body has run.
    ~BindingTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    CPage* m_pPage = nullptr;
};

TEST_F(BindingTest, BindingsTakeThePagesVariablesByName)
{
    auto* pCount = m_pDocument->GetPOM()->CreateTypedObject<CIntVariable>(CIntVariable::_GetType(),
                                                                          CPOM::CreateObjectId());
    pCount->SetName("Count");
    // BindAll looks variables up by name in the document, so the variable must be in its list
    // before the call.
    m_pDocument->GetVarList()->AddLast(pCount);

    CBindingList list;
    CBinding* pBound = AddBinding(list, "Items", "Quantity", "Count");
    CBinding* pMissing = AddBinding(list, "Items", "Name", "NoSuchVariable");
    // A name without a variable leaves that binding's pointer null and does not keep the others
    // from being bound.
    list.BindAll(m_pPage);
    EXPECT_EQ(pBound->m_pVariable, pCount);
    EXPECT_EQ(pMissing->m_pVariable, nullptr);
    // Unbinding clears the pointers, so no binding goes on pointing at a variable after its use
    // has ended.
    list.UnBindAll();
    EXPECT_EQ(pBound->m_pVariable, nullptr);
}

} // namespace
