/*
 * Owns one ODBC statement handle and passes preparing, executing, fetching and catalog calls to
 * CODBCWrapper. Most calls go through GetHandle, which can set off a chain: the statement asks its
 * connection for a handle, and the connection asks its environment. Results are then read from the
 * same handle, so a query, its column descriptions and its fetches belong on one object. The
 * connection is borrowed and must outlive the statement.
 */
#include "SQLStatement.h"

#include "ODBCWrapper.h"
#include "SQLDatabase.h"

#include <cstring>
#include <vector>

namespace {

SQLCHAR* SQLStatementText(const char* pszText)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(pszText ? pszText : ""));
}

} // namespace

CSQLStatement::CSQLStatement(CSQLDatabase* pDatabase)
{
    // The environment is taken from the connection so that GetErrorText can name all three
    // objects. With a null connection GetHandle stays null.
    m_pEnvironment = pDatabase ? pDatabase->GetEnvironment() : nullptr;
    m_pDatabase = pDatabase;
    m_pStatement = this;
}

CSQLStatement::~CSQLStatement()
{
    FreeHandle();
}

SQLHANDLE CSQLStatement::GetHandle()
{
    if (!m_handle && m_pDatabase) {
        SQLHANDLE hDatabase = m_pDatabase->GetHandle();
        SQLHSTMT handle = nullptr;
        // ODBC gives out statements on an open connection, so connect first. After a failure
        // m_handle stays null and the next call tries again.
        if (hDatabase && IsSuccess(CODBCWrapper::Instance().SQLAllocStmt(hDatabase, &handle)))
            m_handle = handle;
    }
    return m_handle;
}

SQLRETURN CSQLStatement::FreeHandle()
{
    if (!m_handle)
        return SQL_SUCCESS;
    const SQLRETURN result = CODBCWrapper::Instance().SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
    // Cleared whatever the result, so the destructor cannot free the same handle twice.
    // Disconnecting ends a connection's statements in ODBC, so call this before the connection is
    // closed.
    m_handle = nullptr;
    return result;
}

SQLRETURN CSQLStatement::Prepare(const char* pszText)
{
    return CODBCWrapper::Instance().SQLPrepare(GetHandle(), SQLStatementText(pszText), SQL_NTS);
}

SQLRETURN CSQLStatement::Execute()
{
    return CODBCWrapper::Instance().SQLExecute(GetHandle());
}

SQLRETURN CSQLStatement::ExecDirect(const char* pszText)
{
    return CODBCWrapper::Instance().SQLExecDirect(GetHandle(), SQLStatementText(pszText), SQL_NTS);
}

SQLRETURN CSQLStatement::ExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* pRowCount,
                                       SQLUSMALLINT* pRowStatus)
{
    return CODBCWrapper::Instance().SQLExtendedFetch(GetHandle(), orientation, offset, pRowCount,
                                                     pRowStatus);
}

SQLRETURN CSQLStatement::GetData(SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER pValue,
                                 SQLLEN bufferLength, SQLLEN* pIndicator)
{
    return CODBCWrapper::Instance().SQLGetData(GetHandle(), column, type, pValue, bufferLength,
                                               pIndicator);
}

int CSQLStatement::GetNumResultCols()
{
    SQLSMALLINT count = 0;
    // A statement without a result set also gives 0, so 0 alone does not tell failure from a
    // command that returns no columns.
    return IsSuccess(CODBCWrapper::Instance().SQLNumResultCols(GetHandle(), &count)) ? count : 0;
}

SQLRETURN CSQLStatement::DescribeCol(SQLUSMALLINT column, CStringEx& name, SQLSMALLINT* pType,
                                     SQLULEN* pSize, SQLSMALLINT* pDigits, SQLSMALLINT* pNullable)
{
    std::vector<SQLCHAR> buffer(1024, 0);
    SQLSMALLINT length = 0;
    const SQLRETURN result = CODBCWrapper::Instance().SQLDescribeCol(
        GetHandle(), column, buffer.data(), static_cast<SQLSMALLINT>(buffer.size()), &length, pType,
        pSize, pDigits, pNullable);
    // Names are cut at 1023 characters. The caller's name is overwritten even when the call fails,
    // which is why GetColumnName checks the result before using it.
    buffer.back() = 0;
    name = reinterpret_cast<const char*>(buffer.data());
    return result;
}

CStringEx CSQLStatement::GetColumnName(SQLUSMALLINT column)
{
    CStringEx name;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    if (!IsSuccess(DescribeCol(column, name, &type, &size, &digits, &nullable)))
        return CStringEx();
    return name;
}

int CSQLStatement::FindColumn(const char* pszName)
{
    // The count is read once, then each column is described in turn until one matches, so keep the
    // number instead of searching again for every row. With columns ID and Name, "Name" gives 2
    // and "name" gives -1. A null name skips the loop.
    const int count = GetNumResultCols();
    for (int column = 1; pszName && column <= count; ++column) {
        if (std::strcmp(GetColumnName(static_cast<SQLUSMALLINT>(column)).c_str(), pszName) == 0)
            return column;
    }
    return -1;
}

SQLRETURN CSQLStatement::Tables(const char* pszCatalog, const char* pszSchema, const char* pszTable,
                                const char* pszType)
{
    // The list arrives as a result set on this statement and is fetched like a query's rows. Null
    // arguments are sent as empty text, so a caller wanting every table passes the pattern % as
    // pszTable.
    return CODBCWrapper::Instance().SQLTables(
        GetHandle(), SQLStatementText(pszCatalog), SQL_NTS, SQLStatementText(pszSchema), SQL_NTS,
        SQLStatementText(pszTable), SQL_NTS, SQLStatementText(pszType), SQL_NTS);
}

SQLRETURN CSQLStatement::Columns(const char* pszCatalog, const char* pszSchema,
                                 const char* pszTable, const char* pszColumn)
{
    // Works like Tables, with one row for each matching column.
    return CODBCWrapper::Instance().SQLColumns(
        GetHandle(), SQLStatementText(pszCatalog), SQL_NTS, SQLStatementText(pszSchema), SQL_NTS,
        SQLStatementText(pszTable), SQL_NTS, SQLStatementText(pszColumn), SQL_NTS);
}

SQLRETURN CSQLStatement::CloseCursor()
{
    // The statement itself survives and can be executed again. With a handle but no open cursor,
    // ODBC reports an error.
    return m_handle ? CODBCWrapper::Instance().SQLCloseCursor(m_handle)
                    : static_cast<SQLRETURN>(SQL_SUCCESS);
}

SQLLEN CSQLStatement::GetRowCount()
{
    SQLLEN count = 0;
    // Uses m_handle directly, since a newly allocated statement would have no count to give.
    if (!m_handle || !IsSuccess(CODBCWrapper::Instance().SQLRowCount(m_handle, &count)))
        return -1;
    return count;
}

SQLRETURN CSQLStatement::SetStmtAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    // Attributes belong to the handle: they can be set before Prepare, but are lost after
    // FreeHandle.
    return CODBCWrapper::Instance().SQLSetStmtAttr(GetHandle(), attribute, value, length);
}

SQLRETURN CSQLStatement::ColAttribute(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER pText,
                                      SQLSMALLINT bufferLength, SQLSMALLINT* pLength,
                                      SQLLEN* pNumber)
{
    return CODBCWrapper::Instance().SQLColAttribute(GetHandle(), column, field, pText, bufferLength,
                                                    pLength, pNumber);
}
